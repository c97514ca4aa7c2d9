/*
 * Each collision start sets off two things at once: a 1.5 second turn to a fixed rotation and a 2
 * second timer that makes the body kinematic, so the turn is over before the freeze comes.
 */
#include "drawing/FixPipicaOnCollision.h"

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"

void FixPipicaOnCollision::OnCollisionEnter(const eng::Collision&) {
  Invoke("InvokedRigidBody", 2.0f);
  engine().tweens().Rotate(gameObject(), eng::EulerDegrees({8.8f, -6.308f, 88.604f}), 1.5f);
}

void FixPipicaOnCollision::InvokedRigidBody() {
  if (auto* body = GetComponent<eng::Rigidbody>()) body->isKinematic = true;
}

void FixPipicaOnCollision::Register(eng::TypeRegistry& r) {
  // Invoke above names the method by this same string, so the two must change together.
  r.Component<FixPipicaOnCollision>("FixPipicaOnCollision")
      .method("InvokedRigidBody", &FixPipicaOnCollision::InvokedRigidBody);
}
