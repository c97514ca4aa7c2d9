/*
 * Turns a swipe into a toss. Update stores the point of the press and, on release, passes both
 * ends to FlipPancake, which pushes and spins the rigidbody that OnEnable fetched.
 */
#include "phases/FlipThePancake.h"

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace {
constexpr float kStartDelay = 2.0f;
constexpr float kMaxHeight = 1.0f;
constexpr float kForcePerPixel = 0.05f;
constexpr float kSpinPerForce = 10.0f;
}  // namespace

void FlipThePancake::OnEnable() {
  // Enabling the object again must not restart the delay.
  if (started_) return;
  started_ = true;
  pancakeRigid = GetComponent<eng::Rigidbody>();
  timeToStart = time().time() + kStartDelay;
}

void FlipThePancake::Update() {
  eng::Engine& e = engine();
  if (e.time().time() <= timeToStart || transform().position().y > kMaxHeight) return;
  const eng::Input& in = e.input();
  if (in.GetPointerDown()) {
    firstPosition = lastPosition = in.pointerPosition();
  }
  if (in.GetPointerUp()) {
    lastPosition = in.pointerPosition();
    FlipPancake(eng::vec3(lastPosition, 0), eng::vec3(firstPosition, 0));
  }
}

void FlipThePancake::FlipPancake(const eng::vec3& a, const eng::vec3& b) {
  const eng::vec2 swipe(a.x - b.x, a.y - b.y);
  const float length = glm::length(swipe);
  force = length * kForcePerPixel;
  // A tap without movement has length 0, and dividing by it would give NaN; the zero direction
  // goes with a force of 0.
  const eng::vec2 d = length > 0 ? swipe / length : eng::vec2(0.0f);
  // Screen y becomes depth z, and the lift is a fixed 0.5. A swipe of 100 pixels along +y gives
  // force 5, an impulse of (0, 2.5, 5) and a torque of 50 about x.
  const eng::vec3 direction(d.x, 0.5f, d.y);
  if (eng::Rigidbody* rb = pancakeRigid.get()) {
    rb->AddForce(direction * force, eng::ForceMode::Impulse);
    rb->AddTorque(eng::vec3(1, 0, 0) * force * kSpinPerForce, eng::ForceMode::Force);
  }
  pancake = true;
}

void FlipThePancake::OnCollisionEnter(const eng::Collision&) {
  if (GameManager* gm = GameManager::_Ins()) gm->DrawVibrate();
}

void FlipThePancake::Register(eng::TypeRegistry& r) {
  r.Component<FlipThePancake>("FlipThePancake")
      .field("pancakeRigid", &FlipThePancake::pancakeRigid)
      .field("force", &FlipThePancake::force)
      .field("pancake", &FlipThePancake::pancake)
      .field("timeToStart", &FlipThePancake::timeToStart)
      .field("firstPosition", &FlipThePancake::firstPosition)
      .field("lastPosition", &FlipThePancake::lastPosition);
}
