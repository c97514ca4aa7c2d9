#pragma once
// Shows an effect object when the pancake has been flipped.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class FlipEffect : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> flipEffect;

  void OnEnable() override;
  void FlippEffect();

  static void Register(eng::TypeRegistry& r);
};
