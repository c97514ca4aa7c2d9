/*
 * Adds stars to the diamond collection. Start subscribes to the UI's collect event, which begins a
 * coroutine that switches on the attractor and the animator after a delay. EmmitThisManyStars
 * stands apart from that path and emits a burst at once.
 */
#include "ui/EmmitStars.h"

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"
#include "ui/UIControll.h"

void EmmitStars::Start() {
  // Overwrites whatever the registered field held.
  animator = GetComponent<eng::Animator>();
  if (UIControll* ui = scene() ? scene()->FindObjectOfType<UIControll>() : nullptr)
    Listen(ui->OnCollectDiamondsHandler, &EmmitStars::TurnOnAnimator);
}

void EmmitStars::EmmitThisManyStars(int starsNumber) {
  // Zero and negative counts emit nothing.
  if (eng::ParticleSystem* ps = starsEmmitter.get(); ps && starsNumber > 0) ps->Emit(starsNumber);
}

// Started by name, so the string has to match the one given in Register.
void EmmitStars::TurnOnAnimator() { StartCoroutine("AnimatorOn"); }

eng::Sequence EmmitStars::AnimatorOn() {
  // Both references are read after the wait, so one that is empty by then is skipped.
  co_await eng::WaitSeconds{1.0f};
  if (eng::GameObject* attractor = starsAttractor.get()) attractor->SetActive(true);
  if (eng::Animator* a = animator.get()) a->enabled(true);
}

void EmmitStars::Register(eng::TypeRegistry& r) {
  r.Component<EmmitStars>("EmmitStars")
      .field("starsEmmitter", &EmmitStars::starsEmmitter)
      .field("starsAttractor", &EmmitStars::starsAttractor)
      .field("animator", &EmmitStars::animator)
      .method("EmmitThisManyStars", &EmmitStars::EmmitThisManyStars)
      .method("TurnOnAnimator", &EmmitStars::TurnOnAnimator)
      .method("AnimatorOn", &EmmitStars::AnimatorOn);
}
