/*
 * Floats the pan on three independent sine waves and tilts it with the drift. OnEnable records the
 * resting pose and lowers the holder; Update then moves the pan until the first touch. That touch
 * runs StopLevitation, which tweens the pan to its resting point, and then reports the start of
 * painting.
 */
#include "phases/PanLevitate.h"

#include <cmath>

#include "game/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {
// The height the pan's holder drops to once the pan floats.
constexpr float kHolderHeight = -2.13f;
const eng::vec3 kUp(0, 1, 0);

// The shortest rotation that turns `from` onto `to`.
eng::quat FromTo(const eng::vec3& from, const eng::vec3& to) {
  // Neither vector may be zero, since normalising it would give NaN.
  const eng::vec3 a = glm::normalize(from), b = glm::normalize(to);
  return glm::rotation(a, b);
}
}  // namespace

void PanLevitate::OnEnable() {
  if (started_) return;
  started_ = true;
  eng::Transform& t = transform();
  if (eng::Transform* p = t.parent()) startParentPosition = p->localPosition();
  baseRotation = t.rotation();
  // Worked out before LowerParent, because moving the holder would shift the result.
  leanToPosition = t.TransformPoint(t.localPosition());
  LowerParent();
}

void PanLevitate::LowerParent() {
  if (eng::Transform* p = transform().parent()) {
    const eng::vec3 lp = p->localPosition();
    p->localPosition({lp.x, kHolderHeight, lp.z});
  }
}

void PanLevitate::Update() {
  if (stopLevitation) return;
  eng::Engine& e = engine();
  const float t = e.time().time();
  const eng::vec3 offset(RadiusX * std::sin(RateX * t + OffsetX), RadiusY * std::sin(RateY * t + OffsetY),
                         RadiusZ * std::sin(RateZ * t + OffsetZ));
  transform().localPosition(basePosition + offset);
  // The pan's up axis leans against the drift: an offset of (1, 0, 0) gives a target of (-1, 3,
  // 0), about 18 degrees of tilt. The factor 3 keeps the tilt small for small radii.
  transform().rotation(baseRotation * FromTo(kUp, -offset + 3.0f * kUp));
  if (e.input().GetPointer()) {
    StopLevitation();
    if (GameManager* gm = GameManager::_Ins()) gm->OnPaintingStartedInvoker();
  }
}

void PanLevitate::StopLevitation() {
  // Makes Update return early from the next frame on; otherwise it would overwrite the tween's
  // position.
  stopLevitation = true;
  LowerParent();
  engine().tweens().Move(gameObject(), leanToPosition, 0.1f);
  transform().localRotation(baseRotation);
  // The move takes 0.1 s, so the animator comes on just after it and does not compete with the
  // tween for the pose.
  Invoke("TurnOnAnimator", 0.12f);
}

void PanLevitate::TurnOnAnimator() {
  if (auto* a = GetComponent<eng::Animator>()) a->enabled(true);
}

void PanLevitate::Register(eng::TypeRegistry& r) {
  r.Component<PanLevitate>("PanLevitate")
      .field("RadiusX", &PanLevitate::RadiusX)
      .field("RadiusY", &PanLevitate::RadiusY)
      .field("RadiusZ", &PanLevitate::RadiusZ)
      .field("RateX", &PanLevitate::RateX)
      .field("RateY", &PanLevitate::RateY)
      .field("RateZ", &PanLevitate::RateZ)
      .field("OffsetX", &PanLevitate::OffsetX)
      .field("OffsetY", &PanLevitate::OffsetY)
      .field("OffsetZ", &PanLevitate::OffsetZ)
      .field("basePosition", &PanLevitate::basePosition)
      .field("leanToPosition", &PanLevitate::leanToPosition)
      .field("stopLevitation", &PanLevitate::stopLevitation)
      .field("baseRotation", &PanLevitate::baseRotation)
      .field("startParentPosition", &PanLevitate::startParentPosition)
      .method("StopLevitation", &PanLevitate::StopLevitation)
      .method("TurnOnAnimator", &PanLevitate::TurnOnAnimator);
}
