#pragma once
// On the pan of a world: puts the finished pancake model into the pan when
// baking starts (in colour-pick mode in the player's colours, which are
// then saved for the stacking level).
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class PhaseTwoPrefa : public eng::Behaviour {
 public:
  bool pancakeBaked = false;

  void OnEnable() override;
  void ActivateBakedModel();

  static void Register(eng::TypeRegistry& r);
};
