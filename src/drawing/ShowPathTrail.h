#pragma once
// The guide trail along the current line. For now it takes part in the world's set-up order; its
// behaviour comes with its own work.
#include "core/Component.h"
#include "core/TypeRegistry.h"
#include "game/ISetStartReferences.h"

class ShowPathTrail : public eng::Behaviour, public ISetStartReferences {
 public:
  void SetStartReferences() override {}
  static void Register(eng::TypeRegistry& r) {
    r.Component<ShowPathTrail>("ShowPathTrail").method("SetStartReferences", &ShowPathTrail::SetStartReferences);
  }
};
