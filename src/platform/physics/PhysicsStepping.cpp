// The Bullet world itself, the fixed step, and keeping it in line with the scene.
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace eng {

using namespace physics_detail;

// Skips the narrow phase of pairs whose two sides both rest (colliders on
// their own and kinematic bodies that did not move): the pan's trigger box
// against the tray's triangle mesh would otherwise be tested again every
// step for the same answer. Their contact points stay as the
// last test left them, so their trigger events go on unchanged.
struct PhysicsWorld::Impl::StepDispatcher : btCollisionDispatcher {
  const Impl& impl;
  StepDispatcher(btCollisionConfiguration* config, const Impl& i) : btCollisionDispatcher(config), impl(i) {
    setNearCallback(&Near);
  }
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto& self = static_cast<const StepDispatcher&>(d);
    if (pair.m_algorithm &&
        self.impl.BothResting(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                              static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
      return;
    defaultNearCallback(pair, d, info);
  }
};

bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (OwnerKey(o0) == OwnerKey(o1)) return false;
  return !Ignored(LayerOfObject(o0), LayerOfObject(o1));
}

void PhysicsWorld::Impl::CreateWorld() {
  dispatcher = std::make_unique<StepDispatcher>(&config, *this);
  boxSphere.m_swapped = true;
  dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), &config);
  world->setGravity(ToBt(gravity));
  // Static things get their bounds refreshed when they move, not every step.
  world->setForceUpdateAllAabbs(false);
  world->getPairCache()->setOverlapFilterCallback(this);
}

void PhysicsWorld::Impl::DestroyWorld() {
  world.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
}

float PhysicsWorld::Impl::FixedDt() const {
  const float dt = engine.time().fixedDeltaTime();
  return dt > 0 ? dt : 0.02f;
}

// Wakes the moving bodies around a static collider that game code moved.
void PhysicsWorld::Impl::WakeAround(btCollisionObject* o) {
  btVector3 mn, mx;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
      auto* obj = static_cast<btCollisionObject*>(p->m_clientObject);
      if (obj->getUserIndex() == kBodyTag && !obj->isStaticOrKinematicObject()) obj->activate(true);
      return true;
    }
  } waker;
  broadphase->aabbTest(mn, mx, waker);
}

size_t PhysicsWorld::Impl::FirstMoved() {
  // No transform anywhere has changed since the last look: nothing to walk.
  const uint64_t now = Transform::changes();
  if (!watchDirty && now == seenChanges) return watch.size();
  if (watchDirty) {
    watch.clear();
    for (Rigidbody* rb : bodies)
      watch.push_back({&rb->transform(), &rb->physicsState().seenVersion, rb, nullptr});
    for (Collider* c : colliders)
      if (c->physicsState().shape)
        watch.push_back({&c->transform(), &c->physicsState().seenVersion, nullptr, c});
    watchDirty = false;
  }
  for (size_t i = 0; i < watch.size(); ++i)
    if (watch[i].t->version() != *watch[i].seen) return i;
  seenChanges = now;
  return watch.size();
}

bool PhysicsWorld::Impl::ResizeBox(Collider& c, ColliderState& s, const vec3& scale) {
  if (c.kind() != Collider::Kind::Box || !s.object || s.body || s.inCompound) return false;
  s.half = BoxHalf(static_cast<BoxCollider&>(c).size, scale);
  auto box = MakeBox(s.half);
  s.object->setCollisionShape(box.get());
  s.shape = std::move(box);
  s.key = KeyOf(c, s, scale);
  return true;
}

void PhysicsWorld::Impl::SyncMoved() {
  if (!pending.empty()) BuildPending();
  // One walk over the packed list: bodies first, then colliders, as they
  // joined; everything before the first moved one stands where it stood.
  const size_t first = FirstMoved();
  if (first == watch.size()) return;
  const uint64_t now = Transform::changes();
  std::vector<Ref<Collider>> rescaled;
  for (size_t i = first; i < watch.size(); ++i) {
    const Watch& w = watch[i];
    if (w.t->version() == *w.seen) continue;
    if (Rigidbody* rb = w.body) {
      BodyState& b = rb->physicsState();
      const Transform& t = rb->transform();
      t.localToWorldMatrix();
      b.seenVersion = t.version();
      const btTransform place(ToBt(t.rotation()), ToBt(t.position()));
      b.body->setWorldTransform(place);
      b.placedStep = stepIndex;
      if (!b.kinematic) {
        b.body->setInterpolationWorldTransform(place);
        b.body->activate(true);
      }
      if (b.added) world->updateSingleAabb(b.body.get());
      continue;
    }
    Collider* c = w.collider;
    ColliderState& s = c->physicsState();
    const Transform& t = c->transform();
    if (!s.shape) continue;
    bool resized = false;
    if (t.lossyScale() != s.key.scale) {
      resized = ResizeBox(*c, s, t.lossyScale());
      if (!resized) {
        rescaled.emplace_back(c);
        continue;
      }
    }
    const vec3 wasAt = s.pos;
    const quat wasTurned = s.rot;
    RefreshPlacement(*c, s);
    if (s.object) {
      // Put back where it stood (a script that writes its place every frame):
      // it still rests, and its pairs keep the answers of their last test.
      if (s.pos == wasAt && s.rot == wasTurned && !resized) continue;
      s.object->setWorldTransform(PlacementOf(s));
      s.placedStep = stepIndex;
      world->updateSingleAabb(s.object.get());
      if (!s.trigger) WakeAround(s.object.get());
    } else if (s.inCompound && s.body) {
      BodyState& b = s.body->physicsState();
      const btTransform local = b.body->getWorldTransform().inverse() * PlacementOf(s);
      if (b.compound) {
        auto it = std::find(b.colliders.begin(), b.colliders.end(), c);
        b.compound->updateChildTransform(static_cast<int>(it - b.colliders.begin()), local, true);
        b.placedStep = stepIndex;
        if (b.added) world->updateSingleAabb(b.body.get());
      } else if (local.getOrigin().length2() > 1e-10f || std::abs(local.getRotation().getW()) < 1 - 1e-6f) {
        RebuildBody(*s.body);
      }
    }
  }
  for (auto& r : rescaled)
    if (Collider* c = r.get(); c && c->physicsState().world == &self) RebuildShape(*c);
  seenChanges = now;
}

// Field changes: body settings, collider shapes, trigger switches.
void PhysicsWorld::Impl::SyncFields() {
  for (size_t i = 0; i < bodies.size(); ++i) ApplySettings(*bodies[i]);
  std::vector<Ref<Collider>> rejoin, rebuild;
  for (Collider* c : colliders) {
    ColliderState& s = c->physicsState();
    if (c->isTrigger != s.trigger)
      rejoin.emplace_back(c);
    else if (!(KeyOf(*c, s, s.key.scale) == s.key))
      rebuild.emplace_back(c);
  }
  for (auto& r : rejoin)
    if (Collider* c = r.get()) {
      RemoveCollider(*c, false);
      AddCollider(*c);
    }
  for (auto& r : rebuild)
    if (Collider* c = r.get(); c && c->physicsState().world == &self) RebuildShape(*c);
}

void PhysicsWorld::Impl::WriteBack() {
  for (Rigidbody* rb : bodies) {
    BodyState& b = rb->physicsState();
    if (b.kinematic || !b.added || !b.body->isActive()) continue;
    const btTransform& w = b.body->getWorldTransform();
    Transform& t = rb->transform();
    t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
    t.localToWorldMatrix();
    b.seenVersion = t.version();
    for (Collider* c : b.colliders) RefreshPlacement(*c, c->physicsState());
    for (Collider* c : b.triggers) {
      ColliderState& s = c->physicsState();
      RefreshPlacement(*c, s);
      if (s.object) {
        s.object->setWorldTransform(PlacementOf(s));
        world->updateSingleAabb(s.object.get());
      }
    }
  }
}

void PhysicsWorld::Impl::Step(float dt) {
  BuildPending();
  SyncFields();
  SyncTransforms();
  for (Rigidbody* rb : bodies) {
    BodyState& b = rb->physicsState();
    b.preVelocity = FromBt(b.body->getLinearVelocity());
  }
  // Trigger overlaps are judged on this step's points alone: kept points
  // can outlive the overlap when a collider slides out along their normal.
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (BothResting(m->getBody0(), m->getBody1())) continue;
    if (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()) m->clearManifold();
  }
  world->stepSimulation(dt, 0, dt);
  ++stepIndex;
  WriteBack();
  Dispatch();
}

// A fresh Bullet world holding the same members, added in joining order.
void PhysicsWorld::Impl::Restart() {
  for (Rigidbody* rb : bodies) RemoveFromWorld(rb->physicsState());
  for (Collider* c : colliders)
    if (ColliderState& s = c->physicsState(); s.object) world->removeCollisionObject(s.object.get());
  DestroyWorld();
  CreateWorld();
  if (colliders.empty() && bodies.empty()) nextSerial = 1;
  size_t i = 0, j = 0;
  while (i < bodies.size() || j < colliders.size()) {
    const bool takeBody =
        j == colliders.size() ||
        (i < bodies.size() && bodies[i]->physicsState().serial < colliders[j]->physicsState().serial);
    if (takeBody) {
      Rigidbody* rb = bodies[i++];
      AddToWorld(*rb, rb->physicsState());
    } else {
      ColliderState& s = colliders[j++]->physicsState();
      if (s.object)
        world->addCollisionObject(s.object.get(), s.trigger ? kGroupTrigger : kGroupStatic,
                                  s.trigger ? kMaskAll : kMaskStatic);
    }
  }
}

}  // namespace eng
