#pragma once
// Renders icons of models: each snapshot draws the camera on this object
// into a square 2048 x 2048 picture, writes it as "3<counter>.png" in the
// working folder, and steps `rewardHolder` on to its next child. Key S
// (released) takes one.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

class MakeSprite : public eng::Behaviour {
 public:
  static constexpr int kSize = 2048;

  eng::Ref<eng::GameObject> rewardHolder;
  eng::Ref<eng::Camera> renderCam;
  int counter = 0;

  void Start() override;
  void Update() override;
  void TakeSnapShot();
  // The file the next snapshot writes.
  std::string FileName() const { return "3" + std::to_string(counter) + ".png"; }

  static void Register(eng::TypeRegistry& r);

 private:
  void ShowNextModel();
};
