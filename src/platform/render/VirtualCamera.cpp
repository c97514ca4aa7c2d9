/*
 * Lets virtual cameras compete for control of the real ones. Cameras and brains enter shared lists
 * when constructed and leave them when destroyed; once a frame StepCameraBrains has each live
 * brain pick a winner from its own scene and take over that camera's pose, at once or through a
 * timed blend. The highest priority wins and a tie goes to the newest stamp, which a camera gets
 * when it is enabled or its priority is set.
 */
#include "platform/render/VirtualCamera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace eng {

namespace {
uint64_t& StampCounter() {
  static uint64_t n = 0;
  return n;
}
float SmoothStep(float t) { return t * t * (3 - 2 * t); }
// A static inside a function, so the list exists before the first constructor adds to it, whatever
// the order of start-up.
std::vector<VirtualCamera*>& Cameras() {
  static std::vector<VirtualCamera*> v;
  return v;
}
std::vector<CameraBrain*>& Brains() {
  static std::vector<CameraBrain*> v;
  return v;
}
bool Live(const Component& c, const Scene* scene) {
  return c.enabled() && c.scene() == scene && c.gameObject() && c.gameObject()->activeInHierarchy();
}
}  // namespace

VirtualCamera::VirtualCamera() { Cameras().push_back(this); }
VirtualCamera::~VirtualCamera() { std::erase(Cameras(), this); }
const std::vector<VirtualCamera*>& VirtualCamera::all() { return Cameras(); }
CameraBrain::CameraBrain() { Brains().push_back(this); }
CameraBrain::~CameraBrain() { std::erase(Brains(), this); }
const std::vector<CameraBrain*>& CameraBrain::all() { return Brains(); }

// Recording the priority along with the stamp tells Step that this change has been dealt with.
void VirtualCamera::Touch() {
  stamp_ = ++StampCounter();
  seenPriority_ = priority;
}

// Stamps even when p equals the old value, so setting the same priority again wins a tie.
void VirtualCamera::Priority(int p) {
  priority = p;
  Touch();
}

void VirtualCamera::OnEnable() { Touch(); }

CameraPose VirtualCamera::State() const {
  CameraPose p;
  const Transform& t = transform();
  p.position = t.position();
  p.rotation = t.rotation();
  if (GameObject* f = follow.get(); f && !f->IsDestroyed())
    p.position = f->transform().position() + followOffset;
  // The direction is measured from the position after follow has been applied, so this step must
  // come second. A target at the camera's own position gives no direction, and the rotation then
  // stays as it was.
  if (GameObject* l = lookAt.get(); l && !l->IsDestroyed()) {
    const vec3 d = l->transform().position() - p.position;
    if (glm::length(d) > 1e-6f) p.rotation = LookRotation(d, vec3(0, 1, 0));
  }
  p.fieldOfView = fieldOfView;
  return p;
}

void VirtualCamera::Register(TypeRegistry& r) {
  r.Component<VirtualCamera>("VirtualCamera")
      .field("priority", &VirtualCamera::priority)
      .field("fieldOfView", &VirtualCamera::fieldOfView)
      .field("follow", &VirtualCamera::follow)
      .field("lookAt", &VirtualCamera::lookAt)
      .field("followOffset", &VirtualCamera::followOffset)
      .field("blendTime", &VirtualCamera::blendTime);
}

CameraPose CameraBrain::CurrentPose() const {
  CameraPose p;
  p.position = transform().position();
  p.rotation = transform().rotation();
  if (auto* cam = GetComponent<Camera>()) p.fieldOfView = cam->fieldOfView;
  return p;
}

void CameraBrain::Apply(const CameraPose& p) {
  transform().SetPositionAndRotation(p.position, p.rotation);
  if (auto* cam = GetComponent<Camera>()) cam->fieldOfView = p.fieldOfView;
}

void CameraBrain::Step(float dt) {
  const Scene* here = scene();
  // A priority written straight into the field counts as a raise too; such
  // raises are stamped in scene order, as the cameras are met there.
  for (VirtualCamera* v : VirtualCamera::all())
    if (Live(*v, here) && v->priority != v->seenPriority_) {
      // One changed camera is enough to start this pass. It stamps every enabled one it finds
      // changed, so the outer loop can stop afterwards.
      for (VirtualCamera* w : here->FindObjectsOfType<VirtualCamera>())
        if (w->enabled() && w->priority != w->seenPriority_) w->Touch();
      break;
    }
  // Stamps differ, so the winner does not depend on the order of the walk.
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : VirtualCamera::all()) {
    if (!Live(*v, here)) continue;
    // Of priority 10 with stamp 3, priority 10 with stamp 7 and priority 5 with stamp 9, the
    // second wins.
    if (!best || v->priority > best->priority || (v->priority == best->priority && v->stamp_ > best->stamp_))
      best = v;
  }
  // The brain's object stays where it is. hadCamera_ is kept, so a later camera can blend from
  // there.
  if (!best) {
    active_.reset();
    blending_ = false;
    return;
  }
  if (best != active_.get()) {
    // The very first camera cuts straight in, as there is no earlier view to blend from.
    const bool first = !active_ && !blending_ && !hadCamera_;
    active_ = best;
    hadCamera_ = true;
    if (first || best->blendTime <= 0) {
      blending_ = false;
    } else {
      // Starts from the pose on show, so a change in the middle of a blend carries on without a
      // jump.
      from_ = CurrentPose();
      blending_ = true;
      blendT_ = 0;
      blendDuration_ = best->blendTime;
    }
  }
  // Worked out anew each step, so a blend ends on a moving target where it is by then.
  const CameraPose to = best->State();
  if (!blending_) {
    Apply(to);
    return;
  }
  // The duration is above zero whenever a blend runs, as the branch above ensures. With dt 0.5 and
  // a duration of 2, the first step gives blendT_ 0.25 and e 0.15625.
  blendT_ = std::min(1.0f, blendT_ + dt / blendDuration_);
  const float e = SmoothStep(blendT_);
  CameraPose p;
  p.position = glm::mix(from_.position, to.position, e);
  p.rotation = glm::slerp(from_.rotation, to.rotation, e);
  p.fieldOfView = from_.fieldOfView + (to.fieldOfView - from_.fieldOfView) * e;
  Apply(p);
  if (blendT_ >= 1) blending_ = false;
}

void CameraBrain::Register(TypeRegistry& r) { r.Component<CameraBrain>("CameraBrain"); }

void StepCameraBrains(Scene& scene, float dt) {
  // Copy: a step may create or destroy cameras. The list's memory is kept
  // from frame to frame (taken while in use, should a step come back here).
  thread_local std::vector<Ref<CameraBrain>> kept;
  std::vector<Ref<CameraBrain>> live = std::move(kept);
  live.clear();
  for (CameraBrain* b : CameraBrain::all())
    if (Live(*b, &scene)) live.emplace_back(b);
  // Checked again here, since an earlier brain's step may have destroyed or disabled this one.
  for (auto& b : live)
    if (CameraBrain* brain = b.get(); brain && brain->enabled()) brain->Step(dt);
  kept = std::move(live);
}

}  // namespace eng
