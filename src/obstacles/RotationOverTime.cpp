/*
 * Each Update blends r1 and r2 angle by angle before converting to a rotation, so 0 to 270 degrees
 * passes through 135 instead of taking the shorter way.
 */
#include "obstacles/RotationOverTime.h"

#include "game/GameMath.h"
#include "platform/core/Engine.h"

void RotationOverTime::Update() {
  timer += time().deltaTime() * speed;
  transform().rotation(eng::EulerDegrees(glm::mix(r1, r2, Clip01(rotationCurve.Evaluate(timer)))));
}

void RotationOverTime::Register(eng::TypeRegistry& r) {
  r.Component<RotationOverTime>("RotationOverTime")
      .field("r1", &RotationOverTime::r1)
      .field("r2", &RotationOverTime::r2)
      .field("speed", &RotationOverTime::speed)
      .field("rotationCurve", &RotationOverTime::rotationCurve);
}
