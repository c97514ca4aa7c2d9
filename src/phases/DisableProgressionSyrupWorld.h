#pragma once
// In the stacking world: freezes the phase and hides the level progress bar,
// since nothing is painted there.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class DisableProgressionSyrupWorld : public eng::Behaviour {
 public:
  void OnEnable() override;

  static void Register(eng::TypeRegistry& r);

 private:
  bool done_ = false;
};
