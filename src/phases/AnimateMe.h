#pragma once
// The flip animation of a world. For now it takes part in the world's
// set-up order; baking and flipping come with their own work.
#include "core/Component.h"
#include "core/TypeRegistry.h"
#include "game/ISetStartReferences.h"

class AnimateMe : public eng::Behaviour, public ISetStartReferences, public IAnimatable {
 public:
  void SetStartReferences() override {}
  void StartAnimation() override {}
  static void Register(eng::TypeRegistry& r) {
    r.Component<AnimateMe>("AnimateMe")
        .method("SetStartReferences", &AnimateMe::SetStartReferences)
        .method("StartAnimation", &AnimateMe::StartAnimation);
  }
};
