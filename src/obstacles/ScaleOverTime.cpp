/*
 * Each Update advances a timer and blends s1 to s2 by the curve value's size, then applies its
 * sign.
 */
#include "obstacles/ScaleOverTime.h"

#include <cmath>

#include "platform/core/Engine.h"

void ScaleOverTime::Update() {
  timer += time().deltaTime() * speed;
  const float v = scaleCurve.Evaluate(timer);
  const eng::vec3 s = glm::mix(s1, s2, std::abs(v));
  // With s1 = 0 and s2 = 2, v = -0.5 gives -1.
  transform().localScale(v >= 0 ? s : -s);
}

void ScaleOverTime::Register(eng::TypeRegistry& r) {
  r.Component<ScaleOverTime>("ScaleOverTime")
      .field("s1", &ScaleOverTime::s1)
      .field("s2", &ScaleOverTime::s2)
      .field("speed", &ScaleOverTime::speed)
      .field("scaleCurve", &ScaleOverTime::scaleCurve);
}
