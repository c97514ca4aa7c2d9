#include "drawing/DrawingModel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

using eng::Color;
using eng::Material;
using eng::Mesh;
using eng::vec2;
using eng::vec3;

namespace {

constexpr float kPi = 3.14159265358979f;
const vec3 kUp(0, 1, 0);

// Every triangle of `mesh` made to face the mean normal of its corners.
void FixWinding(Mesh& mesh) {
  auto& P = mesh.positions;
  auto& N = mesh.normals;
  for (auto& sm : mesh.submeshes)
    for (size_t t = 0; t + 2 < sm.size(); t += 3) {
      const vec3 fn = glm::cross(P[sm[t + 1]] - P[sm[t]], P[sm[t + 2]] - P[sm[t]]);
      if (glm::dot(fn, N[sm[t]] + N[sm[t + 1]] + N[sm[t + 2]]) < 0) std::swap(sm[t + 1], sm[t + 2]);
    }
}

// A grid of rows x cols vertices (row-major from `first`) as quads.
void Grid(std::vector<uint32_t>& out, uint32_t first, int rows, int cols) {
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      const uint32_t a = first + r * cols + c, b = a + 1, d = a + cols, e = d + 1;
      out.insert(out.end(), {a, d, b, b, d, e});
    }
}

vec3 Flat(const vec3& v) { return vec3(v.x, 0, v.z); }

float Cross2(const vec2& a, const vec2& b) { return a.x * b.y - a.y * b.x; }

// Proper crossings between edges that do not share a corner.
// Every pair of edges is tested, with the sums of the plain test (so the same
// outlines fall back to a fan): for each edge, the side of every later corner
// is worked out in runs of eight (each corner once, as the far end of one edge
// is the near end of the next), and only a run in which the side changes
// sign is looked at edge by edge. The answer is the same whichever pair is
// found first.
bool CrossesItself(const std::vector<vec2>& poly) {
  const size_t n = poly.size();
  if (n < 4) return false;  // three edges all touch each other
  constexpr size_t kRun = 8;
  // The corners as rows of x and y, poly[0] again after the last (the far
  // end of the closing edge), with room for a run past the end.
  std::vector<float> xs(n + 1 + kRun, 0.0f), ys(n + 1 + kRun, 0.0f), side(n + 1 + 2 * kRun, 0.0f);
  for (size_t k = 0; k <= n; ++k) {
    xs[k] = poly[k < n ? k : 0].x;
    ys[k] = poly[k < n ? k : 0].y;
  }
  auto opposite = [](float x, float y) -> bool { return ((x > 0) & (y < 0)) | ((x < 0) & (y > 0)); };
  for (size_t i = 0; i < n; ++i) {
    const vec2 a = poly[i], b = poly[i + 1 < n ? i + 1 : 0];
    const vec2 ab = b - a;
    // Edges i + 2 up to `end`; the closing edge touches edge 0.
    const size_t end = i == 0 ? n - 1 : n;
    if (i + 2 >= end) continue;
    for (size_t k0 = i + 2; k0 <= end; k0 += kRun)
      for (size_t t = 0; t < kRun; ++t) side[k0 + t] = ab.x * (ys[k0 + t] - a.y) - ab.y * (xs[k0 + t] - a.x);
    // Past the last corner no edge starts: a zero side never straddles.
    std::fill(side.begin() + static_cast<std::ptrdiff_t>(end + 1),
              side.begin() + static_cast<std::ptrdiff_t>(end + 1 + kRun), 0.0f);
    for (size_t j0 = i + 2; j0 < end; j0 += kRun) {
      // Straddles as whole-number masks, so that a run is tested in one go.
      int straddles[kRun];
      for (size_t t = 0; t < kRun; ++t) {
        const float x = side[j0 + t], y = side[j0 + t + 1];
        straddles[t] = ((x > 0) & (y < 0)) | ((x < 0) & (y > 0));
      }
      int any = 0;
      for (int s : straddles) any |= s;
      if (!any) continue;
      for (size_t j = j0; j < std::min(j0 + kRun, end); ++j) {
        if (!opposite(side[j], side[j + 1])) continue;
        const vec2 c = poly[j], d = poly[j + 1 < n ? j + 1 : 0], cd = d - c;
        if (opposite(Cross2(cd, a - c), Cross2(cd, b - c))) return true;
      }
    }
  }
  return false;
}

bool InTriangle(const vec2& p, const vec2& a, const vec2& b, const vec2& c) {
  return Cross2(b - a, p - a) >= 0 && Cross2(c - b, p - b) >= 0 && Cross2(a - c, p - c) >= 0;
}

std::shared_ptr<Material> PlainBatter() {
  static std::shared_ptr<Material> m = [] {
    auto mat = std::make_shared<Material>();
    mat->name = "Batter";
    mat->color = Color(0xF2 / 255.0f, 0xC4 / 255.0f, 0x6D / 255.0f);
    return mat;
  }();
  return m;
}

// The parts named `ids` as one part with a slot each, at the first one's place.
void MergeParts(std::vector<ModelPart>& parts, const std::vector<std::string>& ids) {
  auto find = [&](const std::string& id) {
    return std::find_if(parts.begin(), parts.end(), [&](const ModelPart& p) { return p.name == id; });
  };
  if (ids.size() < 2 || find(ids[0]) == parts.end()) return;
  auto merged = std::make_shared<Mesh>(*find(ids[0])->mesh);
  merged->gpuId = 0;
  merged->gpuVersion = 0;
  for (size_t i = 1; i < ids.size(); ++i) {
    const auto at = find(ids[i]);
    if (at == parts.end()) continue;
    const Mesh& m = *at->mesh;
    const uint32_t first = static_cast<uint32_t>(merged->positions.size());
    // Ribbons carry no texture coordinates, fills do: pad whichever is short.
    if (!m.uvs.empty() || !merged->uvs.empty()) {
      merged->uvs.resize(first, vec2(0));
      merged->uvs.insert(merged->uvs.end(), m.uvs.begin(), m.uvs.end());
      merged->uvs.resize(first + m.positions.size(), vec2(0));
    }
    merged->positions.insert(merged->positions.end(), m.positions.begin(), m.positions.end());
    merged->normals.insert(merged->normals.end(), m.normals.begin(), m.normals.end());
    for (const auto& sm : m.submeshes) {
      auto& out = merged->submeshes.emplace_back();
      for (uint32_t v : sm) out.push_back(first + v);
    }
    find(ids[0])->moreSlots.push_back(at->material);
    parts.erase(at);
  }
  merged->MarkChanged();
  find(ids[0])->mesh = std::move(merged);
}

// contentDir/modelparts.json: drawing name -> lists of line ids. Problems
// name the file and the JSON path; a drawing's bad entry is left out.
std::map<std::string, std::vector<std::vector<std::string>>> LoadSharedParts(
    const std::string& contentDir, const std::vector<eng::Drawing>& drawings,
    std::vector<std::string>& errors) {
  std::map<std::string, std::vector<std::vector<std::string>>> out;
  const std::filesystem::path path = std::filesystem::path(contentDir) / "modelparts.json";
  if (!std::filesystem::exists(path)) return out;
  const std::string file = "modelparts.json";
  std::ifstream in(path);
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    errors.push_back(file + ": /: not a JSON object of drawing names");
    return out;
  }
  for (const auto& [name, lists] : doc.items()) {
    const std::string at = "/" + name;
    const auto d = std::find_if(drawings.begin(), drawings.end(),
                                [&key = name](const eng::Drawing& x) { return x.name == key; });
    if (d == drawings.end()) {
      errors.push_back(file + ": " + at + ": no drawing '" + name + "'");
      continue;
    }
    if (!lists.is_array()) {
      errors.push_back(file + ": " + at + ": expected an array of line lists");
      continue;
    }
    std::vector<std::string> used;
    for (size_t i = 0; i < lists.size(); ++i) {
      const auto& ids = lists[i];
      const std::string ai = at + "/" + std::to_string(i);
      if (!ids.is_array() || ids.size() < 2) {
        errors.push_back(file + ": " + ai + ": expected two or more line ids");
        continue;
      }
      std::vector<std::string> part;
      for (size_t j = 0; j < ids.size(); ++j) {
        const std::string aj = ai + "/" + std::to_string(j);
        const std::string id = ids[j].is_string() ? ids[j].get<std::string>() : std::string();
        if (std::none_of(d->lines.begin(), d->lines.end(),
                         [&](const eng::DrawingLine& l) { return l.id == id; }))
          errors.push_back(file + ": " + aj + ": no line '" + id + "' in " +
                           std::filesystem::path(d->file).filename().string());
        else if (std::find(used.begin(), used.end(), id) != used.end())
          errors.push_back(file + ": " + aj + ": line '" + id + "' is in a shared part already");
        else {
          used.push_back(id);
          part.push_back(id);
        }
      }
      if (part.size() == ids.size()) out[name].push_back(std::move(part));
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<Mesh> MakeBatterRibbon(const std::vector<vec3>& v, bool closed, float width, float height,
                                       float base) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Batter Ribbon";
  mesh->submeshes.resize(1);
  const int n = static_cast<int>(v.size());
  if (n < 2) return mesh;
  const float a = width / 2, b = height;
  constexpr int K = 6;             // profile steps across the ribbon
  constexpr int J = 8, H = K / 2;  // a cap's steps around the end, and across its half profile
  auto& P = mesh->positions;
  auto& N = mesh->normals;
  P.reserve(static_cast<size_t>(n * (K + 1) + (closed ? 0 : 2 * (J + 1) * (H + 1))));
  N.reserve(P.capacity());
  mesh->submeshes[0].reserve(static_cast<size_t>(6 * (n - 1) * K + (closed ? 0 : 2 * 6 * J * H)));
  std::vector<vec3> fwd(n), side(n);
  for (int i = 0; i < n; ++i) {
    const vec3 p = Flat(i > 0 ? v[i - 1] : (closed && n > 2 ? v[n - 2] : v[0]));
    const vec3 q = Flat(i + 1 < n ? v[i + 1] : (closed && n > 2 ? v[1] : v[n - 1]));
    vec3 f = q - p;
    f = glm::length(f) > 1e-9f ? glm::normalize(f) : (i > 0 ? fwd[i - 1] : vec3(0, 0, 1));
    fwd[i] = f;
    side[i] = vec3(-f.z, 0, f.x);
  }
  for (int i = 0; i < n; ++i)
    for (int k = 0; k <= K; ++k) {
      const float s = -1 + 2.0f * k / K, up = std::sqrt(std::max(0.0f, 1 - s * s));
      P.push_back(vec3(v[i].x, base, v[i].z) + side[i] * (s * a) + kUp * (b * up));
      N.push_back(glm::normalize(side[i] * (s / a) + kUp * (up / b + 1e-3f)));
    }
  Grid(mesh->submeshes[0], 0, n, K + 1);
  if (!closed) {
    // Round caps: the half profile swept half a turn around each end.
    for (int end = 0; end < 2; ++end) {
      const int i = end == 0 ? 0 : n - 1;
      const vec3 out = end == 0 ? -fwd[i] : fwd[i];
      const vec3 c(v[i].x, base, v[i].z);
      const uint32_t first = static_cast<uint32_t>(P.size());
      for (int j = 0; j <= J; ++j) {
        const float th = kPi * j / J;
        const vec3 dir = side[i] * std::cos(th) + out * std::sin(th);
        for (int k = 0; k <= H; ++k) {
          const float s = 1.0f - static_cast<float>(k) / H, up = std::sqrt(std::max(0.0f, 1 - s * s));
          P.push_back(c + dir * (s * a) + kUp * (b * up));
          N.push_back(glm::normalize(dir * (s / a) + kUp * (up / b + 1e-3f)));
        }
      }
      Grid(mesh->submeshes[0], first, J + 1, H + 1);
    }
  }
  FixWinding(*mesh);
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> MakeFillShape(const std::vector<vec3>& v, float base, float thickness,
                                    bool* triangulated) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Batter Fill";
  mesh->submeshes.resize(1);
  if (triangulated) *triangulated = true;
  std::vector<vec2> poly;
  for (const vec3& p : v) {
    const vec2 q(p.x, p.z);
    if (poly.empty() || glm::length(q - poly.back()) > 1e-4f) poly.push_back(q);
  }
  while (poly.size() > 1 && glm::length(poly.front() - poly.back()) <= 1e-4f) poly.pop_back();
  const int n = static_cast<int>(poly.size());
  if (n < 3) return mesh;
  float area = 0;
  for (int i = 0; i < n; ++i) area += Cross2(poly[i], poly[(i + 1) % n]);
  if (area < 0) std::reverse(poly.begin(), poly.end());

  auto& P = mesh->positions;
  auto& N = mesh->normals;
  auto& U = mesh->uvs;
  auto& T = mesh->submeshes[0];
  // The top's corners, a fan's centre, and four corners for each edge of the rim.
  P.reserve(static_cast<size_t>(5 * n + 1));
  N.reserve(P.capacity());
  U.reserve(P.capacity());
  T.reserve(static_cast<size_t>(3 * n + 6 * n));
  const float top = base + thickness;
  for (const vec2& q : poly) {
    P.push_back(vec3(q.x, top, q.y));
    N.push_back(kUp);
    U.push_back(q);
  }
  // Ear clipping; a self-crossing outline (or one clipping cannot finish) is
  // filled as a fan from its centre instead.
  std::vector<int> idx(n);
  for (int i = 0; i < n; ++i) idx[i] = i;
  // Each corner's last ear test, kept while its two neighbours stay: clipping
  // only takes corners away, so an ear stays an ear, and a corner stays
  // blocked while the corner found inside its triangle remains. Each pass
  // then takes the first ear from the start as the full test would, without
  // testing every corner against every other again.
  constexpr int kEar = -1, kReflex = -2;
  struct EarTest {
    int prev = -1, next = -1;
    int blocker = kEar;  // kEar, kReflex or the corner inside
  };
  std::vector<EarTest> ears(static_cast<size_t>(n));
  std::vector<char> gone(static_cast<size_t>(n), 0);
  auto isEar = [&](int ia, int ib, int ic) {
    EarTest& e = ears[static_cast<size_t>(ib)];
    if (e.prev == ia && e.next == ic && (e.blocker < 0 || !gone[static_cast<size_t>(e.blocker)]))
      return e.blocker == kEar;
    e.prev = ia;
    e.next = ic;
    const vec2 &pa = poly[ia], &pb = poly[ib], &pc = poly[ic];
    if (Cross2(pb - pa, pc - pb) <= 1e-9f) {
      e.blocker = kReflex;
      return false;
    }
    e.blocker = kEar;
    for (const int ij : idx) {
      if (ij == ia || ij == ib || ij == ic) continue;
      // A corner at the same place as one of the triangle's does not block
      // it; asked only of the few corners inside, as most are not.
      const vec2& q = poly[ij];
      if (InTriangle(q, pa, pb, pc) && q != pa && q != pb && q != pc) {
        e.blocker = ij;
        break;
      }
    }
    return e.blocker == kEar;
  };
  bool ok = !CrossesItself(poly);
  while (ok && idx.size() > 3) {
    const int m = static_cast<int>(idx.size());
    bool clipped = false;
    for (int i = 0; i < m && !clipped; ++i) {
      const int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
      if (!isEar(ia, ib, ic)) continue;
      T.insert(T.end(), {static_cast<uint32_t>(ia), static_cast<uint32_t>(ib), static_cast<uint32_t>(ic)});
      idx.erase(idx.begin() + i);
      gone[static_cast<size_t>(ib)] = 1;
      clipped = true;
    }
    // No ear left: a vertex on a straight run between its neighbours can go
    // without a triangle (which ones remain depends on where clipping began).
    for (int i = 0; i < m && !clipped; ++i) {
      const vec2 &pa = poly[idx[(i + m - 1) % m]], &pb = poly[idx[i]], &pc = poly[idx[(i + 1) % m]];
      if (std::abs(Cross2(pb - pa, pc - pb)) <= 1e-9f && glm::dot(pb - pa, pc - pb) >= 0) {
        gone[static_cast<size_t>(idx[i])] = 1;
        idx.erase(idx.begin() + i);
        clipped = true;
      }
    }
    ok = clipped;
  }
  if (ok) {
    T.insert(T.end(),
             {static_cast<uint32_t>(idx[0]), static_cast<uint32_t>(idx[1]), static_cast<uint32_t>(idx[2])});
  } else {
    if (triangulated) *triangulated = false;
    T.clear();
    vec2 c(0);
    for (const vec2& q : poly) c += q;
    c /= static_cast<float>(n);
    const uint32_t ci = static_cast<uint32_t>(P.size());
    P.push_back(vec3(c.x, top, c.y));
    N.push_back(kUp);
    U.push_back(c);
    for (int i = 0; i < n; ++i)
      T.insert(T.end(), {ci, static_cast<uint32_t>(i), static_cast<uint32_t>((i + 1) % n)});
  }
  // The slab's rim.
  for (int i = 0; i < n; ++i) {
    const vec2 a = poly[i], b = poly[(i + 1) % n];
    const vec2 d = b - a;
    if (glm::length(d) < 1e-9f) continue;
    const vec3 out = glm::normalize(vec3(d.y, 0, -d.x));
    const uint32_t f = static_cast<uint32_t>(P.size());
    for (const vec3& p :
         {vec3(a.x, top, a.y), vec3(b.x, top, b.y), vec3(a.x, base, a.y), vec3(b.x, base, b.y)}) {
      P.push_back(p);
      N.push_back(out);
      U.push_back(vec2(p.x, p.z));
    }
    T.insert(T.end(), {f, f + 2, f + 1, f + 1, f + 2, f + 3});
  }
  FixWinding(*mesh);
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> MakePancakeDisc(float radius, float thickness, int segments) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Pancake";
  mesh->submeshes.resize(1);
  const int S = std::max(3, segments);
  auto& P = mesh->positions;
  auto& N = mesh->normals;
  auto& T = mesh->submeshes[0];
  for (int face = 0; face < 2; ++face) {
    const float y = face == 0 ? 0.0f : -thickness;
    const vec3 n = face == 0 ? kUp : -kUp;
    const uint32_t c = static_cast<uint32_t>(P.size());
    P.push_back(vec3(0, y, 0));
    N.push_back(n);
    for (int i = 0; i < S; ++i) {
      const float a = 2 * kPi * i / S;
      P.push_back(vec3(std::cos(a) * radius, y, std::sin(a) * radius));
      N.push_back(n);
    }
    for (int i = 0; i < S; ++i) T.insert(T.end(), {c, c + 1 + i, c + 1 + (i + 1) % S});
  }
  const uint32_t f = static_cast<uint32_t>(P.size());
  for (int i = 0; i <= S; ++i) {
    const float a = 2 * kPi * i / S;
    const vec3 o(std::cos(a), 0, std::sin(a));
    P.push_back(o * radius);
    N.push_back(o);
    P.push_back(o * radius - kUp * thickness);
    N.push_back(o);
  }
  Grid(T, f, S + 1, 2);
  FixWinding(*mesh);
  mesh->MarkChanged();
  return mesh;
}

std::vector<ModelPart> BuildModelParts(const eng::Drawing& d, const ModelOptions& o) {
  std::vector<ModelPart> parts;
  parts.push_back({kBasePartName,
                   MakePancakeDisc(o.baseRadius, o.baseThickness),
                   o.baseMaterial ? o.baseMaterial : PlainBatter(),
                   {}});
  for (size_t k = 0; k < d.lines.size(); ++k) {
    const eng::DrawingLine& l = d.lines[k];
    const float base = o.layerStep * static_cast<float>(k + 1);
    std::shared_ptr<Mesh> mesh;
    if (l.isFill() && l.closed) {
      bool ok = true;
      mesh = MakeFillShape(eng::SampleBezier(l.bezierPoints, 0.06f), base, o.fillThickness, &ok);
      if (!ok)
        eng::Log::Warning(d.file + ": path '" + l.id + "': the fill outline crosses itself; filled as a fan");
    } else {
      const float w = l.isFill() ? o.openFillWidth : o.ribbonWidth;
      mesh = MakeBatterRibbon(eng::SampleBezier(l.bezierPoints, 0.04f), l.closed, w, o.ribbonHeight, base);
    }
    mesh->name = d.name + "/" + l.id;
    parts.push_back({l.id, std::move(mesh), l.material, {}});
  }
  for (const auto& ids : o.sharedParts) MergeParts(parts, ids);
  return parts;
}

namespace {

// The parts are built when the model is first needed: most runs show a
// few of the drawings, and a content check none.
class ModelTemplate final : public eng::Template {
 public:
  ModelTemplate(std::shared_ptr<const eng::Drawing> d, const ModelOptions& o,
                std::function<void(eng::GameObject&)> modelRoot)
      : name_(d->name), drawing_(std::move(d)), options_(o), modelRoot_(std::move(modelRoot)) {}
  const std::string& name() const override { return name_; }
  std::unique_ptr<eng::GameObject> Build() const override {
    if (drawing_) {
      parts_ = BuildModelParts(*drawing_, options_);
      drawing_.reset();
    }
    auto root = std::make_unique<eng::GameObject>(name_);
    root->Reserve(parts_.size(), 0);
    for (const ModelPart& part : parts_) {
      eng::GameObject* g = root->AddChild(std::make_unique<eng::GameObject>(part.name));
      g->Reserve(0, 2);
      g->AddComponent<eng::MeshFilter>()->mesh = part.mesh;
      auto& slots = g->AddComponent<eng::MeshRenderer>()->sharedMaterials;
      slots = {part.material};
      slots.insert(slots.end(), part.moreSlots.begin(), part.moreSlots.end());
    }
    if (modelRoot_) modelRoot_(*root);
    return root;
  }

 private:
  std::string name_;
  mutable std::shared_ptr<const eng::Drawing> drawing_;  // until the parts are built
  ModelOptions options_;
  mutable std::vector<ModelPart> parts_;
  std::function<void(eng::GameObject&)> modelRoot_;
};

}  // namespace

std::shared_ptr<eng::Template> MakeModelTemplate(std::shared_ptr<const eng::Drawing> drawing,
                                                 const ModelOptions& options,
                                                 std::function<void(eng::GameObject& root)> modelRoot) {
  return std::make_shared<ModelTemplate>(std::move(drawing), options, std::move(modelRoot));
}

namespace {
// The import's options but for the materials.
eng::DrawingImportOptions ImportOptions(float radius) {
  eng::DrawingImportOptions o;
  o.reservedIds = {kBasePartName};
  o.radius = radius;
  return o;
}
}  // namespace

std::shared_ptr<eng::DrawingPreparse> PreparseDrawingTemplates(const std::string& contentDir, float radius) {
  eng::DrawingImportOptions o = ImportOptions(radius);
  std::vector<std::string> ignored;
  if (!eng::LoadPalette(contentDir + "/palette.json", o.palette, ignored)) return nullptr;
  return eng::PreparseDrawings(contentDir + "/drawings", std::move(o));
}

std::vector<DrawingTemplateSet> LoadDrawingTemplates(const std::string& contentDir,
                                                     const eng::MaterialLookup& materials,
                                                     const DrawingHooks& hooks,
                                                     std::vector<std::string>& errors, float radius,
                                                     eng::DrawingPreparse* ahead) {
  eng::DrawingImportOptions o = ImportOptions(radius);
  o.materials = materials;
  if (!eng::LoadPalette(contentDir + "/palette.json", o.palette, errors)) return {};
  ModelOptions m;
  if (materials) m.baseMaterial = materials("Batter");
  std::vector<DrawingTemplateSet> out;
  std::vector<eng::Drawing> drawings = eng::ImportDrawings(contentDir + "/drawings", o, errors, ahead);
  const auto shared = LoadSharedParts(contentDir, drawings, errors);
  for (eng::Drawing& d : drawings) {
    ModelOptions mine = m;
    if (const auto it = shared.find(d.name); it != shared.end()) mine.sharedParts = it->second;
    DrawingTemplateSet s;
    s.drawing = std::make_shared<const eng::Drawing>(std::move(d));
    s.spline = eng::MakeSplineTemplate(s.drawing, hooks.spline);
    s.model = MakeModelTemplate(s.drawing, mine, hooks.modelRoot);
    out.push_back(std::move(s));
  }
  return out;
}
