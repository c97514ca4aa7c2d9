/*
 * Each frame it lists the scene's enabled animators and evaluates those still enabled when their
 * turn comes.
 */
#include "platform/anim/AnimSystem.h"

#include "platform/core/TypeRegistry.h"

namespace eng {

AnimSystem::AnimSystem(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }
AnimSystem::~AnimSystem() { engine_.RemoveSystem(this); }

void AnimSystem::PostUpdate(float dt) {
  // A snapshot: events may enable, disable or destroy animators.
  snapshot_.clear();
  for (Animator* a : Animator::Enabled())
    if (a->scene() == &engine_.scene()) snapshot_.emplace_back(a);
  const float unscaled = engine_.time().unscaledDeltaTime();
  // An animator that an earlier one destroyed or disabled this frame is skipped; `unscaledTime`
  // selects the clock.
  for (auto& ref : snapshot_)
    if (Animator* a = ref.get(); a && a->isActiveAndEnabled()) a->Evaluate(a->unscaledTime ? unscaled : dt);
}

void RegisterAnimTypes() { Animator::Register(TypeRegistry::Get()); }

}  // namespace eng
