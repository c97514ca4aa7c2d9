#pragma once
// Runs the enabled animators of the engine's scene once a frame, after the
// tweens and before the late frame ticks.
//
//   eng::AnimSystem anim(engine);  // adds itself to the engine, removes itself when destroyed
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

namespace eng {

class AnimSystem : public EngineSystem {
 public:
  explicit AnimSystem(Engine& engine);
  ~AnimSystem() override;
  AnimSystem(const AnimSystem&) = delete;
  AnimSystem& operator=(const AnimSystem&) = delete;

  void PostUpdate(float dt) override;

 private:
  Engine& engine_;
  std::vector<Ref<Animator>> snapshot_;
};

}  // namespace eng
