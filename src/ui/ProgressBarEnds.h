#pragma once
// Keeps the two ends that the progress sparkles ride between on the HUD's
// bar, whatever the window's shape: the bar's left and right middle points,
// seen by the overlay camera at `depth` in front of it. The ends written in
// level data hold for the portrait window the content was laid out for.
#include "platform/core/Component.h"

namespace eng {
class TypeRegistry;
class RectTransform;
class Camera;
}  // namespace eng
class FXParticleCanvasLerp;

class ProgressBarEnds : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> bar;
  eng::Ref<eng::Camera> overlayCamera;
  eng::Ref<FXParticleCanvasLerp> sparkles;
  float depth = 10;

  void LateUpdate() override;

  static void Register(eng::TypeRegistry& r);
};
