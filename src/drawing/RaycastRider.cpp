/*
 * Carries the object forward every frame while a ray along its own down axis looks for the surface
 * beneath it. A hit corrects the object's x and rotation and places the car sideways at
 * leftRightPosition, the offset that both the pointer and ChangeSides alter.
 */
#include "drawing/RaycastRider.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

using eng::vec3;

void RaycastRider::Update() {
  eng::Transform& t = transform();
  eng::RaycastHit hit;
  if (eng::Physics::Raycast(t.position(), -t.up(), hit, 900.0f,
                            static_cast<uint32_t>(raycastMiddleColiderLayer), eng::QueryTriggers::Collide)) {
    const vec3 p = t.position();
    // Only x follows the surface: a hit at x = 2 with the normal (0.6, 0.8, 0) gives 2.6, while y
    // and z stay.
    t.position({(hit.point + hit.normal).x, p.y, p.z});
    if (eng::GameObject* c = car.get()) {
      const vec3 lp = c->transform().localPosition();
      c->transform().localPosition({leftRightPosition, lp.y, lp.z});
    }
    t.rotation(glm::rotation(glm::normalize(t.right()), glm::normalize(hit.normal)) * t.rotation());
  }
  if (engine().input().GetPointer()) {
    eng::Log::Info("ChangingSides");
    speedOfMovement = 30;
    // The car takes up the new offset at the next frame's hit, since this frame's ray has already
    // been handled.
    leftRightPosition -= 0.2f;
  }
  // Moving last makes the step follow the rotation just set.
  t.position(t.position() + t.forward() * speedOfMovement * time().deltaTime());
}

void RaycastRider::ChangeSides(float minusLeftPlusRight) {
  // Covers a fraction k of the remaining gap per call: at speed 5 and a frame of 0.02 seconds k is
  // 0.1, so going from 0 towards 2 gives 0.2. A full change of side needs repeated calls.
  const float k = time().deltaTime() * trackChangeSpeed;
  leftRightPosition = leftRightPosition + (minusLeftPlusRight - leftRightPosition) * k;
}

void RaycastRider::Register(eng::TypeRegistry& r) {
  r.Component<RaycastRider>("RaycastRider")
      .field("car", &RaycastRider::car)
      .field("raycastMiddleColiderLayer", &RaycastRider::raycastMiddleColiderLayer)
      .field("leftRightPosition", &RaycastRider::leftRightPosition)
      .field("trackChangeSpeed", &RaycastRider::trackChangeSpeed)
      .field("speedOfMovement", &RaycastRider::speedOfMovement)
      .method("ChangeSides", &RaycastRider::ChangeSides);
}
