/*
 * Switches the effect object on when the flip event arrives, which it listens for from OnEnable;
 * an unset object is skipped.
 */
#include "phases/FlipEffect.h"

#include "game/GameManager.h"

void FlipEffect::OnEnable() { Listen(GameManager::OnPancakeFlippedHandler, &FlipEffect::FlippEffect); }

void FlipEffect::FlippEffect() {
  if (eng::GameObject* e = flipEffect.get()) e->SetActive(true);
}

void FlipEffect::Register(eng::TypeRegistry& r) {
  r.Component<FlipEffect>("FlipEffect")
      .field("flipEffect", &FlipEffect::flipEffect)
      .method("FlippEffect", &FlipEffect::FlippEffect);
}
