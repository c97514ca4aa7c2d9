/*
 * The first enable starts a tween that shrinks theButter to nothing; each Update then tilts this
 * object to the surface below and checks whether to switch it off.
 */
#include "phases/ButterSlide.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace {
constexpr float kMeltTime = 20.0f;
constexpr float kRayLength = 60.0f;
}  // namespace

void ButterSlide::OnEnable() {
  if (started_) return;
  started_ = true;
  if (eng::GameObject* b = theButter.get()) engine().tweens().Scale(b, eng::vec3(0.0f), kMeltTime);
}

void ButterSlide::Update() {
  eng::Transform& t = transform();
  eng::RaycastHit hit;
  if (eng::Physics::Raycast(t.position(), -t.up(), hit, kRayLength)) {
    const eng::vec3 up = glm::normalize(t.up());
    const eng::vec3 n = glm::normalize(hit.normal);
    // The shortest turn from up to the normal goes on in world space, and normalizing keeps
    // rounding errors from building up.
    t.rotation(glm::normalize(glm::rotation(up, n) * t.rotation()));
  }
  eng::GameObject* b = theButter.get();
  // Without theButter nothing counts as melted, and only the pointer ends it.
  const bool melted = b && b->transform().localScale() == eng::vec3(0.0f);
  if (melted || engine().input().GetPointer()) gameObject()->SetActive(false);
}

void ButterSlide::Register(eng::TypeRegistry& r) {
  r.Component<ButterSlide>("ButterSlide").field("theButter", &ButterSlide::theButter);
}
