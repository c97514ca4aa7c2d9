#pragma once
// Confetti on the flip. The kitchen world hands over at set-up, which is when
// the confetti starts listening for the flip; it stops when deactivated.
#include "game/ISetStartReferences.h"
#include "platform/core/Component.h"

namespace eng {
class TypeRegistry;
}

class EffectsManager : public eng::Behaviour, public ISetStartReferences {
 public:
  eng::Ref<eng::GameObject> confetti01;
  eng::Ref<eng::GameObject> confetti02;

  void SetStartReferences() override;
  void PlayConfetti();

  static void Register(eng::TypeRegistry& r);
};
