#pragma once
// The feedback effects of a world. For now it takes part in the world's set-up order; its
// behaviour comes with its own work.
#include "game/ISetStartReferences.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class EffectsManager : public eng::Behaviour, public ISetStartReferences {
 public:
  void SetStartReferences() override {}
  static void Register(eng::TypeRegistry& r) {
    r.Component<EffectsManager>("EffectsManager")
        .method("SetStartReferences", &EffectsManager::SetStartReferences);
  }
};
