#pragma once
// Sparkles that ride along the level-progress bar: each new fill value moves
// the particle system to that point between the bar's two ends and keeps it
// playing; 0.2 s after the last change it stops.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {
class TypeRegistry;
}

class FXParticleCanvasLerp : public eng::Behaviour {
 public:
  eng::vec3 startPosition{0.0f};   // the bar's empty end, world
  eng::vec3 finishPosition{0.0f};  // the bar's full end, world
  float lerpSlider = 0;

  void Start() override;

  void MoveProgressionParticles(float lerpPercentage);
  void FIllUpParticles();
  void StopParticlePlayback();

  static void Register(eng::TypeRegistry& r);
};
