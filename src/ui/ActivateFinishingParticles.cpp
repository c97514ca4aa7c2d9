/*
 * Listens for the start of phase two and then switches on this object's first child. The effect
 * shows only if that child was inactive until then.
 */
#include "ui/ActivateFinishingParticles.h"

#include "game/GameManager.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

void ActivateFinishingParticles::Start() {
  Listen(GameManager::OnPhaseTwoStartedHandler, &ActivateFinishingParticles::ActivateParticles);
}

void ActivateFinishingParticles::ActivateParticles() {
  // An object without children ignores the event.
  if (transform().childCount() > 0) transform().GetChild(0)->gameObject()->SetActive(true);
}

void ActivateFinishingParticles::Register(eng::TypeRegistry& r) {
  r.Component<ActivateFinishingParticles>("ActivateFinishingParticles")
      .method("ActivateParticles", &ActivateFinishingParticles::ActivateParticles);
}
