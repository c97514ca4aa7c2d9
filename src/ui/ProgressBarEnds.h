#pragma once
// Keeps the two ends that the progress sparkles ride between on the HUD's
// bar, whatever the window's shape: the bar's left and right middle points,
// seen by the overlay camera at `depth` in front of it. The ends written in
// level data hold for the portrait window the content was laid out for.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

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

 private:
  // What the ends were last worked out from, and the ends written.
  struct Seen {
    eng::vec3 from{0.0f}, to{0.0f};
    eng::mat4 projection{0.0f};
    eng::vec2 pixels{0.0f};
    uint64_t eyeVersion = 0;
    eng::Handle camera;
    eng::Handle fx;
    bool operator==(const Seen&) const = default;
  };
  Seen seen_;
  eng::vec3 start_{0.0f}, finish_{0.0f};
};
