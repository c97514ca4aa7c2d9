/*
 * Answers the last-line event by moving the first child out of the wrapper and shrinking it away.
 * The wrapper goes inactive at once, even when it has no child.
 */
#include "obstacles/DestroyEnemy.h"

#include "drawing/SplineRiderControll.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

void DestroyEnemy::OnEnable() { Listen(SplineRiderControll::OnLastHandler, &DestroyEnemy::Disable); }

void DestroyEnemy::Disable() {
  eng::GameObject* self = gameObject();
  if (!self->children().empty()) {
    eng::GameObject* obstacle = self->children().front().get();
    // Out of the wrapper first, so that it stays visible while it shrinks.
    obstacle->SetParent(self->parent(), true);
    if (auto* c = obstacle->GetComponent<eng::Collider>()) c->enabled(false);
    eng::Scene* s = scene();
    // The obstacle may be gone before the tween ends, so the callback asks the reference again and
    // does nothing on null.
    const eng::Ref<eng::GameObject> ref(obstacle);
    engine().tweens().Scale(obstacle, eng::vec3(0.0f), 0.8f, eng::EaseType::InBounce, [s, ref] {
      if (eng::GameObject* g = ref.get()) s->Destroy(g);
    });
  }
  self->SetActive(false);
}

void DestroyEnemy::Register(eng::TypeRegistry& r) {
  r.Component<DestroyEnemy>("DestroyEnemy").method("Disable", &DestroyEnemy::Disable);
}
