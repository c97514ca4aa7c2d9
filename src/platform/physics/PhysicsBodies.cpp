// Rigid bodies: their compound shapes, mass and drag settings, and membership.
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace eng {

using namespace physics_detail;

namespace {

// Unity-style drag (v *= 1 / (1 + drag dt) each step) as Bullet damping.
float DampingFor(float drag, float dt) {
  // No drag or a step without length means no damping; the test also keeps 1 / dt finite below.
  if (drag <= 0 || dt <= 0) return 0;
  // Bullet multiplies velocity by pow(1 - damping, dt) each step, so this solves for the damping
  // that yields 1 / (1 + drag * dt). With drag 1 and dt 0.02 the factor is 0.980, its 50th power
  // 0.372 and the damping 0.628; pow(0.372, 0.02) is 0.980 again.
  return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

void PhysicsWorld::Impl::AddToWorld(Rigidbody& rb, BodyState& b) {
  if (b.added) return;
  // A body without colliders still joins, so that it can fall and move, but a mask of 0 pairs it
  // with nothing.
  const bool none = b.colliders.empty();
  if (b.kinematic)
    world->addRigidBody(b.body.get(), kGroupKinematic, none ? 0 : kMaskKinematic);
  else
    world->addRigidBody(b.body.get(), kGroupDynamic, none ? 0 : kMaskAll);
  b.added = true;
  b.placedStep = stepIndex;
  (void)rb;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyState& b) {
  if (!b.added) return;
  // Neighbours are woken while the body still stands here; one asleep on top of it would otherwise
  // stay hanging in the air.
  WakeAround(b.body.get());
  world->removeRigidBody(b.body.get());
  b.added = false;
}

// Mass, kinematic switch, gravity and drag from the fields; the body is out of the world.
void PhysicsWorld::Impl::ApplyMass(Rigidbody& rb, BodyState& b) {
  btRigidBody& body = *b.body;
  // ApplySettings compares these copies with the fields. The mass is stored as given, not clamped
  // as below, or a mass of 0 would look changed on every call.
  b.mass = rb.mass;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.useGravity = rb.useGravity;
  const bool wasKinematic = b.kinematic;
  b.kinematic = rb.isKinematic;
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) {
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Mass 0 becomes an inverse mass of 0, so contacts cannot push a kinematic body.
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(flags);
    const float m = std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = body.getCollisionShape();
    if (!b.colliders.empty() && shape && !shape->isConcave()) shape->calculateLocalInertia(m, inertia);
    if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0)) {
      // No volume to go by (no colliders, or a concave mesh): a box around it.
      btVector3 mn(-0.5f, -0.5f, -0.5f), mx(0.5f, 0.5f, 0.5f);
      if (!b.colliders.empty() && shape) shape->getAabb(btTransform::getIdentity(), mn, mx);
      const btVector3 e = (mx - mn).absolute() + btVector3(kMinExtent, kMinExtent, kMinExtent);
      // Inertia of a solid box: m / 12 times the sum of the squares of the other two sides. Mass 6
      // with sides 1, 2 and 3 gives (13, 10, 5) * 0.5 = (6.5, 5, 2.5). The added kMinExtent keeps
      // flat bounds from giving a zero.
      inertia = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                          e.x() * e.x() + e.y() * e.y()) *
                (m / 12.0f);
    }
    body.setMassProps(m, inertia);
    body.updateInertiaTensor();
    if (wasKinematic) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.setInterpolationWorldTransform(body.getWorldTransform());
    }
    // Plain setActivationState does not leave DISABLE_DEACTIVATION, so a body that was kinematic
    // needs the forced form before it can sleep again.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
    const float dt = FixedDt();
    body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
    // Fast small bodies (tossed discs, falling pieces) must not pass through thin floors.
    if (!b.colliders.empty() && shape) {
      btVector3 mn, mx;
      shape->getAabb(btTransform::getIdentity(), mn, mx);
      const btVector3 e = (mx - mn) * 0.5f;
      // Half the thinnest side of the bounds. Bounds of 1 x 1 x 0.2 give 0.1: a move of more than
      // 0.05 in one step is swept, with a sphere of radius 0.04.
      const float smallest = std::max(std::min({e.x(), e.y(), e.z()}), kMinExtent);
      body.setCcdMotionThreshold(smallest * 0.5f);
      body.setCcdSweptSphereRadius(smallest * 0.4f);
    }
  }
  // Gravity comes after setMassProps because setGravity turns the acceleration into a force with
  // the current mass.
  if (b.useGravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.kinematic ? btVector3(0, 0, 0) : ToBt(gravity));
  } else {
    // Without this flag addRigidBody would give the body the world's gravity again in AddToWorld.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
}

// Gives the body the shape of its current colliders; keeps its placement and velocity.
void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb) {
  BodyState& b = rb.physicsState();
  if (!b.body) return;
  // Bullet must not hold contacts or bounds of the old shape while it is swapped, and ApplyMass
  // needs the body outside the world.
  RemoveFromWorld(b);
  const btTransform place = b.body->getWorldTransform();
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  if (b.colliders.empty()) {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    shape = b.empty.get();
  } else {
    const btTransform inv = place.inverse();
    bool single = false;
    if (b.colliders.size() == 1) {
      const btTransform local = inv * PlacementOf(b.colliders[0]->physicsState());
      // True when the collider's frame is the body's own, within 1e-5 units and about 0.16
      // degrees. Its shape then serves directly, without a compound around it. The absolute value
      // is there because q and -q are the same rotation.
      single = local.getOrigin().length2() < 1e-10f && std::abs(local.getRotation().getW()) > 1 - 1e-6f;
    }
    if (single) {
      shape = b.colliders[0]->physicsState().shape.get();
    } else {
      compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
      // Children go in by the order of b.colliders, because ColliderOf uses a contact's child
      // index as an index into that list.
      for (Collider* c : b.colliders) {
        ColliderState& s = c->physicsState();
        compound->addChildShape(inv * PlacementOf(s), s.shape.get());
      }
      shape = compound.get();
    }
  }
  // The body gets the new shape before the assignment below frees the old compound it pointed at.
  b.body->setCollisionShape(shape);
  b.compound = std::move(compound);
  ApplyMass(rb, b);
  AddToWorld(rb, b);
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
  BodyState& b = rb.physicsState();
  if (b.world) return;
  // Set before the loop below, since FindOwner only accepts bodies that have joined this world.
  b.world = &self;
  b.serial = nextSerial++;
  bodies.push_back(&rb);
  watchDirty = true;
  const Transform& t = rb.transform();
  t.localToWorldMatrix();
  const btTransform place(ToBt(t.rotation()), ToBt(t.position()));
  b.seenVersion = t.version();
  if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
  // Mass 1 and the empty shape only serve to construct the body; RebuildBody sets the real ones.
  // There is no motion state, so the placement lives in the body alone.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.empty.get());
  info.m_friction = kFriction;
  info.m_restitution = 0;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  info.m_startWorldTransform = place;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(kBodyTag);
  b.body->setUserPointer(&rb);
  b.body->setInterpolationWorldTransform(place);
  b.kinematic = rb.isKinematic;
  // Colliders at and below it that now belong to it.
  for (Collider* c : rb.gameObject()->GetComponentsInChildren<Collider>()) {
    ColliderState& s = c->physicsState();
    // Skips colliders not joined here, those without a shape, and those with a nearer body. One
    // still pending finds this body later, through Place.
    if (s.world != &self || !s.shape || FindOwner(*c) != &rb) continue;
    if (s.trigger) {
      // A trigger keeps its own Bullet object; only the list of the body it follows changes.
      if (s.body) std::erase(s.body->physicsState().triggers, c);
      s.body = &rb;
      b.triggers.push_back(c);
    } else {
      // Takes the solid out of an outer body, which is rebuilt without it, or removes its static
      // object.
      Detach(*c, s);
      s.body = &rb;
      s.inCompound = true;
      b.colliders.push_back(c);
    }
  }
  // The hierarchy is not walked in joining order, but the lists must be sorted by serial for
  // InsertBySerial to work on them.
  std::sort(b.colliders.begin(), b.colliders.end(), SerialLess);
  std::sort(b.triggers.begin(), b.triggers.end(), SerialLess);
  RebuildBody(rb);
  // Velocities set before joining are applied once the real mass is in place. A kinematic body
  // drops them.
  if (!b.kinematic) {
    b.body->setLinearVelocity(ToBt(b.pendingVelocity));
    b.body->setAngularVelocity(ToBt(b.pendingAngular));
  }
  b.pendingVelocity = b.pendingAngular = vec3(0.0f);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb, bool freeing) {
  BodyState& b = rb.physicsState();
  if (b.world != &self) return;
  RemoveFromWorld(b);
  std::erase(bodies, &rb);
  watchDirty = true;
  // Cleared before the loops below, so that FindOwner passes over this body and finds the next one
  // further up, if there is one.
  b.world = nullptr;
  b.seenVersion = ~0ull;
  // The lists are moved out first, because placing or removing a collider edits the lists of
  // bodies.
  std::vector<Collider*> solids = std::move(b.colliders);
  std::vector<Collider*> trigs = std::move(b.triggers);
  b.colliders.clear();
  b.triggers.clear();
  // The body goes before the compound it points at.
  b.body.reset();
  b.compound.reset();
  for (Collider* c : trigs) {
    ColliderState& s = c->physicsState();
    s.body = freeing ? nullptr : FindOwner(*c);
    if (s.body) InsertBySerial(s.body->physicsState().triggers, c);
  }
  for (Collider* c : solids) {
    ColliderState& s = c->physicsState();
    // Cleared by hand, so that Detach inside RemoveCollider has no body to rebuild and Place gets
    // a detached collider.
    s.inCompound = false;
    s.body = nullptr;
    // Solids still in use join the next body up or become static objects of their own; the others
    // leave the world.
    if (freeing || !c->isActiveAndEnabled())
      RemoveCollider(*c, freeing);
    else
      Place(*c, s);
  }
}

void PhysicsWorld::Impl::ApplySettings(Rigidbody& rb) {
  BodyState& b = rb.physicsState();
  if (b.world != &self) return;
  if (b.mass == rb.mass && b.drag == rb.drag && b.angularDrag == rb.angularDrag &&
      b.useGravity == rb.useGravity && b.kinematic == rb.isKinematic)
    return;
  // The body has to go out and in again because its group and mask, chosen in AddToWorld, depend
  // on the kinematic switch.
  RemoveFromWorld(b);
  ApplyMass(rb, b);
  AddToWorld(rb, b);
}

}  // namespace eng
