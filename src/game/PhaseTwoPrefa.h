#pragma once
// On the pan of a world: puts the finished pancake model into the pan when
// baking starts.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class PhaseTwoPrefa : public eng::Behaviour {
 public:
  bool pancakeBaked = false;

  void OnEnable() override;
  void ActivateBakedModel();

  static void Register(eng::TypeRegistry& r);
};
