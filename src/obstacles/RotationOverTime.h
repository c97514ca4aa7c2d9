#pragma once
// Turns its object between two sets of world Euler angles along a curve of time (values clamped to 0..1).
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/TypeRegistry.h"

class RotationOverTime : public eng::Behaviour {
 public:
  eng::vec3 r1{0.0f};
  eng::vec3 r2{0.0f};
  float speed = 1;
  eng::Curve rotationCurve;
  float timer = 0;

  void Update() override;

  static void Register(eng::TypeRegistry& r);
};
