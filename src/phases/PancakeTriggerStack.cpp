/*
 * On contact, widens the pancake to 1.1 in x and z, scales it back to 1 and makes its rigidbody
 * kinematic; usedUp keeps later contacts from repeating the squash.
 */
#include "phases/PancakeTriggerStack.h"

#include "platform/core/Engine.h"
#include "platform/core/Tween.h"
#include "platform/physics/Rigidbody.h"

void PancakeTriggerStack::OnCollisionEnter(const eng::Collision&) {
  if (!usedUp) {
    eng::Ref<eng::GameObject> self = gameObject();
    engine().tweens().Scale(gameObject(), eng::vec3(1.1f, 1.0f, 1.1f), 0.1f, eng::EaseType::Linear,
                            [this, self] {
                              // The pancake may be gone by the time the first tween ends.
                              if (eng::GameObject* g = self.get())
                                engine().tweens().Scale(g, eng::vec3(1.0f), 0.1f);
                            });
  }
  if (auto* body = GetComponent<eng::Rigidbody>()) {
    body->isKinematic = true;
    usedUp = true;
  }
}

void PancakeTriggerStack::Register(eng::TypeRegistry& r) {
  r.Component<PancakeTriggerStack>("PancakeTriggerStack").field("usedUp", &PancakeTriggerStack::usedUp);
}
