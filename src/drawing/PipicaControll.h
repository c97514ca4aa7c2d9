#pragma once
// The batter dispenser. For now it takes part in the world's set-up order; its
// behaviour comes with its own work.
#include "core/Component.h"
#include "core/TypeRegistry.h"
#include "game/ISetStartReferences.h"

class PipicaControll : public eng::Behaviour, public ISetStartReferences {
 public:
  void SetStartReferences() override {}
  static void Register(eng::TypeRegistry& r) {
    r.Component<PipicaControll>("PipicaControll").method("SetStartReferences", &PipicaControll::SetStartReferences);
  }
};
