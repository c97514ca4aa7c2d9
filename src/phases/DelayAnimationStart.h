#pragma once
// The syrup pour of the stacking level. While the finger is held the pouring
// animation is scrubbed forward and the syrup flows; lifting the finger stops
// both at once. An event near the end of the animation calls
// EnableContinueButton; a second later the level is complete: the continue
// button shows and the fruit rains, once.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"

using SpawnFruitDelegate = eng::Event<>;

class DelayAnimationStart : public eng::Behaviour {
 public:
  // Pouring speed in animation lengths a second: two seconds of holding pour it all.
  static constexpr float kPourRate = 0.5f;
  static constexpr int kFlowingParticles = 30000;

  SpawnFruitDelegate OnSpawnFruitHandler;
  // Level data.
  eng::Ref<eng::Animator> animator;
  // Run-time state.
  eng::Ref<eng::ParticleSystem> mainParticle;
  float animationPlayer = 0;
  bool finished = false;

  void OnEnable() override;
  void Update() override;

  void EnableContinueButton();
  void DelayContinueButton();

  static void Register(eng::TypeRegistry& r);
};
