#include "drawing/BatterFill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "drawing/SplineRiderControll.h"

using eng::vec3;

namespace {
// A disc's centre stays this many diameters inside the edge; the line's own
// batter covers the rest of the edge.
constexpr float kEdgeKeep = 0.4f;
}  // namespace

void BatterFill::Start() {
  auto* rider = gameObject()->GetComponentInParent<SplineRiderControll>();
  eng::SplinePath* path = rider ? rider->CurrentPath() : nullptr;
  active_ = path && rider->IsFillLine(rider->splineCounter) && path->vertexCount() > 0;
  if (!active_) return;
  vec3 sum(0.0f);
  for (int i = 0; i < path->vertexCount(); ++i) sum += path->GetVertex(i);
  centre_ = sum / static_cast<float>(path->vertexCount());
  outline_.clear();
  for (int i = 0; i < path->vertexCount(); ++i)
    outline_.emplace_back(path->GetVertex(i).x, path->GetVertex(i).z);
  BuildGrid();
}

int BatterFill::Column(float x) const {
  return std::clamp(static_cast<int>(std::floor((x - gridMin_.x) / cell_)), 0, columns_ - 1);
}
int BatterFill::Row(float y) const {
  return std::clamp(static_cast<int>(std::floor((y - gridMin_.y) / cell_)), 0, rows_ - 1);
}

void BatterFill::BuildGrid() {
  gridMin_ = gridMax_ = outline_.front();
  for (const eng::vec2& v : outline_) {
    gridMin_ = glm::min(gridMin_, v);
    gridMax_ = glm::max(gridMax_, v);
  }
  const eng::vec2 span = gridMax_ - gridMin_;
  cell_ = std::max({fillSize * kEdgeKeep, span.x / 128, span.y / 128, 1e-3f});
  columns_ = static_cast<int>(span.x / cell_) + 1;
  rows_ = static_cast<int>(span.y / cell_) + 1;
  // Edge i runs from vertex i - 1 (the last, for the first) to vertex i.
  cellEdges_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), {});
  rowEdges_.assign(static_cast<size_t>(rows_), {});
  const size_t n = outline_.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const eng::vec2 lo = glm::min(outline_[i], outline_[j]), hi = glm::max(outline_[i], outline_[j]);
    for (int r = Row(lo.y); r <= Row(hi.y); ++r) {
      rowEdges_[static_cast<size_t>(r)].push_back(static_cast<uint32_t>(i));
      for (int c = Column(lo.x); c <= Column(hi.x); ++c)
        cellEdges_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)].push_back(
            static_cast<uint32_t>(i));
    }
  }
}

// Even-odd rule on the line's own vertices (the last joins the first).
bool BatterFill::Inside(const eng::vec2& q) const {
  // Only an edge whose heights span q's can cross the ray from q; they are
  // all listed in q's row, and there are none above or below the outline.
  if (q.y < gridMin_.y || q.y > gridMax_.y) return false;
  const size_t n = outline_.size();
  const size_t row = static_cast<size_t>(Row(q.y));
  bool in = false;
  for (const uint32_t i : rowEdges_[row]) {
    const size_t j = i == 0 ? n - 1 : i - 1;
    const eng::vec2 a = outline_[i], b = outline_[j];
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

float BatterFill::EdgeDistance(const eng::vec2& q) const {
  // The nearest by squared distance, one root at the end: the same number.
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0, j = outline_.size() - 1; i < outline_.size(); j = i++) {
    const eng::vec2 a = outline_[j], ab = outline_[i] - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const eng::vec2 d = a + ab * t - q;
    best = std::min(best, glm::dot(d, d));
  }
  return best == std::numeric_limits<float>::max() ? best : std::sqrt(best);
}

bool BatterFill::NearEdge(const eng::vec2& q, float limit) const {
  // Worked out as EdgeDistance does, for the edges in the cells round q
  // (the box a little wider than `limit`, against rounding).
  const float reach = limit + 1e-3f;
  const int c0 = Column(q.x - reach), c1 = Column(q.x + reach);
  for (int r = Row(q.y - reach), r1 = Row(q.y + reach); r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const size_t at = static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c);
      for (const uint32_t i : cellEdges_[at]) {
        const size_t j = i == 0 ? outline_.size() - 1 : i - 1;
        const eng::vec2 a = outline_[j], ab = outline_[i] - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const eng::vec2 d = a + ab * t - q;
        if (std::sqrt(glm::dot(d, d)) < limit) return true;
      }
    }
  return false;
}

void BatterFill::LateUpdate() {
  auto* ps = active_ ? GetComponent<eng::ParticleSystem>() : nullptr;
  if (!ps || !ps->isEmitting()) {
    hasLast_ = false;
    return;
  }
  const vec3 here = transform().position();
  if (!hasLast_) {
    last_ = here;
    hasLast_ = true;
    Fan(*ps, here, fanStep);
    return;
  }
  const float moved = glm::distance(here, last_);
  if (moved < fanStep) return;
  const int n = static_cast<int>(moved / fanStep);
  for (int i = 1; i <= n; ++i)
    Fan(*ps, glm::mix(last_, here, static_cast<float>(i) / static_cast<float>(n)), moved / n);
  last_ = here;
}

void BatterFill::Fan(eng::ParticleSystem& ps, const vec3& to, float step) {
  const vec3 ray(to.x - centre_.x, 0, to.z - centre_.z);
  const float length = glm::length(ray) - fillSize * 0.5f;
  const float spacing = fillSize * 0.45f;
  const auto& particles = std::as_const(ps).particles();
  const size_t cap = static_cast<size_t>(std::max(0, ps.maxParticles));
  ++fans_;
  const auto emit = [&](const vec3& at, float size) {
    eng::Particle p;
    p.position = at;
    p.startColor = ps.startColor;
    p.startSize = size;
    p.startLifetime = p.remainingLifetime = ps.startLifetime;
    ps.Append(p);
  };
  // The centre once, sized to stay inside a shape narrower than a disc (an
  // eye): the rays of such a shape are too short to reach it.
  const eng::vec2 c2(centre_.x, centre_.z);
  if (!centreDone_ && particles.size() < cap && Inside(c2)) {
    emit(vec3(centre_.x, to.y, centre_.z), std::min(fillSize, 2 * EdgeDistance(c2) + fillSize * 0.25f));
    centreDone_ = true;
  }
  for (float r = spacing; r <= length && particles.size() < cap; r += spacing) {
    // Fans crowd together towards the centre: keep only every k-th there.
    const float arc = length > 0 ? step * r / length : 0;
    const int every = arc > 0 ? std::max(1, static_cast<int>(spacing / arc)) : 1 << 20;
    if (fans_ % every != 0) continue;
    const vec3 dir = glm::length(ray) > 0 ? ray / glm::length(ray) : vec3(0.0f);
    const vec3 at = vec3(centre_.x, to.y, centre_.z) + dir * r;
    // A ray of a curved shape (a banana) crosses the hollow outside it:
    // batter only where the shape is, and not across its edge.
    const eng::vec2 a2(at.x, at.z);
    if (!Inside(a2) || NearEdge(a2, fillSize * kEdgeKeep)) continue;
    emit(at, fillSize);
  }
}

void BatterFill::Register(eng::TypeRegistry& r) {
  r.Component<BatterFill>("BatterFill")
      .field("fillSize", &BatterFill::fillSize)
      .field("fanStep", &BatterFill::fanStep);
}
