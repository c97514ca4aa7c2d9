#pragma once
// The paint effects of a world: every line's batter registers here; the line
// just finished pops and flashes, and all of it shrinks away when baking begins.
#include <vector>

#include "game/ISetStartReferences.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"

class SplineRiderControll;

class ParticleMasterControll : public eng::Behaviour, public ISetStartReferences {
 public:
  // Level data.
  eng::Color highlightColor{1, 1, 0.85f, 1};
  float speedColorChange = 4;
  // Run-time state.
  std::vector<eng::Ref<eng::ParticleSystem>> allParticleSystems;
  eng::Ref<SplineRiderControll> splineRider;
  eng::Ref<eng::ParticleSystem> lastOneIn;
  eng::Ref<eng::GameObject> lastParticleScalable;

  void Awake() override;
  void Update() override;

  void SetStartReferences() override;
  void SetScalableParticle();
  void StartEffect();
  void BlingScale();
  eng::Sequence EndOfTheLineEffect();
  void ScaleDownAllSystems();
  void ScaleDownAction();
  void AddMeToList(eng::ParticleSystem* system);
  void DestroyAllSystems();

  static void Register(eng::TypeRegistry& r);
};
