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

// Squared distance from q to the segment from a to b.
float SegmentDistanceSq(const eng::vec2& q, const eng::vec2& a, const eng::vec2& b) {
  const eng::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const eng::vec2 d = a + ab * t - q;
  return glm::dot(d, d);
}
}  // namespace

// ---- The outline ----

FillOutline::FillOutline(std::vector<eng::vec2> points, float minCell) : points_(std::move(points)) {
  min_ = max_ = points_.front();
  for (const eng::vec2& v : points_) {
    min_ = glm::min(min_, v);
    max_ = glm::max(max_, v);
  }
  const eng::vec2 span = max_ - min_;
  cell_ = std::max({minCell, span.x / 128, span.y / 128, 1e-3f});
  columns_ = static_cast<int>(span.x / cell_) + 1;
  rows_ = static_cast<int>(span.y / cell_) + 1;
  // Each edge's box of cells, worked out once for both passes below. Edge
  // i runs from point i - 1 (the last, for the first) to point i.
  struct Box {
    int c0, c1, r0, r1;
  };
  const size_t n = points_.size();
  std::vector<Box> boxes(n);
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const eng::vec2 lo = glm::min(points_[i], points_[j]), hi = glm::max(points_[i], points_[j]);
    boxes[i] = {Column(lo.x), Column(hi.x), Row(lo.y), Row(hi.y)};
  }
  // Counted, summed to where each list ends, then filled from the ends
  // down, which leaves each start where its list begins.
  const size_t columns = static_cast<size_t>(columns_);
  cellStart_.assign(columns * static_cast<size_t>(rows_) + 1, 0);
  rowStart_.assign(static_cast<size_t>(rows_) + 1, 0);
  for (const Box& b : boxes)
    for (int r = b.r0; r <= b.r1; ++r) {
      ++rowStart_[static_cast<size_t>(r)];
      for (int c = b.c0; c <= b.c1; ++c)
        ++cellStart_[static_cast<size_t>(r) * columns + static_cast<size_t>(c)];
    }
  for (size_t k = 1; k < cellStart_.size(); ++k) cellStart_[k] += cellStart_[k - 1];
  for (size_t k = 1; k < rowStart_.size(); ++k) rowStart_[k] += rowStart_[k - 1];
  cellEdges_.resize(cellStart_.back());
  rowEdges_.resize(rowStart_.back());
  for (uint32_t i = 0; i < n; ++i) {
    const Box& b = boxes[i];
    for (int r = b.r0; r <= b.r1; ++r) {
      rowEdges_[--rowStart_[static_cast<size_t>(r)]] = i;
      for (int c = b.c0; c <= b.c1; ++c)
        cellEdges_[--cellStart_[static_cast<size_t>(r) * columns + static_cast<size_t>(c)]] = i;
    }
  }
}

namespace {
// The cell at `t` cells from the grid's low edge, of `count`. Any rule
// that never maps a larger t to a lower cell serves; clamped before the
// cast, which then rounds down (and a NaN goes to the first).
int CellAt(float t, int count) {
  return t > 0 ? static_cast<int>(std::min(t, static_cast<float>(count - 1))) : 0;
}
}  // namespace

int FillOutline::Column(float x) const { return CellAt((x - min_.x) / cell_, columns_); }
int FillOutline::Row(float y) const { return CellAt((y - min_.y) / cell_, rows_); }

bool FillOutline::Inside(const eng::vec2& q) const {
  // Only an edge whose heights span q's can cross the ray from q; they are
  // all listed in q's row, and there are none above or below the outline.
  if (q.y < min_.y || q.y > max_.y) return false;
  const size_t n = points_.size();
  const size_t row = static_cast<size_t>(Row(q.y));
  bool in = false;
  for (uint32_t k = rowStart_[row]; k < rowStart_[row + 1]; ++k) {
    const size_t i = rowEdges_[k], j = i == 0 ? n - 1 : i - 1;
    const eng::vec2 a = points_[i], b = points_[j];
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

float FillOutline::EdgeDistance(const eng::vec2& q) const {
  // The nearest by squared distance, one root at the end: the same number.
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++)
    best = std::min(best, SegmentDistanceSq(q, points_[j], points_[i]));
  return best == std::numeric_limits<float>::max() ? best : std::sqrt(best);
}

bool FillOutline::NearEdge(const eng::vec2& q, float limit) const {
  // Worked out as EdgeDistance does, for the edges in the cells round q
  // (the box a little wider than `limit`, against rounding).
  const float reach = limit + 1e-3f;
  const int c0 = Column(q.x - reach), c1 = Column(q.x + reach);
  const size_t n = points_.size();
  for (int r = Row(q.y - reach), r1 = Row(q.y + reach); r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const size_t at = static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c);
      for (uint32_t k = cellStart_[at]; k < cellStart_[at + 1]; ++k) {
        const size_t i = cellEdges_[k], j = i == 0 ? n - 1 : i - 1;
        if (std::sqrt(SegmentDistanceSq(q, points_[j], points_[i])) < limit) return true;
      }
    }
  return false;
}

// ---- The fill ----

void BatterFill::Start() {
  auto* rider = gameObject()->GetComponentInParent<SplineRiderControll>();
  eng::SplinePath* path = rider ? rider->CurrentPath() : nullptr;
  active_ = path && rider->IsFillLine(rider->splineCounter) && path->vertexCount() > 0;
  if (!active_) return;
  const std::vector<vec3>& vertices = path->worldVertices();
  vec3 sum(0.0f);
  line_.clear();
  line_.reserve(vertices.size());
  for (const vec3& v : vertices) {
    sum += v;
    line_.emplace_back(v.x, v.z);
  }
  centre_ = sum / static_cast<float>(vertices.size());
  minCell_ = fillSize * kEdgeKeep;
  outline_.reset();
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
  if (!outline_) outline_.emplace(std::move(line_), minCell_);
  const FillOutline& outline = *outline_;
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
  if (!centreDone_ && particles.size() < cap && outline.Inside(c2)) {
    emit(vec3(centre_.x, to.y, centre_.z),
         std::min(fillSize, 2 * outline.EdgeDistance(c2) + fillSize * 0.25f));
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
    if (!outline.Inside(a2) || outline.NearEdge(a2, fillSize * kEdgeKeep)) continue;
    emit(at, fillSize);
  }
}

void BatterFill::Register(eng::TypeRegistry& r) {
  r.Component<BatterFill>("BatterFill")
      .field("fillSize", &BatterFill::fillSize)
      .field("fanStep", &BatterFill::fanStep);
}
