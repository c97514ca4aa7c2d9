#include "platform/spline/RoadMeshBuilder.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace eng {

namespace {

// Side direction (in the XZ plane) at vertex i, pointing to the path's right.
vec3 SideVector(const std::vector<vec3>& v, size_t i, bool wrap) {
  const size_t n = v.size();
  const vec3 a = i > 0 ? v[i - 1] : (wrap ? v[n - 2] : v[0]);
  const vec3 b = i + 1 < n ? v[i + 1] : (wrap ? v[1] : v[n - 1]);
  vec3 f = b - a;
  f.y = 0;
  if (glm::length(f) < 1e-9f) return vec3(1, 0, 0);
  f = glm::normalize(f);
  return vec3(-f.z, 0, f.x);  // up (+Y) cross forward... the right of f
}

}  // namespace

std::shared_ptr<Mesh> MakeRoadMesh(const std::vector<vec3>& v, bool closed, float width, float thickness) {
  return RoadMeshMaker(v, closed, width, thickness).Finish();
}

// Four strips of two vertices per path vertex: top, bottom, left, right.
// Each strip has its own vertices so that its faces stay flat shaded. The
// arrays are reserved at the start, grown by each step and written in
// place, and each triangle is wound as it is written.
RoadMeshMaker::RoadMeshMaker(std::vector<vec3> vertices, bool closed, float width, float thickness)
    : vertices_(std::move(vertices)),
      closed_(closed),
      width_(width),
      thickness_(thickness),
      mesh_(std::make_shared<Mesh>()) {
  mesh_->name = "Road Mesh";
  mesh_->submeshes.resize(2);
  const size_t n = vertices_.size();
  if (n < 2) {
    laid_ = n;  // no ribbon
    return;
  }
  mesh_->positions.reserve(n * 8);
  mesh_->normals.reserve(n * 8);
  mesh_->uvs.reserve(n * 8);
  mesh_->submeshes[0].reserve((n - 1) * 6);
  mesh_->submeshes[1].reserve((n - 1) * 18);
}

RoadMeshMaker::RoadMeshMaker(const SplinePath& path, float width, float thickness)
    : RoadMeshMaker(path.localVertices(), path.closed, width, thickness) {
  verticesId_ = path.verticesId();
}

bool RoadMeshMaker::Step(size_t count) {
  const std::vector<vec3>& v = vertices_;
  const size_t n = v.size();
  const bool wrap = closed_ && n > 2;
  const float h = width_ * 0.5f;
  const vec3 up(0, 1, 0), under(0, -1, 0), down(0, -thickness_, 0);
  const size_t end = std::min(n, laid_ + count);
  if (end == laid_) return done();
  mesh_->positions.resize(end * 8);
  mesh_->normals.resize(end * 8);
  mesh_->uvs.resize(end * 8);
  mesh_->submeshes[0].resize((end - 1) * 6);
  mesh_->submeshes[1].resize((end - 1) * 18);
  vec3* const P = mesh_->positions.data();
  vec3* const N = mesh_->normals.data();
  vec2* const U = mesh_->uvs.data();
  // A triangle facing its first vertex's normal whatever the path's turn,
  // and a quad of strip s between vertex rows i and i+1.
  const auto tri = [P, N](uint32_t* out, uint32_t a, uint32_t b, uint32_t c) {
    const bool back = glm::dot(glm::cross(P[b] - P[a], P[c] - P[a]), N[a]) < 0;
    out[0] = a;
    out[1] = back ? c : b;
    out[2] = back ? b : c;
  };
  const auto quad = [&tri](uint32_t* out, size_t i, int s, bool flip) {
    const uint32_t a = static_cast<uint32_t>(i * 8 + s * 2), b = a + 1, c = a + 8, d = a + 9;
    if (flip) {
      tri(out, a, b, c);
      tri(out + 3, b, d, c);
    } else {
      tri(out, a, c, b);
      tri(out + 3, b, c, d);
    }
  };
  for (; laid_ < end; ++laid_) {
    const size_t i = laid_;
    if (i > 0) along_ += glm::length(v[i] - v[i - 1]);
    const vec3 side = SideVector(v, i, wrap);
    const vec3 l = v[i] - side * h, r = v[i] + side * h, ld = l + down, rd = r + down;
    // Element by element: a row staged in a local array and copied costs
    // more than the writes themselves.
    vec3* p = P + i * 8;
    p[0] = l;
    p[1] = r;
    p[2] = ld;
    p[3] = rd;
    p[4] = l;
    p[5] = ld;
    p[6] = r;
    p[7] = rd;
    vec3* nm = N + i * 8;
    nm[0] = nm[1] = up;
    nm[2] = nm[3] = under;
    nm[4] = nm[5] = -side;
    nm[6] = nm[7] = side;
    vec2* uv = U + i * 8;
    for (int k = 0; k < 8; k += 2) {
      uv[k] = vec2(0, along_);
      uv[k + 1] = vec2(1, along_);
    }
    // The quads between the row before and this one.
    if (i == 0) continue;
    uint32_t* top = mesh_->submeshes[0].data() + (i - 1) * 6;
    uint32_t* rest = mesh_->submeshes[1].data() + (i - 1) * 18;
    quad(top, i - 1, 0, false);
    quad(rest, i - 1, 1, true);
    quad(rest + 6, i - 1, 2, true);
    quad(rest + 12, i - 1, 3, false);
  }
  return done();
}

std::shared_ptr<Mesh> RoadMeshMaker::Finish() {
  if (!finished_) {
    finished_ = true;
    Step(vertices_.size());
    if (vertices_.size() >= 2) mesh_->MarkChanged();
  }
  return mesh_;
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

void RoadMeshBuilder::Adopt(RoadMeshMaker& made) {
  mesh_ = made.Finish();
  builtVertices_ = made.verticesId();
  builtWidth_ = made.width();
  builtThickness_ = made.thickness();
  builtClosed_ = made.closed();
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
