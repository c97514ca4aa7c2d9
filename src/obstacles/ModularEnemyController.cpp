/*
 * Moves one part of an obstacle in a pattern chosen by type. Start subscribes to the last-line
 * event and stores the movement in cpm, which Update calls each time. The half and quarter turns
 * share StepTurn and its counters. BreakObstacle is a free function because EnemiesSelector uses
 * it too; it ends the movement by disabling the component it is given.
 */
#include "obstacles/ModularEnemyController.h"

#include <algorithm>
#include <cmath>

#include "drawing/SplineRiderControll.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

void ModularEnemyController::Start() {
  Listen(SplineRiderControll::OnLastHandler, &ModularEnemyController::BreakEnemies);
  // The type is read here once; changing thisEnemyType later does not change the stored movement.
  AssignProperMovement(thisEnemyType);
}

void ModularEnemyController::Update() {
  if (cpm) cpm();
}

void ModularEnemyController::AssignProperMovement(EnemyType type) {
  switch (type) {
    case EnemyType::ForwardBackward:
      cpm = [this] { MoveLeftRight(); };
      break;
    case EnemyType::RotateFullCircle:
      cpm = [this] { RotateFullCircle(); };
      break;
    case EnemyType::RotateHalfCircle:
      cpm = [this] { RotateHalf(); };
      break;
    case EnemyType::RotateQuarterCircle:
      cpm = [this] { RotateQuarter(); };
      break;
    case EnemyType::Swing:
      cpm = [this] { Swing(); };
      break;
    // These two types set no movement, so cpm stays as it was and a fresh component stands still.
    case EnemyType::RotateEnemy:
    case EnemyType::ScalingEnemy:
      break;
  }
}

void ModularEnemyController::MoveLeftRight() {
  eng::GameObject* part = movablePart.get();
  if (!part) return;
  eng::vec3 p = part->transform().localPosition();
  // std::clamp needs its lower bound not above the upper one; the absolute value ensures that for
  // a negative distance.
  const float reach = std::abs(movementDistance);
  // Speed is the width of the swing here, not its rate. With speed 3 and distance 2, a sine of 0.5
  // gives 1.5, while a sine of 1 gives 3 and is cut to 2, so the part waits at the ends.
  p.x = std::clamp(std::sin(time().time() + offset) * speed, -reach, reach);
  part->transform().localPosition(p);
}

void ModularEnemyController::RotateFullCircle() {
  if (eng::GameObject* part = movablePart.get())
    part->transform().Rotate(eng::vec3(0, -speed * time().deltaTime(), 0));
}

void ModularEnemyController::StepTurn(float turn, float advance) {
  eng::GameObject* part = movablePart.get();
  if (!part) return;
  // One number serves as both timer and blend factor. The part turns while it is within 0 to 1,
  // then rests until it passes nextRotationInterval, which is 2 after the first round.
  clampingNum += time().deltaTime();
  if (clampingNum > 0 && clampingNum <= 1) {
    const eng::quat target = eng::EulerDegrees(eng::vec3(0, angleCounter + turn, 0));
    // The blend starts from the current rotation, not the one at the start of the turn, so the
    // part closes in on the target faster than a linear turn would.
    part->transform().rotation(eng::Nlerp(part->transform().rotation(), target, clampingNum));
  }
  if (clampingNum > nextRotationInterval) {
    clampingNum = 0;
    nextRotationInterval = 2;
    // From a counter of 0, quarter turns aim at 90, 180 and 270, and half turns at 180, 359 and
    // 538.
    angleCounter += advance;
  }
}

// The counter moves on by 179, not 180: each rest lands one degree short, so
// the half turns always sweep the same way instead of flipping direction.
void ModularEnemyController::RotateHalf() { StepTurn(180, 179); }

void ModularEnemyController::RotateQuarter() { StepTurn(90, 90); }

// A step of sin(time) degrees every frame: the swing follows the frame rate.
void ModularEnemyController::Swing() {
  if (eng::GameObject* part = movablePart.get())
    part->transform().Rotate(eng::vec3(0, std::sin(time().time()), 0));
}

void ModularEnemyController::BreakEnemies() { BreakObstacle(*this); }

void BreakObstacle(eng::Component& owner) {
  eng::GameObject* obstacle = owner.gameObject();
  if (!obstacle->children().empty())
    owner.engine().tweens().Scale(obstacle->children().front().get(), eng::vec3(0.0f), 0.8f,
                                  eng::EaseType::InBounce);
  // The collider goes off at once, not when the shrinking ends, and only the first box collider
  // found is affected.
  if (auto* box = obstacle->GetComponentInChildren<eng::BoxCollider>()) box->enabled(false);
  // Stops the owner's updates, so the pattern no longer moves the part while the engine's tween
  // shrinks the child.
  owner.enabled(false);
}

void ModularEnemyController::Register(eng::TypeRegistry& r) {
  r.Enum<EnemyType>("EnemyType", {{"ForwardBackward", 0},
                                  {"RotateFullCircle", 1},
                                  {"RotateHalfCircle", 2},
                                  {"RotateQuarterCircle", 3},
                                  {"Swing", 4},
                                  {"RotateEnemy", 5},
                                  {"ScalingEnemy", 6}});
  r.Component<ModularEnemyController>("ModularEnemyController")
      .field("thisEnemyType", &ModularEnemyController::thisEnemyType)
      .field("movablePart", &ModularEnemyController::movablePart)
      .field("speed", &ModularEnemyController::speed)
      .field("movementDistance", &ModularEnemyController::movementDistance)
      .field("offset", &ModularEnemyController::offset)
      .method("MoveLeftRight", &ModularEnemyController::MoveLeftRight)
      .method("RotateFullCircle", &ModularEnemyController::RotateFullCircle)
      .method("RotateHalf", &ModularEnemyController::RotateHalf)
      .method("RotateQuarter", &ModularEnemyController::RotateQuarter)
      .method("Swing", &ModularEnemyController::Swing)
      .method("BreakEnemies", &ModularEnemyController::BreakEnemies);
}
