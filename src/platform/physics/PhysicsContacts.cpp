// Contact points after a step, turned into trigger and collision callbacks.
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <array>

namespace eng {

using namespace physics_detail;

namespace {

// Sends a contact callback to every component of the collider's object, and
// of its body's object when that is another one, disabled ones too, whose
// type answers it (`call`, ContactBits): a trigger that stays is met every
// step, and most components on it take no notice.
template <class F>
void SendTo(Collider& c, uint8_t call, F&& f) {
  GameObject* targets[2] = {c.gameObject(), nullptr};
  if (Rigidbody* rb = c.physicsState().body)
    if (rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
  for (GameObject* g : targets) {
    if (!g || g->IsDestroyed() || !g->activeInHierarchy()) continue;
    // Handles: a callback may add or destroy components. Most objects have
    // one or two that answer.
    std::array<Ref<Component>, 4> few;
    std::vector<Ref<Component>> many;
    size_t n = 0;
    for (const auto& owned : g->components()) {
      if (!(owned->contactCalls() & call)) continue;
      if (n < few.size()) {
        few[n] = owned.get();
      } else {
        if (many.empty()) many.assign(few.begin(), few.end());
        many.emplace_back(owned.get());
      }
      ++n;
    }
    const Ref<Component>* comps = many.empty() ? few.data() : many.data();
    for (size_t i = 0; i < n; ++i)
      if (Component* comp = comps[i].get(); comp && !comp->IsDestroyed() && comp->awoken()) f(*comp);
  }
}

}  // namespace

void PhysicsWorld::Impl::CollectPoints() {
  points.clear();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const size_t first = points.size();
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      Collider* a = ColliderOf(o0, p.m_index0);
      Collider* b = ColliderOf(o1, p.m_index1);
      if (!a || !b || a == b) continue;
      const ColliderState &sa = a->physicsState(), &sb = b->physicsState();
      // A trigger pair is judged by its nearest point alone: one point each
      // (the eraser's box lies on the pan's trigger box at four).
      if ((sa.trigger || sb.trigger) && points.size() > first) {
        Point& last = points.back();
        if ((last.a == a && last.b == b) || (last.a == b && last.b == a)) {
          last.dist = std::min(last.dist, p.getDistance());
          continue;
        }
      }
      Point pt{sa.serial,
               sb.serial,
               a,
               b,
               FromBt(p.getPositionWorldOnA()),
               FromBt(p.getPositionWorldOnB()),
               FromBt(p.m_normalWorldOnB),
               p.getDistance()};
      if (pt.ka > pt.kb) {
        std::swap(pt.ka, pt.kb);
        std::swap(pt.a, pt.b);
        std::swap(pt.onA, pt.onB);
        pt.normal = -pt.normal;
      }
      points.push_back(pt);
    }
  }
  // By pair, keeping each pair's points in order. A few by insertion: a
  // stable sort takes a buffer from the heap every step.
  const auto less = [](const Point& x, const Point& y) { return x.ka != y.ka ? x.ka < y.ka : x.kb < y.kb; };
  if (points.size() > 32) {
    std::stable_sort(points.begin(), points.end(), less);
    return;
  }
  for (size_t i = 1; i < points.size(); ++i) {
    if (!less(points[i], points[i - 1])) continue;
    const Point p = points[i];
    size_t j = i;
    for (; j > 0 && less(p, points[j - 1]); --j) points[j] = points[j - 1];
    points[j] = p;
  }
}

vec3 PhysicsWorld::Impl::VelocityOf(const Collider& c) {
  const Rigidbody* rb = c.physicsState().body;
  return rb ? rb->physicsState().preVelocity : vec3(0.0f);
}

void PhysicsWorld::Impl::SendCollision(Collider& self, Collider& other, const Point* pts, size_t count,
                                       bool selfIsA) {
  Collision col;
  col.collider = &other;
  col.gameObject = other.gameObject();
  col.rigidbody = other.physicsState().body;
  col.thisCollider = &self;
  col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
  size_t deepest = 0;
  for (size_t i = 0; i < count; ++i) {
    const Point& p = pts[i];
    ContactPoint cp;
    cp.point = (p.onA + p.onB) * 0.5f;
    cp.normal = selfIsA ? p.normal : -p.normal;
    cp.separation = p.dist;
    cp.thisCollider = &self;
    cp.otherCollider = &other;
    col.contacts.push_back(cp);
    if (p.dist < pts[deepest].dist) deepest = i;
  }
  col.point = col.contacts[deepest].point;
  col.normal = col.contacts[deepest].normal;
  SendTo(self, kCollisionEnterCall, [&col](Component& comp) { comp.OnCollisionEnter(col); });
}

void PhysicsWorld::Impl::Dispatch() {
  CollectPoints();
  nextPairs.clear();
  // Taken from the buffers and given back at the end (a callback that steps
  // a world again would find them empty, and allocate).
  std::vector<Event> events = std::move(eventBuffer);
  std::vector<Event> exits = std::move(exitBuffer);
  events.clear();
  exits.clear();
  size_t prev = 0;
  bool anyCollision = false;
  auto exitPrev = [&](const Pair& p) {
    if (p.trigger) exits.push_back({EventKind::TriggerExit, p.a, p.b});
  };
  for (size_t i = 0; i < points.size();) {
    size_t j = i;
    float minDist = points[i].dist;
    while (j < points.size() && points[j].ka == points[i].ka && points[j].kb == points[i].kb) {
      minDist = std::min(minDist, points[j].dist);
      ++j;
    }
    const Point& p = points[i];
    while (prev < pairs.size() &&
           (pairs[prev].ka < p.ka || (pairs[prev].ka == p.ka && pairs[prev].kb < p.kb)))
      exitPrev(pairs[prev++]);
    const bool was = prev < pairs.size() && pairs[prev].ka == p.ka && pairs[prev].kb == p.kb;
    if (was) ++prev;
    const bool trigger = p.a->physicsState().trigger || p.b->physicsState().trigger;
    const bool ignored = Ignored(LayerOf(p.a->gameObject()), LayerOf(p.b->gameObject()));
    const bool touching = !ignored && (!trigger || minDist <= 0);
    if (!touching) {
      if (was) exitPrev(pairs[prev - 1]);
    } else {
      nextPairs.push_back({p.ka, p.kb, Ref<Collider>(p.a), Ref<Collider>(p.b), trigger});
      if (trigger) {
        if (!was) events.push_back({EventKind::TriggerEnter, p.a, p.b});
        events.push_back({EventKind::TriggerStay, p.a, p.b});
      } else if (!was) {
        events.push_back({EventKind::CollisionEnter, p.a, p.b, i, j - i});
        anyCollision = true;
      }
    }
    i = j;
  }
  while (prev < pairs.size()) exitPrev(pairs[prev++]);
  pairs.swap(nextPairs);
  if (exits.empty() && events.empty()) {
    eventBuffer = std::move(events);
    exitBuffer = std::move(exits);
    return;
  }
  // Callbacks may add, remove or move colliders: work from copies (of the
  // points only for collisions, the only events that hand them out).
  std::vector<Point> pts = std::move(pointBuffer);
  if (anyCollision)
    pts.assign(points.begin(), points.end());
  else
    pts.clear();
  exits.insert(exits.end(), events.begin(), events.end());
  for (const Event& e : exits) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    switch (e.kind) {
      case EventKind::TriggerExit:
        SendTo(*a, kTriggerExitCall, [b](Component& comp) { comp.OnTriggerExit(*b); });
        if ((a = e.a.get()) && (b = e.b.get()))
          SendTo(*b, kTriggerExitCall, [a](Component& comp) { comp.OnTriggerExit(*a); });
        break;
      case EventKind::TriggerEnter:
        SendTo(*a, kTriggerEnterCall, [b](Component& comp) { comp.OnTriggerEnter(*b); });
        if ((a = e.a.get()) && (b = e.b.get()))
          SendTo(*b, kTriggerEnterCall, [a](Component& comp) { comp.OnTriggerEnter(*a); });
        break;
      case EventKind::TriggerStay:
        SendTo(*a, kTriggerStayCall, [b](Component& comp) { comp.OnTriggerStay(*b); });
        if ((a = e.a.get()) && (b = e.b.get()))
          SendTo(*b, kTriggerStayCall, [a](Component& comp) { comp.OnTriggerStay(*a); });
        break;
      case EventKind::CollisionEnter:
        SendCollision(*a, *b, &pts[e.first], e.count, true);
        if ((a = e.a.get()) && (b = e.b.get())) SendCollision(*b, *a, &pts[e.first], e.count, false);
        break;
    }
  }
  eventBuffer = std::move(events);
  exitBuffer = std::move(exits);
  pointBuffer = std::move(pts);
}

}  // namespace eng
