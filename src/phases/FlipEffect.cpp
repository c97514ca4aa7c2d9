#include "phases/FlipEffect.h"

#include "game/GameManager.h"

void FlipEffect::OnEnable() {
  if (subscribed_) return;
  GameManager::OnPancakeFlippedHandler.Add(this, &FlipEffect::FlippEffect);
  subscribed_ = true;
}

void FlipEffect::OnDisable() {
  if (!subscribed_) return;
  GameManager::OnPancakeFlippedHandler.Remove(this, &FlipEffect::FlippEffect);
  subscribed_ = false;
}

void FlipEffect::FlippEffect() {
  if (eng::GameObject* e = flipEffect.get()) e->SetActive(true);
}

void FlipEffect::Register(eng::TypeRegistry& r) {
  r.Component<FlipEffect>("FlipEffect")
      .field("flipEffect", &FlipEffect::flipEffect)
      .method("FlippEffect", &FlipEffect::FlippEffect);
}
