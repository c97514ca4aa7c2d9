#pragma once
// Moves its object between two world positions along a curve of time (values clamped to 0..1).
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/TypeRegistry.h"

class PositionOverTime : public eng::Behaviour {
 public:
  eng::vec3 p1{0.0f};
  eng::vec3 p2{0.0f};
  float speed = 1;
  eng::Curve positionCurve;
  float timer = 0;

  void Update() override;

  static void Register(eng::TypeRegistry& r);
};
