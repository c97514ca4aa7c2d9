#pragma once
// Shows its first child, the spiral of sparkles, when baking begins.
#include "platform/core/Component.h"

namespace eng {
class TypeRegistry;
}

class ActivateFinishingParticles : public eng::Behaviour {
 public:
  void Start() override;

  void ActivateParticles();

  static void Register(eng::TypeRegistry& r);
};
