#pragma once
// A paint effect that joins the world's paint effects. For now it takes part in the world's set-up order; its
// behaviour comes with its own work.
#include "core/Component.h"
#include "core/TypeRegistry.h"
#include "game/ISetStartReferences.h"

class AddMeToParticleControll : public eng::Behaviour, public ISetStartReferences {
 public:
  void SetStartReferences() override {}
  static void Register(eng::TypeRegistry& r) {
    r.Component<AddMeToParticleControll>("AddMeToParticleControll").method("SetStartReferences", &AddMeToParticleControll::SetStartReferences);
  }
};
