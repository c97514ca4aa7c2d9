#include "platform/spline/RoadMeshBuilder.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace eng {

namespace {

// Side direction (in the XZ plane) at each vertex, pointing to the path's right.
std::vector<vec3> SideVectors(const std::vector<vec3>& v, bool closed) {
  const size_t n = v.size();
  std::vector<vec3> out(n, vec3(1, 0, 0));
  const bool wrap = closed && n > 2;
  for (size_t i = 0; i < n; ++i) {
    vec3 a = i > 0 ? v[i - 1] : (wrap ? v[n - 2] : v[0]);
    vec3 b = i + 1 < n ? v[i + 1] : (wrap ? v[1] : v[n - 1]);
    vec3 f = b - a;
    f.y = 0;
    if (glm::length(f) < 1e-9f) continue;
    f = glm::normalize(f);
    out[i] = vec3(-f.z, 0, f.x);  // up (+Y) cross forward... the right of f
  }
  return out;
}

}  // namespace

std::shared_ptr<Mesh> MakeRoadMesh(const std::vector<vec3>& v, bool closed, float width, float thickness) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Road Mesh";
  mesh->submeshes.resize(2);
  const size_t n = v.size();
  if (n < 2) return mesh;
  const std::vector<vec3> side = SideVectors(v, closed);
  const float h = width * 0.5f;
  const vec3 down(0, -thickness, 0);
  float along = 0;
  // Four strips of two vertices per path vertex: top, bottom, left, right.
  // Each strip has its own vertices so that its faces stay flat shaded.
  auto& P = mesh->positions;
  auto& N = mesh->normals;
  auto& U = mesh->uvs;
  P.reserve(n * 8);
  N.reserve(n * 8);
  U.reserve(n * 8);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) along += glm::length(v[i] - v[i - 1]);
    const vec3 l = v[i] - side[i] * h, r = v[i] + side[i] * h;
    const vec3 strips[4][2] = {{l, r}, {l + down, r + down}, {l, l + down}, {r, r + down}};
    const vec3 normals[4] = {vec3(0, 1, 0), vec3(0, -1, 0), -side[i], side[i]};
    for (int s = 0; s < 4; ++s)
      for (int k = 0; k < 2; ++k) {
        P.push_back(strips[s][k]);
        N.push_back(normals[s]);
        U.push_back(vec2(static_cast<float>(k), along));
      }
  }
  // A quad of strip s between vertex rows i and i+1, facing its normal.
  auto& top = mesh->submeshes[0];
  auto& rest = mesh->submeshes[1];
  top.resize((n - 1) * 6);
  rest.resize((n - 1) * 18);
  auto quad = [](uint32_t* out, size_t i, int s, bool flip) {
    const uint32_t a = static_cast<uint32_t>(i * 8 + s * 2), b = a + 1, c = a + 8, d = a + 9;
    const uint32_t q[2][6] = {{a, c, b, b, c, d}, {a, b, c, b, d, c}};
    std::copy(q[flip ? 1 : 0], q[flip ? 1 : 0] + 6, out);
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    quad(&top[i * 6], i, 0, false);
    quad(&rest[i * 18], i, 1, true);
    quad(&rest[i * 18 + 6], i, 2, true);
    quad(&rest[i * 18 + 12], i, 3, false);
  }
  // Winding: make every triangle face its stored normal whatever the path's turn.
  for (auto& sm : mesh->submeshes)
    for (size_t t = 0; t + 2 < sm.size(); t += 3) {
      const vec3 fn = glm::cross(P[sm[t + 1]] - P[sm[t]], P[sm[t + 2]] - P[sm[t]]);
      if (glm::dot(fn, N[sm[t]]) < 0) std::swap(sm[t + 1], sm[t + 2]);
    }
  mesh->MarkChanged();
  return mesh;
}

SplinePath* RoadMeshBuilder::Path() const {
  if (SplinePath* p = path.get()) return p;
  return gameObject() ? gameObject()->GetComponent<SplinePath>() : nullptr;
}

void RoadMeshBuilder::OnEnable() {
  if (SplinePath* p = Path()) Listen(p->pathUpdated, &RoadMeshBuilder::OnPathUpdated);
}

void RoadMeshBuilder::OnPathUpdated() {
  if (rebuildOnPathUpdate && holder_) BuildMeshNow();
}

void RoadMeshBuilder::Rebuild() {
  if (SplinePath* p = Path()) p->InitializeEditorData();
  BuildMeshNow();
}

void RoadMeshBuilder::BuildMeshNow() {
  SplinePath* p = Path();
  if (!p || !gameObject()) return;
  if (!holder_) {
    GameObject* h = p->gameObject()->AddChild(std::make_unique<GameObject>("Mesh Holder"));
    h->AddComponent<MeshFilter>();
    h->AddComponent<MeshRenderer>();
    holder_ = h;
  }
  GameObject* h = holder_.get();
  // The holder sits on the path object, so the path's local vertices are its mesh space.
  const uint64_t vertices = p->verticesId();
  if (!mesh_ || builtVertices_ != vertices || builtWidth_ != roadWidth || builtThickness_ != thickness ||
      builtClosed_ != p->closed) {
    mesh_ = MakeRoadMesh(p->localVertices(), p->closed, roadWidth, thickness);
    builtVertices_ = vertices;
    builtWidth_ = roadWidth;
    builtThickness_ = thickness;
    builtClosed_ = p->closed;
  }
  if (auto* f = h->GetComponent<MeshFilter>()) f->mesh = mesh_;
  if (auto* r = h->GetComponent<MeshRenderer>()) r->sharedMaterials = {roadMaterial, undersideMaterial};
}

void RoadMeshBuilder::Register(TypeRegistry& r) {
  r.Component<RoadMeshBuilder>("RoadMeshBuilder")
      .field("path", &RoadMeshBuilder::path)
      .field("roadWidth", &RoadMeshBuilder::roadWidth)
      .field("thickness", &RoadMeshBuilder::thickness)
      .field("roadMaterial", &RoadMeshBuilder::roadMaterial)
      .field("undersideMaterial", &RoadMeshBuilder::undersideMaterial)
      .field("rebuildOnPathUpdate", &RoadMeshBuilder::rebuildOnPathUpdate)
      .method("Rebuild", &RoadMeshBuilder::Rebuild)
      .method("BuildMeshNow", &RoadMeshBuilder::BuildMeshNow);
}

}  // namespace eng
