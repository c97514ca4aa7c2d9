/*
 * Switches the hit effects on and off through EnableDestroyer. Switching on spawns a new splatter,
 * tints it from the dispenser's material, enables the collider and hit effect, then hangs the
 * splatter under the world's animated pan. Switching off reverses only the collider and hit effect
 * and leaves earlier splatters alone.
 */
#include "drawing/DestroyParticlesOnEnemyHit.h"

#include "drawing/PipicaControll.h"
#include "game/TheWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

void DestroyParticlesOnEnemyHit::Start() { world = gameObject()->GetComponentInParent<TheWorld>(); }

void DestroyParticlesOnEnemyHit::EnableDestroyer(bool trueEnableFalseDisable) {
  if (!trueEnableFalseDisable) {
    if (auto* c = particleDestroyer.get()) c->enabled(false);
    if (eng::GameObject* g = enemyHitParticles.get()) g->SetActive(false);
    return;
  }
  // A hit before the first frame would come before Start.
  if (!world) world = gameObject()->GetComponentInParent<TheWorld>();
  eng::GameObject* splatter = nullptr;
  // Spawned two units above this object: from a height of 1 it starts at 3.
  if (const eng::Template* t = enemyHitParticlesSplatter.get())
    splatter = eng::Instantiate(*t, transform().position() + eng::vec3(0, 2, 0),
                                eng::EulerDegrees(eng::vec3(-90, 0, 0)));
  // If any link to the dispenser's material is missing, the splatter keeps its template's colours.
  if (splatter) {
    eng::GameObject* colour = nullptr;
    if (PipicaControll* p = pControll.get()) colour = p->pipicaColor.get();
    auto* renderer = colour ? colour->GetComponent<eng::MeshRenderer>() : nullptr;
    if (renderer && renderer->sharedMaterial()) {
      const eng::Color c = renderer->sharedMaterial()->color;
      if (auto* ps = splatter->GetComponent<eng::ParticleSystem>()) ps->startColor = c;
      // Only the first child is tinted along with the splatter itself; further children keep their
      // own colour.
      if (!splatter->children().empty())
        if (auto* ps = splatter->children().front()->GetComponent<eng::ParticleSystem>()) ps->startColor = c;
    }
  }
  if (auto* c = particleDestroyer.get()) c->enabled(true);
  if (eng::GameObject* g = enemyHitParticles.get()) g->SetActive(true);
  // Without a world or pan the splatter stays where it was spawned, unparented here.
  if (splatter)
    if (TheWorld* w = world.get())
      if (eng::GameObject* pan = w->panAnimated.get()) splatter->SetParent(pan, true);
}

void DestroyParticlesOnEnemyHit::Register(eng::TypeRegistry& r) {
  r.Component<DestroyParticlesOnEnemyHit>("DestroyParticlesOnEnemyHit")
      .field("particleDestroyer", &DestroyParticlesOnEnemyHit::particleDestroyer)
      .field("enemyHitParticles", &DestroyParticlesOnEnemyHit::enemyHitParticles)
      .field("enemyHitParticlesSplatter", &DestroyParticlesOnEnemyHit::enemyHitParticlesSplatter)
      .field("pControll", &DestroyParticlesOnEnemyHit::pControll)
      .method("EnableDestroyer", &DestroyParticlesOnEnemyHit::EnableDestroyer);
}
