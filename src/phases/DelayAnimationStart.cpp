/*
 * Moves the pour along by hand. While the finger is down, Update advances animationPlayer and lets
 * the particles flow; DelayContinueButton sets finished, which ends both for good.
 */
#include "phases/DelayAnimationStart.h"

#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "ui/UIControll.h"

void DelayAnimationStart::OnEnable() {
  if (!mainParticle) mainParticle = GetComponent<eng::ParticleSystem>();
}

void DelayAnimationStart::Update() {
  eng::ParticleSystem* syrup = mainParticle.get();
  if (engine().input().GetPointer() && !finished) {
    // Scaled by frame time, so the pour does not depend on the frame rate: 0.5 s of holding adds
    // 0.25.
    animationPlayer += time().deltaTime() * kPourRate;
    if (syrup) syrup->maxParticles = kFlowingParticles;
  } else if (syrup) {
    syrup->maxParticles = 0;
  }
  // Playing from an explicit position each frame holds the pose while the finger is up, because
  // the position then stays the same.
  if (!finished)
    if (eng::Animator* a = animator.get()) a->Play("syrupTest", 0, animationPlayer);
}

void DelayAnimationStart::EnableContinueButton() { Invoke("DelayContinueButton", 1.0f); }

void DelayAnimationStart::DelayContinueButton() {
  // Several calls may have been scheduled; the first one to run completes the level and the others
  // stop here.
  if (finished) return;
  GameManager* gm = GameManager::_Ins();
  UIControll* ui = gm ? gm->uIControll.get() : nullptr;
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  // The first stacking level gives the welcome pan.
  if (ui && data && data->Level() == 4) ui->TriggerTheLastSyrupCheckBox();
  if (ui) ui->EnableSyrupContinueButton();
  finished = true;
  OnSpawnFruitHandler.Invoke();
}

void DelayAnimationStart::Register(eng::TypeRegistry& r) {
  r.Component<DelayAnimationStart>("DelayAnimationStart")
      .field("animator", &DelayAnimationStart::animator)
      .field("mainParticle", &DelayAnimationStart::mainParticle)
      .field("animationPlayer", &DelayAnimationStart::animationPlayer)
      .field("finished", &DelayAnimationStart::finished)
      .method("EnableContinueButton", &DelayAnimationStart::EnableContinueButton)
      .method("DelayContinueButton", &DelayAnimationStart::DelayContinueButton);
}
