#pragma once
// On a paint effect: registers it with the world's paint manager.
#include "game/ISetStartReferences.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class ParticleMasterControll;

class AddMeToParticleControll : public eng::Behaviour, public ISetStartReferences {
 public:
  eng::Ref<ParticleMasterControll> pmControll;

  void Start() override;
  void SetStartReferences() override;

  static void Register(eng::TypeRegistry& r);
};
