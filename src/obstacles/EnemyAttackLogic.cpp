/*
 * Makes EnemyAttackLogic known to the type registry, without fields or methods.
 */
#include "obstacles/EnemyAttackLogic.h"

void EnemyAttackLogic::Register(eng::TypeRegistry& r) { r.Component<EnemyAttackLogic>("EnemyAttackLogic"); }
