#pragma once
// Browns the finished pancake while it bakes and flashes it back to its
// unbaked colour on the flip. Both are started from level data.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"

class BakePancake : public eng::Behaviour {
 public:
  // Level data.
  eng::Ref<eng::MeshRenderer> oldMaterial;
  eng::Color lerpToColor{0.79f, 0.55f, 0.24f, 1.0f};
  float speedColorChange = 1.0f;
  // Remembered when baking starts.
  eng::Color oldBackupMat = eng::Color::White();

  void StartBaking();
  void InvokedBaking();
  eng::Sequence BakingPhaseEffect();
  void RevertColorOnFlip();
  eng::Sequence RevertColorEffect();

  static void Register(eng::TypeRegistry& r);

 private:
  void Tint(const eng::Color& c);
};
