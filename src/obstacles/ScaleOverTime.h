#pragma once
// Scales its object between two local scales along a curve of time; a negative curve value mirrors the object
// through its origin.
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/TypeRegistry.h"

class ScaleOverTime : public eng::Behaviour {
 public:
  eng::vec3 s1{0.0f};
  eng::vec3 s2{0.0f};
  float speed = 1;
  eng::Curve scaleCurve;
  float timer = 0;

  void Update() override;

  static void Register(eng::TypeRegistry& r);
};
