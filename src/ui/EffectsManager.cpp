/*
 * Switches on two confetti objects when the pancake is flipped. Nothing listens until
 * SetStartReferences has been called, so the world's set-up has to come before the first flip.
 */
#include "ui/EffectsManager.h"

#include "game/GameManager.h"
#include "platform/core/TypeRegistry.h"

void EffectsManager::SetStartReferences() {
  // A world set up twice still throws one handful of confetti.
  if (!listening()) Listen(GameManager::OnPancakeFlippedHandler, &EffectsManager::PlayConfetti);
}

void EffectsManager::PlayConfetti() {
  // Either reference may be empty; the other one still plays.
  for (eng::GameObject* confetti : {confetti01.get(), confetti02.get()})
    if (confetti) confetti->SetActive(true);
}

void EffectsManager::Register(eng::TypeRegistry& r) {
  r.Component<EffectsManager>("EffectsManager")
      .field("confetti01", &EffectsManager::confetti01)
      .field("confetti02", &EffectsManager::confetti02)
      .method("SetStartReferences", &EffectsManager::SetStartReferences)
      .method("PlayConfetti", &EffectsManager::PlayConfetti);
}
