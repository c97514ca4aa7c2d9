/*
 * Cuts a mesh into capped pieces and replaces the object with one flying body per piece. Explode
 * hands the object's mesh to Cut, which loads it into a triangle soup and splits every piece once
 * per cascade; Split clips the triangles against a plane and Cap closes both halves. ToMesh then
 * recentres each piece, and the matching entry in the list of centres lets Explode place it where
 * it was in the original. Explode acts once, as exploded_ blocks later contacts.
 */
#include "platform/physics/MeshShatter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace eng {

namespace {

// A piece while it is being cut: a triangle soup, with the material slot of
// each triangle.
struct Soup {
  std::vector<vec3> corners;  // three a triangle
  std::vector<uint32_t> slots;
  // The two lists grow together: triangle t owns corners 3t to 3t+2 and slots[t].
  void Add(const vec3& a, const vec3& b, const vec3& c, uint32_t slot) {
    corners.insert(corners.end(), {a, b, c});
    slots.push_back(slot);
  }
  bool empty() const { return slots.empty(); }
};

// Sums the signed tetrahedra between the origin and each triangle. For the corner tetrahedron on
// (1,0,0), (0,1,0), (0,0,1), the three faces through the origin add 0 and the slanted one adds 1,
// giving 1/6. On a closed mesh the place of the origin doesn't matter, and inward winding turns
// the sign.
float SignedVolume(const std::vector<vec3>& corners) {
  double v = 0;
  for (size_t i = 0; i + 2 < corners.size(); i += 3)
    v += glm::dot(corners[i], glm::cross(corners[i + 1], corners[i + 2]));
  return static_cast<float>(v / 6.0);
}

// The centre of the piece's surface, weighted by area: inside any convex piece.
vec3 SurfaceCentre(const Soup& s) {
  vec3 sum(0.0f);
  float area = 0;
  for (size_t i = 0; i + 2 < s.corners.size(); i += 3) {
    // The cross product's length is twice the triangle's area; the factor cancels in sum / area.
    const float a = glm::length(glm::cross(s.corners[i + 1] - s.corners[i], s.corners[i + 2] - s.corners[i]));
    sum += a * (s.corners[i] + s.corners[i + 1] + s.corners[i + 2]) / 3.0f;
    area += a;
  }
  return area > 0 ? sum / area : vec3(0.0f);
}

// Keeps the part of a convex polygon where dist >= 0 (or <= 0 for `back`).
void Clip(const std::vector<vec3>& poly, const std::vector<float>& dist, bool back, std::vector<vec3>& out) {
  out.clear();
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const float di = back ? -dist[i] : dist[i], dj = back ? -dist[j] : dist[j];
    if (di >= 0) out.push_back(poly[i]);
    // An edge is cut only when its ends fall on different sides, so di - dj is never zero. With
    // distances 1, 1, -1 the front keeps two corners and gains two crossings at t = 0.5, a quad;
    // the back gets a triangle.
    if ((di >= 0) != (dj >= 0)) out.push_back(glm::mix(poly[i], poly[j], di / (di - dj)));
  }
}

void Fan(Soup& s, const std::vector<vec3>& poly, uint32_t slot) {
  // Valid for convex polygons: a quad gives triangles 0-1-2 and 0-2-3, and fewer than three points
  // give nothing.
  for (size_t i = 1; i + 1 < poly.size(); ++i) s.Add(poly[0], poly[i], poly[i + 1], slot);
}

// Closes the cut: the points where the surface crosses the plane, ordered
// round their centre, fanned so that the cap faces out of each side.
void Cap(std::vector<vec3> points, const vec3& normal, Soup& front, Soup& back) {
  if (points.size() < 3) return;
  vec3 centre(0.0f);
  for (auto& p : points) centre += p;
  centre /= static_cast<float>(points.size());
  // The helper axis must not run nearly parallel to the normal, or the cross product would shrink
  // towards zero and could not be normalized.
  const vec3 u = glm::normalize(std::abs(normal.x) < 0.9f ? glm::cross(normal, vec3(1, 0, 0))
                                                          : glm::cross(normal, vec3(0, 1, 0)));
  // u, v and the normal form a right-handed set, so rising angles run counterclockwise seen from
  // the +normal side. The winding of the cap triangles below depends on this.
  const vec3 v = glm::cross(normal, u);
  auto angle = [&](const vec3& p) { return std::atan2(glm::dot(p - centre, v), glm::dot(p - centre, u)); };
  std::sort(points.begin(), points.end(), [&](const vec3& a, const vec3& b) { return angle(a) < angle(b); });
  // Neighbouring triangles report the same crossing on their shared edge. Sorting comes first
  // because unique only compares adjacent points.
  points.erase(std::unique(points.begin(), points.end(),
                           [](const vec3& a, const vec3& b) { return glm::length(a - b) < 1e-5f; }),
               points.end());
  for (size_t i = 0; i < points.size(); ++i) {
    const vec3& a = points[i];
    const vec3& b = points[(i + 1) % points.size()];
    // New inner faces go to material slot 0, whatever slots the cut triangles had.
    back.Add(centre, a, b, 0);   // faces +normal, out of the back side
    front.Add(centre, b, a, 0);  // faces -normal
  }
}

void Split(const Soup& s, const vec3& normal, const vec3& through, Soup& front, Soup& back) {
  std::vector<vec3> tri(3), part, crossings;
  std::vector<float> dist(3);
  for (size_t t = 0; t < s.slots.size(); ++t) {
    int above = 0, below = 0;
    for (int k = 0; k < 3; ++k) {
      tri[k] = s.corners[t * 3 + k];
      dist[k] = glm::dot(tri[k] - through, normal);
      // A corner exactly on the plane counts as neither above nor below, so a triangle that merely
      // touches the plane is passed on whole. One lying flat in it goes to the front.
      above += dist[k] > 0;
      below += dist[k] < 0;
    }
    if (below == 0) {
      front.Add(tri[0], tri[1], tri[2], s.slots[t]);
    } else if (above == 0) {
      back.Add(tri[0], tri[1], tri[2], s.slots[t]);
    } else {
      Clip(tri, dist, false, part);
      Fan(front, part, s.slots[t]);
      Clip(tri, dist, true, part);
      Fan(back, part, s.slots[t]);
    }
    // Where this triangle's edges meet the plane.
    for (int k = 0; k < 3; ++k) {
      const int j = (k + 1) % 3;
      // Strict signs keep a corner on the plane from being found through its edges as well; it is
      // added once per triangle by the branch below.
      if ((dist[k] > 0 && dist[j] < 0) || (dist[k] < 0 && dist[j] > 0))
        crossings.push_back(glm::mix(tri[k], tri[j], dist[k] / (dist[k] - dist[j])));
      else if (dist[k] == 0)
        crossings.push_back(tri[k]);
    }
  }
  // The cap needs the outline from all triangles, so it waits until the loop is done.
  Cap(std::move(crossings), normal, front, back);
}

vec3 RandomDirection(Random& random) {
  for (;;) {
    const vec3 d(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
    const float l = glm::length(d);
    // Points outside the unit ball are redrawn so that the cube's corners don't favour diagonal
    // directions, and very short ones because they normalize poorly. The number of random draws
    // therefore varies from call to call.
    if (l > 0.05f && l <= 1) return d / l;
  }
}

std::shared_ptr<Mesh> ToMesh(const Soup& s, const vec3& centre, size_t slotCount, const std::string& name) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  m->submeshes.resize(std::max<size_t>(slotCount, 1));
  for (size_t t = 0; t < s.slots.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      // The index is taken before the position is appended, so it names the corner added next.
      m->submeshes[s.slots[t]].push_back(static_cast<uint32_t>(m->positions.size()));
      m->positions.push_back(s.corners[t * 3 + k] - centre);
    }
  m->RecalculateNormals();  // no shared corners: flat faces, as broken pieces look
  return m;
}

}  // namespace

std::vector<std::shared_ptr<Mesh>> MeshShatter::Cut(const Mesh& mesh, int cascades, Random& random,
                                                    std::vector<vec3>& centres) {
  std::vector<Soup> pieces(1);
  for (size_t slot = 0; slot < mesh.submeshes.size(); ++slot) {
    const auto& sm = mesh.submeshes[slot];
    for (size_t i = 0; i + 2 < sm.size(); i += 3) {
      // A triangle with any index out of range is left out whole.
      if (sm[i] >= mesh.positions.size() || sm[i + 1] >= mesh.positions.size() ||
          sm[i + 2] >= mesh.positions.size())
        continue;
      pieces[0].Add(mesh.positions[sm[i]], mesh.positions[sm[i + 1]], mesh.positions[sm[i + 2]],
                    static_cast<uint32_t>(slot));
    }
  }
  // With no usable triangles the result is empty, not one empty piece.
  if (pieces[0].empty()) pieces.clear();
  // Zero cascades return the whole mesh as a single piece; five give at most 32.
  for (int c = 0; c < cascades; ++c) {
    std::vector<Soup> next;
    next.reserve(pieces.size() * 2);
    for (const Soup& s : pieces) {
      Soup front, back;
      Split(s, RandomDirection(random), SurfaceCentre(s), front, back);
      // A sliver with no inside is dropped rather than thrown about.
      for (Soup* p : {&front, &back})
        if (!p->empty() && std::abs(SignedVolume(p->corners)) > 1e-9f) next.push_back(std::move(*p));
    }
    pieces = std::move(next);
  }
  std::vector<std::shared_ptr<Mesh>> out;
  // Old contents are dropped so that centres[i] belongs to out[i].
  centres.clear();
  for (size_t i = 0; i < pieces.size(); ++i) {
    centres.push_back(SurfaceCentre(pieces[i]));
    out.push_back(
        ToMesh(pieces[i], centres.back(), mesh.submeshes.size(), mesh.name + " piece " + std::to_string(i)));
  }
  return out;
}

float MeshShatter::Volume(const Mesh& mesh) {
  // All submeshes are gathered first, since the closed surface may be spread over several material
  // slots.
  std::vector<vec3> corners;
  for (const auto& sm : mesh.submeshes)
    for (uint32_t i : sm)
      if (i < mesh.positions.size()) corners.push_back(mesh.positions[i]);
  return SignedVolume(corners);
}

void MeshShatter::OnCollisionEnter(const Collision&) {
  if (explodeOnContact) Explode();
}

void MeshShatter::OnTriggerEnter(Collider&) {
  if (explodeOnContact) Explode();
}

void MeshShatter::Explode() {
  if (exploded_ || !scene()) return;
  auto* filter = GetComponent<MeshFilter>();
  // Returning before exploded_ is set lets a later call succeed once a mesh is there.
  if (!filter || !filter->mesh) {
    Log::Warning("shatter: " + name() + " has no mesh to break");
    return;
  }
  exploded_ = true;
  GameObject* self = gameObject();
  const Transform& t = self->transform();
  const vec3 origin = t.position();
  auto* renderer = GetComponent<MeshRenderer>();
  const auto materials = renderer ? renderer->sharedMaterials : std::vector<std::shared_ptr<Material>>{};

  std::vector<vec3> centres;
  // A negative cascade count is treated as 0.
  auto meshes = Cut(*filter->mesh, std::max(cascades, 0), engine().random(), centres);
  for (size_t i = 0; i < meshes.size(); ++i) {
    GameObject* piece = scene()->CreateGameObject(self->name + " piece " + std::to_string(i), self->parent());
    piece->layer = self->layer;
    piece->tag = self->tag;
    Transform& pt = piece->transform();
    // Piece and original share a parent, so copying the local rotation and scale gives the same
    // world orientation and size.
    pt.localRotation(t.localRotation());
    pt.localScale(t.localScale());
    // The vertices are relative to the piece's centre, so putting the object at that centre in
    // world space lands them where they were.
    pt.position(t.TransformPoint(centres[i]));
    piece->AddComponent<MeshFilter>()->mesh = meshes[i];
    piece->AddComponent<MeshRenderer>()->sharedMaterials = materials;
    auto* collider = piece->AddComponent<MeshCollider>();
    collider->convex = true;
    collider->mesh = meshes[i];
    auto* body = piece->AddComponent<Rigidbody>();
    // The throw points away from the object's position, not the mesh's middle. With force 10 and
    // mass 2 the speed is 5.
    vec3 away = pt.position() - origin;
    const float l = glm::length(away);
    // A piece centred on the origin has no direction of its own and goes straight up.
    away = l > 1e-5f ? away / l : vec3(0, 1, 0);
    // An impulse of explodeForce, given as the velocity it makes, so that it
    // holds even before the body has joined the world.
    body->velocity(away * explodeForce / std::max(body->mass, 1e-3f));
    pieces_.emplace_back(piece);
  }
  // The object lasts until the end of the frame, so it is switched off at once to leave the space
  // to its pieces.
  self->SetActive(false);
  scene()->Destroy(self);
}

void MeshShatter::Register(TypeRegistry& r) {
  r.Component<MeshShatter>("MeshShatter")
      .field("explodeForce", &MeshShatter::explodeForce)
      .field("cascades", &MeshShatter::cascades, 0, 10)
      .field("explodeOnContact", &MeshShatter::explodeOnContact)
      .method("Explode", &MeshShatter::Explode);
}

}  // namespace eng
