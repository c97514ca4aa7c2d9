/*
 * Draws an index over the child list at start and activates that child; the others keep the state
 * they had.
 */
#include "obstacles/SelectRandomEnemy.h"

#include "platform/core/Engine.h"

void SelectRandomEnemy::Start() {
  const auto& children = gameObject()->children();
  if (children.empty()) return;
  const int pick = engine().random().Range(0, static_cast<int>(children.size()));
  children[static_cast<size_t>(pick)]->SetActive(true);
}

void SelectRandomEnemy::Register(eng::TypeRegistry& r) {
  r.Component<SelectRandomEnemy>("SelectRandomEnemy");
}
