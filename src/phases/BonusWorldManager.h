#pragma once
// In the bonus world: finds the star emitter that pays the bonus and has the
// HUD label the level as a bonus level.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class EmmitStars;

class BonusWorldManager : public eng::Behaviour {
 public:
  // Run-time state.
  eng::Ref<EmmitStars> emmitStars;

  void OnEnable() override;

  static void Register(eng::TypeRegistry& r);

 private:
  bool done_ = false;
};
