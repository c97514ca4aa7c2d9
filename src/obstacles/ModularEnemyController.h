#pragma once
// An obstacle piece that slides side to side, spins, turns in quarter or half
// steps, or swings; the pattern is picked once at start from `thisEnemyType`.
// At the last line it shrinks away (BreakEnemies) so the final line is free.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

enum class EnemyType : int {
  ForwardBackward = 0,
  RotateFullCircle = 1,
  RotateHalfCircle = 2,
  RotateQuarterCircle = 3,
  Swing = 4,
  RotateEnemy = 5,
  ScalingEnemy = 6,
};

class ModularEnemyController : public eng::Behaviour {
 public:
  using CallAppropriateMethod = std::function<void()>;

  // Level data.
  EnemyType thisEnemyType = EnemyType::ForwardBackward;
  eng::Ref<eng::GameObject> movablePart;
  float speed = 0;
  float movementDistance = 0;
  float offset = 0;

  // Run-time state.
  CallAppropriateMethod cpm;
  float clampingNum = 0;
  float nextRotationInterval = 0;
  float angleCounter = 0;

  void Start() override;
  void Update() override;

  void AssignProperMovement(EnemyType type);
  void MoveLeftRight();
  void RotateFullCircle();
  void RotateHalf();
  void RotateQuarter();
  void Swing();
  void BreakEnemies();

  static void Register(eng::TypeRegistry& r);

 private:
  // One tick of a stepped turn: `turn` degrees ahead of `angleCounter`, then
  // the counter moves on by `advance`.
  void StepTurn(float turn, float advance);
};

// Shrinks an obstacle's first child away with a bounce, switches off the
// first box collider below `obstacle` and the component `owner` (shared by
// the obstacle components that break up at the last line).
void BreakObstacle(eng::Component& owner);
