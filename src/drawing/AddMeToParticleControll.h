#pragma once
// On a paint effect: registers it with the world's paint manager.
#include "core/Component.h"
#include "core/TypeRegistry.h"
#include "game/ISetStartReferences.h"

class ParticleMasterControll;

class AddMeToParticleControll : public eng::Behaviour, public ISetStartReferences {
 public:
  eng::Ref<ParticleMasterControll> pmControll;

  void Start() override;
  void SetStartReferences() override;

  static void Register(eng::TypeRegistry& r);
};
