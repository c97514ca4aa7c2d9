/*
 * Each Update adds frame time times speed to a timer and places the object at the curve's blend of
 * p1 and p2: 0 gives p1, 0.25 a quarter of the way.
 */
#include "obstacles/PositionOverTime.h"

#include "game/GameMath.h"
#include "platform/core/Engine.h"

void PositionOverTime::Update() {
  timer += time().deltaTime() * speed;
  transform().position(glm::mix(p1, p2, Clip01(positionCurve.Evaluate(timer))));
}

void PositionOverTime::Register(eng::TypeRegistry& r) {
  r.Component<PositionOverTime>("PositionOverTime")
      .field("p1", &PositionOverTime::p1)
      .field("p2", &PositionOverTime::p2)
      .field("speed", &PositionOverTime::speed)
      .field("positionCurve", &PositionOverTime::positionCurve);
}
