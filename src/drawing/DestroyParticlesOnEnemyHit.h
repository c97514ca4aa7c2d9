#pragma once
// The rider's obstacle-hit effects: for the half second of a push-back it
// switches on the paint-erasing collider and the hit effect, and leaves a
// batter splatter in the dispenser's colour on the pan, where it stays (and
// moves with the pan) for the rest of the level.
#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

class PipicaControll;
class TheWorld;

class DestroyParticlesOnEnemyHit : public eng::Behaviour {
 public:
  // Level data.
  eng::Ref<eng::BoxCollider> particleDestroyer;
  eng::Ref<eng::GameObject> enemyHitParticles;
  eng::TemplateRef enemyHitParticlesSplatter;
  eng::Ref<PipicaControll> pControll;
  // Found when first started.
  eng::Ref<TheWorld> world;

  void Start() override;

  void EnableDestroyer(bool trueEnableFalseDisable);

  static void Register(eng::TypeRegistry& r);
};
