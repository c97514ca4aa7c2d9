/*
 * Draws one of three patterns when it starts, then has the inherited SetUpPattern build on that
 * choice; the last-line event is tied to DisableEnemyNow.
 */
#include "obstacles/RotatingEnemySelector.h"

#include "drawing/SplineRiderControll.h"
#include "platform/core/Engine.h"

void RotatingEnemySelector::Start() {
  Listen(SplineRiderControll::OnLastHandler, &RotatingEnemySelector::DisableEnemyNow);
  switch (engine().random().Range(0, 3)) {
    case 0:
      thisObstacleTypes = ObstacleTypes::ForwardBackward;
      break;
    case 1:
      thisObstacleTypes = ObstacleTypes::ScalingEnemy;
      break;
    // Range leaves out its upper bound, so this branch takes the remaining draw, 2.
    default:
      thisObstacleTypes = ObstacleTypes::ScaleNSlide;
      break;
  }
  SetUpPattern();
}

void RotatingEnemySelector::Register(eng::TypeRegistry& r) {
  auto b = r.Component<RotatingEnemySelector>("RotatingEnemySelector");
  b.base<EnemiesSelector>();
  RegisterMembers(b);
}
