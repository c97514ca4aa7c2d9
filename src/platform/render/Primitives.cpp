/*
 * Builds meshes from a few shared parts: a profile swept around the Y axis, a flat cap and a
 * regular grid of vertices. Each maker starts from a mesh with one empty submesh, appends vertices
 * and then the triangles that join them. Indices count from the start of the vertex arrays, so a
 * part added to a mesh that already has vertices must offset its own by that number.
 * MakePrimitiveMesh picks the maker by name and builds a new mesh on every successful call.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;

// The single submesh is made here because the code that adds indices writes to submeshes[0]
// without checking that it exists.
std::shared_ptr<Mesh> NewMesh(const char* name) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  m->submeshes.emplace_back();
  return m;
}

// Appends to the three arrays together, which keeps them equally long, so one index serves
// position, normal and uv. Returns that index.
uint32_t AddVertex(Mesh& m, const vec3& p, const vec3& n, const vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// Triangles of a (rows+1) x (cols+1) vertex grid starting at `base`, rows
// advancing with a, columns with b; `flip` reverses the winding.
void GridIndices(Mesh& m, uint32_t base, int rows, int cols, bool flip) {
  auto& idx = m.submeshes[0];
  const uint32_t stride = static_cast<uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // With cols = 2 a row holds 3 vertices, so the cell at r = 1, c = 0 from base 0 has the
      // corners 3, 4, 6 and 7.
      const uint32_t i0 = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
      const uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      if (flip)
        idx.insert(idx.end(), {i0, i1, i2, i1, i3, i2});
      else
        idx.insert(idx.end(), {i0, i2, i1, i1, i2, i3});
    }
}

std::shared_ptr<Mesh> Cube() {
  auto m = NewMesh("cube");
  const vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  auto& idx = m->submeshes[0];
  // Faces share no vertices: a corner needs a different normal and uv on each of the three faces
  // that meet there, which makes 24 vertices in all.
  for (const vec3& f : n) {
    const vec3 u = std::abs(f.y) > 0.5f ? vec3(1, 0, 0) : vec3(0, 1, 0);
    // u and v span the face. For f = +X, u is +Y and v is X x Y = +Z.
    const vec3 v = glm::cross(f, u);
    const uint32_t base = static_cast<uint32_t>(m->positions.size());
    const vec2 c[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // On the +X face, k = (1, -1) gives the corner (0.5, 0.5, -0.5) with uv (1, 0).
    for (const vec2& k : c) AddVertex(*m, 0.5f * (f + k.x * u + k.y * v), f, (k + 1.0f) * 0.5f);
    if (glm::dot(glm::cross(u, v), f) > 0)
      idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
      idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  return m;
}

// A surface of revolution around Y from a profile of (radius, y, normal
// radius, normal y) points, bottom to top.
struct ProfilePoint {
  // The last member, v, is the texture coordinate along the profile. The normal need not have unit
  // length, since Revolve normalises it, but it must not be zero.
  float r, y, nr, ny, v;
};
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  // The last column repeats the first at a full turn, so that u can end at 1 rather than run back
  // to 0 within the last segment. With 32 segments a profile point yields 33 vertices.
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float ca = std::cos(a), sa = std::sin(a);
      AddVertex(m, {p.r * ca, p.y, p.r * sa}, glm::normalize(vec3(p.nr * ca, p.ny, p.nr * sa)),
                {static_cast<float>(s) / static_cast<float>(segments), p.v});
    }
  // The triangles face away from the axis when the profile climbs. A profile that descends turns
  // them inwards, which Bowl relies on.
  GridIndices(m, base, static_cast<int>(profile.size()) - 1, segments, false);
}

// A flat disc at height y facing up (+Y) or down.
void Cap(Mesh& m, float radius, float y, bool up, int segments) {
  const vec3 n(0, up ? 1.0f : -1.0f, 0);
  // The rim vertices follow the centre directly, so rim vertex s has the index centre + 1 + s.
  const uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    AddVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n,
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  auto& idx = m.submeshes[0];
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    // The angle runs from +X towards +Z, which is clockwise seen from above; an upward cap
    // therefore takes b before a.
    const uint32_t a = centre + 1 + s, b = a + 1;
    if (up)
      idx.insert(idx.end(), {centre, b, a});
    else
      idx.insert(idx.end(), {centre, a, b});
  }
}

std::shared_ptr<Mesh> Sphere() {
  auto m = NewMesh("sphere");
  const int rings = 16;
  std::vector<ProfilePoint> p;
  for (int i = 0; i <= rings; ++i) {
    // t is the latitude, from the south pole to the north pole. At i = 8 it is 0: the equator,
    // with radius 0.5 and v = 0.5.
    const float t = -kPi / 2 + kPi * static_cast<float>(i) / rings;
    p.push_back(
        {0.5f * std::cos(t), 0.5f * std::sin(t), std::cos(t), std::sin(t), static_cast<float>(i) / rings});
  }
  Revolve(*m, p, 32);
  return m;
}

// Coarse on purpose: meant as a collision cradle, where every triangle under
// a resting body costs a narrow-phase test each step.
std::shared_ptr<Mesh> Bowl() {
  auto m = NewMesh("bowl");
  const int rings = 3;
  std::vector<ProfilePoint> p;
  // Rim first, down to the bottom: the winding then faces the inside.
  for (int i = 0; i <= rings; ++i) {
    const float t = -kPi / 2 * static_cast<float>(i) / rings;
    // Rounding can put the cosine just below zero at the bottom, so the radius is clamped. The
    // negated normal points into the bowl. At i = 1, t is -30 degrees, with radius 0.433 and y
    // -0.25.
    p.push_back({std::max(0.0f, 0.5f * std::cos(t)), 0.5f * std::sin(t), -std::cos(t), -std::sin(t),
                 static_cast<float>(i) / rings});
  }
  Revolve(*m, p, 12);
  return m;
}

std::shared_ptr<Mesh> Cylinder() {
  auto m = NewMesh("cylinder");
  // The side has normals straight out, while the caps bring rim vertices of their own with
  // vertical normals, so the edges are shaded sharp.
  Revolve(*m, {{0.5f, -0.5f, 1, 0, 0}, {0.5f, 0.5f, 1, 0, 1}}, 32);
  Cap(*m, 0.5f, 0.5f, true, 32);
  Cap(*m, 0.5f, -0.5f, false, 32);
  return m;
}

std::shared_ptr<Mesh> Capsule() {
  auto m = NewMesh("capsule");
  const int half = 8;
  std::vector<ProfilePoint> p;
  for (int i = 0; i <= half; ++i) {  // lower hemisphere
    const float t = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / half;
    p.push_back({0.5f * std::cos(t), -0.5f + 0.5f * std::sin(t), std::cos(t), std::sin(t), 0});
  }
  // The equator occurs twice, at y -0.5 and again at 0.5, with the same horizontal normal. The
  // band between those two rows is the straight side.
  for (int i = 0; i <= half; ++i) {  // upper hemisphere
    const float t = (kPi / 2) * static_cast<float>(i) / half;
    p.push_back({0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t), std::cos(t), std::sin(t), 0});
  }
  // y runs from -1 to 1, so v follows the height: the lower equator at -0.5 gets 0.25.
  for (auto& q : p) q.v = (q.y + 1) / 2;
  Revolve(*m, p, 32);
  return m;
}

std::shared_ptr<Mesh> Plane() {
  auto m = NewMesh("plane");
  const int n = 10;  // subdivided so that per-vertex lighting and fog stay smooth
  const uint32_t base = 0;
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c <= n; ++c) {
      const float u = static_cast<float>(c) / n, v = static_cast<float>(r) / n;
      // Rows advance along +Z and columns along +X, the order in which the unflipped grid faces
      // +Y.
      AddVertex(*m, {u - 0.5f, 0, v - 0.5f}, {0, 1, 0}, {u, v});
    }
  GridIndices(*m, base, n, n, false);
  return m;
}

std::shared_ptr<Mesh> Quad() {
  auto m = NewMesh("quad");
  AddVertex(*m, {-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0});
  AddVertex(*m, {0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0});
  AddVertex(*m, {0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1});
  AddVertex(*m, {-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1});
  // The corners were added counter-clockwise as seen from +Z, so the triangles take them in
  // reverse to face -Z like the normals.
  m->submeshes[0] = {0, 2, 1, 0, 3, 2};
  return m;
}

std::shared_ptr<Mesh> Disc() {
  auto m = NewMesh("disc");
  Cap(*m, 0.5f, 0, true, 48);
  return m;
}

std::shared_ptr<Mesh> Torus() {
  auto m = NewMesh("torus");
  // Their sum, 0.5, is the outer radius and their difference, 0.25, the radius of the hole.
  const float major = 0.375f, minor = 0.125f;
  const int rings = 48, sides = 16;
  for (int i = 0; i <= rings; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / rings;
    const vec3 dir(std::cos(a), 0, std::sin(a));
    for (int j = 0; j <= sides; ++j) {
      const float b = 2 * kPi * static_cast<float>(j) / sides;
      const vec3 n = std::cos(b) * dir + vec3(0, std::sin(b), 0);
      AddVertex(*m, major * dir + minor * n, n,
                {static_cast<float>(i) / rings, static_cast<float>(j) / sides});
    }
  }
  // Rows go around the Y axis here and columns around the tube, the reverse of Revolve, so the
  // winding must be flipped to face outwards.
  GridIndices(*m, 0, rings, sides, true);
  return m;
}
}  // namespace

// Names are compared exactly, so a capital letter or an empty string gives null.
std::shared_ptr<Mesh> MakePrimitiveMesh(std::string_view kind) {
  if (kind == "cube") return Cube();
  if (kind == "sphere") return Sphere();
  if (kind == "cylinder") return Cylinder();
  if (kind == "capsule") return Capsule();
  if (kind == "plane") return Plane();
  if (kind == "quad") return Quad();
  if (kind == "disc") return Disc();
  if (kind == "torus") return Torus();
  if (kind == "bowl") return Bowl();
  return nullptr;
}

}  // namespace eng
