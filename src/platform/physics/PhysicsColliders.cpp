// Collider shapes built from their fields, and where each collider joins the Bullet world.
#include "platform/physics/PhysicsInternal.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace eng {

using namespace physics_detail;

// Fills in only what the collider's kind uses and leaves the rest at its defaults, so two keys
// differ only when something that shapes this collider has changed.
ShapeKey PhysicsWorld::Impl::KeyOf(const Collider& c, const ColliderState& s, const vec3& scale) const {
  ShapeKey k;
  k.scale = scale;
  k.center = CenterOf(c);
  switch (c.kind()) {
    case Collider::Kind::Box:
      k.size = static_cast<const BoxCollider&>(c).size;
      break;
    case Collider::Kind::Sphere:
      k.radius = static_cast<const SphereCollider&>(c).radius;
      break;
    case Collider::Kind::Capsule: {
      auto& cc = static_cast<const CapsuleCollider&>(c);
      k.radius = cc.radius;
      k.height = cc.height;
      k.direction = cc.direction;
      break;
    }
    case Collider::Kind::Mesh: {
      auto& mc = static_cast<const MeshCollider&>(c);
      // Without a mesh in the field, the key names the one found at the last build, which may have
      // come from the MeshFilter.
      const Mesh* m = mc.mesh ? mc.mesh.get() : s.mesh.get();
      k.mesh = m;
      k.meshVersion = m ? m->version() : 0;
      k.convex = mc.convex;
      break;
    }
  }
  return k;
}

// Takes the mesh from the field, then from the last build, then from the object's MeshFilter. It
// appends to s.planes, so the caller must have emptied them. On false there is no usable shape.
bool PhysicsWorld::Impl::BuildMeshShape(Collider& c, ColliderState& s, const vec3& scale) {
  auto& mc = static_cast<MeshCollider&>(c);
  std::shared_ptr<Mesh> mesh = mc.mesh;
  if (!mesh && s.mesh) mesh = s.mesh;
  if (!mesh)
    if (auto* mf = c.gameObject()->GetComponent<MeshFilter>()) mesh = mf->mesh;
  if (!mesh || mesh->positions.empty()) {
    Log::Warning("MeshCollider on '" + c.name() + "' has no mesh; it takes no part in physics");
    return false;
  }
  s.mesh = mesh;
  if (mc.convex) {
    std::vector<float> pts;
    pts.reserve(mesh->positions.size() * 3);
    // Points are scaled before the hull is computed, so that the margin is a distance in world
    // units and does not stretch with the scale.
    for (const vec3& p : mesh->positions) {
      const vec3 q = p * scale;
      pts.insert(pts.end(), {q.x, q.y, q.z});
    }
    // The shrink is limited to a quarter of the hull's inner radius: with an inner radius of 0.02
    // it is at most 0.005, not kHullMargin's 0.01. The result is the distance used, negative on
    // failure.
    btConvexHullComputer hull;
    // Shrink by the margin that Bullet adds back around the hull.
    btScalar shrunk = hull.compute(pts.data(), 3 * sizeof(float), static_cast<int>(mesh->positions.size()),
                                   kHullMargin, 0.25f);
    // Too thin to shrink: take the hull at its full size, which then gets the small margin of
    // 0.001.
    if (shrunk < 0)
      shrunk = hull.compute(pts.data(), 3 * sizeof(float), static_cast<int>(mesh->positions.size()), 0, 0);
    if (hull.vertices.size() == 0) {
      Log::Warning("MeshCollider on '" + c.name() + "': the mesh has no volume; it takes no part in physics");
      return false;
    }
    const float margin = shrunk > 0 ? static_cast<float>(shrunk) : 0.001f;
    auto shape = std::make_unique<btConvexHullShape>();
    vec3 centroid(0.0f);
    for (int i = 0; i < hull.vertices.size(); ++i) {
      // The false puts off the bounds, which are computed once after the last point.
      shape->addPoint(hull.vertices[i], false);
      centroid += FromBt(hull.vertices[i]);
    }
    centroid /= static_cast<float>(hull.vertices.size());
    shape->recalcLocalAabb();
    shape->setMargin(margin);
    for (int f = 0; f < hull.faces.size(); ++f) {
      // A face is a flat convex polygon, so its first three corners are enough to give its plane.
      const btConvexHullComputer::Edge* e0 = &hull.edges[hull.faces[f]];
      const btConvexHullComputer::Edge* e1 = e0->getNextEdgeOfFace();
      const btConvexHullComputer::Edge* e2 = e1->getNextEdgeOfFace();
      const vec3 a = FromBt(hull.vertices[e0->getSourceVertex()]);
      const vec3 b = FromBt(hull.vertices[e1->getSourceVertex()]);
      const vec3 d = FromBt(hull.vertices[e2->getSourceVertex()]);
      vec3 n = glm::cross(b - a, d - a);
      const float len = glm::length(n);
      if (len < 1e-12f) continue;
      n /= len;
      float dist = glm::dot(n, a);
      // The centroid lies inside, so a normal that has it in front points inwards. For the face z
      // = 1 around the origin, n = (0, 0, -1) gives dist -1 and 0 - (-1) > 0, so they become (0,
      // 0, 1) and 1.
      if (glm::dot(n, centroid) - dist > 0) {
        n = -n;
        dist = -dist;
      }
      // The margin moves the plane from the shrunken hull out to the surface that Bullet collides
      // with.
      s.planes.push_back({n, dist + margin});
    }
    s.shape = std::move(shape);
    return true;
  }
  auto tris = std::make_unique<btTriangleMesh>(true, false);
  const size_t count = mesh->positions.size();
  for (const auto& sub : mesh->submeshes)
    for (size_t i = 0; i + 2 < sub.size(); i += 3) {
      // Triangles that name a missing vertex are left out rather than read past the end of
      // positions.
      if (sub[i] >= count || sub[i + 1] >= count || sub[i + 2] >= count) continue;
      const btVector3 p0 = ToBt(mesh->positions[sub[i]] * scale),
                      p1 = ToBt(mesh->positions[sub[i + 1]] * scale),
                      p2 = ToBt(mesh->positions[sub[i + 2]] * scale);
      // A triangle without area (the fan at a pole) only repeats its
      // neighbours' edges, yet would be tested against every body near it.
      if ((p1 - p0).cross(p2 - p0).length2() <= 0) continue;
      tris->addTriangle(p0, p1, p2);
    }
  if (tris->getNumTriangles() == 0) {
    Log::Warning("MeshCollider on '" + c.name() +
                 "': the mesh has no triangles; it takes no part in physics");
    return false;
  }
  // The tree is built in this constructor, so the triangles must all be in by now. The shape only
  // refers to them; s.triangles keeps them alive.
  s.shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true, true);
  s.triangles = std::move(tris);
  return true;
}

// Builds the collider's shape from its fields and its transform's scale.
// The old shape must no longer be in use.
// A convex mesh hull that only changed scale (a squash, a pop) is the old
// hull scaled: computing it again, shrunk by the margin, costs far more than
// the scaled copy, which is off by at most the margin times the change.
bool PhysicsWorld::Impl::RescaleHull(Collider& c, ColliderState& s, const vec3& scale) {
  // Works only from an earlier convex build whose hull, planes and key are still in place. On
  // false nothing has been changed, and BuildShape goes on to a full build.
  if (c.kind() != Collider::Kind::Mesh || !s.shape || !s.key.convex || !s.mesh) return false;
  auto& mc = static_cast<MeshCollider&>(c);
  const Mesh* mesh = mc.mesh ? mc.mesh.get() : s.mesh.get();
  if (!mc.convex || mesh != s.key.mesh || mesh->version() != s.key.meshVersion) return false;
  const vec3 from = s.key.scale;
  // A scale near zero has flattened the old hull or would flatten the new one, and dividing by it
  // below would give no usable ratio.
  if (glm::any(glm::lessThan(glm::abs(from), vec3(1e-6f))) ||
      glm::any(glm::lessThan(glm::abs(scale), vec3(1e-6f))))
    return false;
  auto* old = dynamic_cast<btConvexHullShape*>(s.shape.get());
  if (!old) return false;
  // The old points already contain the old scale, so only the ratio is applied: from 2 to 3 is a
  // factor of 1.5.
  const vec3 k = scale / from;
  auto shape = std::make_unique<btConvexHullShape>();
  const btVector3* points = old->getUnscaledPoints();
  for (int i = 0; i < old->getNumPoints(); ++i) shape->addPoint(points[i] * ToBt(k), false);
  shape->recalcLocalAabb();
  shape->setMargin(old->getMargin());
  for (Plane& p : s.planes) {
    // Points grow by k, so normals are divided by it, and both parts are then divided by the new
    // length. With n = (0, 1, 0), d = 1 and k = (1, 2, 1), n / k has length 0.5, which gives n =
    // (0, 1, 0) and d = 2.
    const vec3 n = p.n / k;
    const float len = glm::length(n);
    p.n = n / len;
    p.d /= len;
  }
  s.shape = std::move(shape);
  s.key = KeyOf(c, s, scale);
  return true;
}

bool PhysicsWorld::Impl::BuildShape(Collider& c, ColliderState& s) {
  // Makes the next SyncTransforms call SyncMoved even if no transform has changed.
  watchDirty = true;
  const Transform& t = c.transform();
  const vec3 scale = t.lossyScale();
  const vec3 as = glm::abs(scale);
  // Tried before the resets below, because it reads the old hull, planes and key.
  if (RescaleHull(c, s, scale)) return true;
  s.shape.reset();
  s.triangles.reset();
  s.planes.clear();
  switch (c.kind()) {
    case Collider::Kind::Box: {
      auto& b = static_cast<BoxCollider&>(c);
      s.half = BoxHalf(b.size, scale);
      s.shape = MakeBox(s.half);
      break;
    }
    case Collider::Kind::Sphere: {
      auto& sp = static_cast<SphereCollider&>(c);
      // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale
      // (1, 2, 1) becomes 1.
      s.radius = std::max(std::abs(sp.radius) * std::max({as.x, as.y, as.z}), kMinExtent);
      s.shape = std::make_unique<btSphereShape>(s.radius);
      break;
    }
    case Collider::Kind::Capsule: {
      auto& cc = static_cast<CapsuleCollider&>(c);
      s.axis = std::clamp(cc.direction, 0, 2);
      // The radius follows the larger of the two axes across the capsule, the length only the axis
      // along it.
      const float across = std::max(as[(s.axis + 1) % 3], as[(s.axis + 2) % 3]);
      s.radius = std::max(std::abs(cc.radius) * across, kMinExtent);
      // The height includes both caps. Height 2 and radius 0.5 along y at scale (1, 3, 1) give 3 -
      // 0.5 = 2.5, so cyl is 5. A height shorter than the caps gives 0, which is a sphere.
      s.halfSegment = std::max(0.0f, std::abs(cc.height) * as[s.axis] * 0.5f - s.radius);
      const float cyl = 2 * s.halfSegment;
      if (s.axis == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(s.radius, cyl);
      else if (s.axis == 2)
        s.shape = std::make_unique<btCapsuleShapeZ>(s.radius, cyl);
      else
        s.shape = std::make_unique<btCapsuleShape>(s.radius, cyl);
      break;
    }
    case Collider::Kind::Mesh:
      if (!BuildMeshShape(c, s, scale)) {
        // The key is recorded on failure too, so that the fields only differ from it once they
        // change.
        s.key = KeyOf(c, s, scale);
        s.shape.reset();
        return false;
      }
      break;
  }
  // Comes after the build, because KeyOf reads s.mesh, which BuildMeshShape may just have set.
  s.key = KeyOf(c, s, scale);
  return true;
}

void PhysicsWorld::Impl::RefreshPlacement(Collider& c, ColliderState& s) {
  const Transform& t = c.transform();
  t.localToWorldMatrix();  // leaves the chain clean, so later moves bump the version
  // The centre goes through the whole transform, scale included; the shape has its scale built in,
  // so the placement needs only position and rotation.
  s.pos = t.TransformPoint(CenterOf(c));
  s.rot = t.rotation();
  s.basis = glm::mat3_cast(s.rot);
  s.seenVersion = t.version();
}

Rigidbody* PhysicsWorld::Impl::FindOwner(const Collider& c) const {
  // Starts at the collider's own object and goes up, so the nearest body wins. Bodies that have
  // not joined this world are passed over.
  for (const GameObject* g = c.gameObject(); g; g = g->parent())
    for (auto& comp : g->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
        if (rb->physicsState().world == &self) return rb;
  return nullptr;
}

void PhysicsWorld::Impl::AddStandalone(Collider& c, ColliderState& s) {
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(s.shape.get());
  // Uses the stored pos and rot, so RefreshPlacement must have run first.
  o->setWorldTransform(PlacementOf(s));
  // Keeps Resting false for this object until the next step, so a newly placed collider is still
  // tested against others at rest.
  s.placedStep = stepIndex;
  o->setFriction(kFriction);
  o->setRestitution(0);
  o->setUserIndex(kColliderTag);
  o->setUserPointer(&c);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (s.trigger) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Always awake, so that sleeping bodies inside are still seen.
    o->setActivationState(DISABLE_DEACTIVATION);
  }
  o->setCollisionFlags(flags);
  world->addCollisionObject(o.get(), s.trigger ? kGroupTrigger : kGroupStatic,
                            s.trigger ? kMaskAll : kMaskStatic);
  // Bodies asleep nearby must react to a new solid. A trigger pushes nothing, so it wakes nobody.
  if (!s.trigger) WakeAround(o.get());
  // Bullet holds only a raw pointer; the collider's state owns the object until RemoveStandalone.
  s.object = std::move(o);
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderState& s) {
  // Parts of a compound and colliders without a shape have no object of their own.
  if (!s.object) return;
  if (!s.trigger) WakeAround(s.object.get());
  world->removeCollisionObject(s.object.get());
  s.object.reset();
}

void PhysicsWorld::Impl::InsertBySerial(std::vector<Collider*>& v, Collider* c) {
  // The list must already be sorted: 5 goes into 3, 7, 9 as 3, 5, 7, 9. A collider that is rebuilt
  // returns to its old place, as its serial stays the same.
  v.insert(std::upper_bound(v.begin(), v.end(), c, SerialLess), c);
}

// Puts a joined, detached collider where it belongs: into its body, or on its own.
void PhysicsWorld::Impl::Place(Collider& c, ColliderState& s) {
  s.body = FindOwner(c);
  if (s.body) {
    BodyState& b = s.body->physicsState();
    if (s.trigger) {
      // A trigger is listed with the body so that it follows it, yet keeps its own object, as it
      // must not become part of the solid shape.
      InsertBySerial(b.triggers, &c);
      AddStandalone(c, s);
    } else {
      s.inCompound = true;
      InsertBySerial(b.colliders, &c);
      // The new solid changes the compound, and with it inertia and sweep sizes, so the whole body
      // is set up again.
      RebuildBody(*s.body);
    }
  } else {
    AddStandalone(c, s);
  }
}

// Takes a collider out of its body or out of the Bullet world; it stays joined.
void PhysicsWorld::Impl::Detach(Collider& c, ColliderState& s) {
  if (s.body) {
    BodyState& b = s.body->physicsState();
    std::erase(b.triggers, &c);
    if (s.inCompound) {
      std::erase(b.colliders, &c);
      // The collider is out of the list before the rebuild, so afterwards the body no longer
      // points at its shape and the shape may be freed.
      s.inCompound = false;
      Rigidbody* rb = s.body;
      s.body = nullptr;
      RebuildBody(*rb);
    }
  }
  s.body = nullptr;
  RemoveStandalone(s);
}

void PhysicsWorld::Impl::DropPairs(uint64_t serial) {
  // The collider can be on either side of a pair. Once dropped, a pair gets no trigger exit from
  // Dispatch.
  std::erase_if(pairs, [serial](const Pair& p) { return p.ka == serial || p.kb == serial; });
}

// A new collider is built at the next step or query, so that fields set
// right after AddComponent count. One that cannot be built (a mesh collider
// without a mesh) stays joined without a shape until its fields change.
void PhysicsWorld::Impl::AddCollider(Collider& c) {
  ColliderState& s = c.physicsState();
  if (s.world) return;
  s.world = &self;
  // Bodies draw from the same counter. A collider that leaves and joins again gets a new serial,
  // so no old pair can match it.
  s.serial = nextSerial++;
  s.pending = true;
  colliders.push_back(&c);
  pending.push_back(&c);
  watchDirty = true;
}

void PhysicsWorld::Impl::BuildPending() {
  while (!pending.empty()) {
    std::vector<Collider*> batch;
    // The list is swapped out, so a collider that joins during the build lands in the next round
    // instead of upsetting this loop.
    batch.swap(pending);
    for (Collider* c : batch) {
      ColliderState& s = c->physicsState();
      s.pending = false;
      // The switch is fixed here for the whole build; Place, Detach and the contacts go by this
      // copy, not by the field.
      s.trigger = c->isTrigger;
      if (!BuildShape(*c, s)) continue;
      // Place needs the shape and the placement, so it comes last.
      RefreshPlacement(*c, s);
      Place(*c, s);
    }
  }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c, bool /*freeing*/) {
  ColliderState& s = c.physicsState();
  if (s.world != &self) return;
  // The pending list holds raw pointers, so a collider that leaves before it was built must come
  // off it.
  if (s.pending) std::erase(pending, &c);
  s.pending = false;
  // Detach comes before the shape is freed, because the Bullet object or the body still points at
  // it.
  Detach(c, s);
  DropPairs(s.serial);
  std::erase(colliders, &c);
  watchDirty = true;
  s.world = nullptr;
  s.shape.reset();
  s.triangles.reset();
  s.planes.clear();
  s.seenVersion = ~0ull;
}

void PhysicsWorld::Impl::RebuildShape(Collider& c) {
  ColliderState& s = c.physicsState();
  Rigidbody* rb = s.inCompound ? s.body : nullptr;
  if (rb) {
    // Out of the body first: its shape points at ours.
    std::erase(rb->physicsState().colliders, &c);
    s.inCompound = false;
    s.body = nullptr;
    RebuildBody(*rb);
  } else {
    // A trigger or static collider has its own object, which must go before its shape does.
    Detach(c, s);
  }
  // On failure the collider stays joined, but with no body and no Bullet object.
  if (!BuildShape(c, s)) return;
  RefreshPlacement(c, s);
  // The owner is looked up again, and a solid goes back to its place in the compound by serial.
  Place(c, s);
}

}  // namespace eng
