/*
 * Makes the EnemyTipManager marker known to the type registry.
 */
#include "obstacles/EnemyTipManager.h"

void EnemyTipManager::Register(eng::TypeRegistry& r) { r.Component<EnemyTipManager>("EnemyTipManager"); }
