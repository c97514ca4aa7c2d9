#pragma once
// Floats the pan gently until the screen is first touched, which also marks
// the start of painting; then settles the pan and switches its animator on.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class PanLevitate : public eng::Behaviour {
 public:
  // Level data.
  float RadiusX = 0, RadiusY = 0, RadiusZ = 0;
  float RateX = 0, RateY = 0, RateZ = 0;
  float OffsetX = 0, OffsetY = 0, OffsetZ = 0;
  eng::vec3 basePosition{0.0f};
  // Run-time state.
  eng::vec3 leanToPosition{0.0f};
  bool stopLevitation = false;
  eng::quat baseRotation{1, 0, 0, 0};
  eng::vec3 startParentPosition{0.0f};

  void OnEnable() override;
  void Update() override;

  void StopLevitation();
  void TurnOnAnimator();

  static void Register(eng::TypeRegistry& r);

 private:
  void LowerParent();
  bool started_ = false;
};
