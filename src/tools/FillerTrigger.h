#pragma once
// Marks the particles of its object's particle system as they cross trigger
// volumes: red on the way in, green on the way out.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class FillerTrigger : public eng::Behaviour {
 public:
  void OnParticleTrigger() override;

  static void Register(eng::TypeRegistry& r);
};
