/*
 * Turns Bezier points into nearly evenly spaced vertices and answers distance, direction, rotation
 * and closest-point queries along them. Data passes through two caches: local vertices, resampled
 * when the points or the spacing differ, and world-space data, rebuilt when the vertices, the
 * transform's version or the closed flag change. World queries start with EnsureWorld, which calls
 * EnsureLocal first; the private helpers that read world data rely on their caller having done so.
 * Once a path is sampled, editing bezierPoints changes no answer until InitializeEditorData runs.
 */
#include "platform/spline/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace eng {

namespace {

vec3 Cubic(const vec3& a, const vec3& b, const vec3& c, const vec3& d, float t) {
  const float u = 1 - t;
  return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// Chunks of this many segments share one bounding box for closest-point queries.
constexpr int kChunkSegments = 8;

// Squared distance from p to the box, 0 when p is inside. Nothing within the box can be closer, so
// it serves as a lower bound for a chunk's segments.
float BoxDistanceSq(const vec3& p, const vec3& mn, const vec3& mx) {
  const vec3 q = glm::clamp(p, mn, mx);
  const vec3 d = p - q;
  return glm::dot(d, d);
}

}  // namespace

std::vector<vec3> SampleBezier(const std::vector<vec3>& points, float spacing) {
  if (points.empty()) return {};
  const size_t segments = (points.size() - 1) / 3;
  if (segments == 0) return {points[0]};
  spacing = std::max(spacing, 1e-4f);

  // A dense polyline first, then even resampling along it.
  std::vector<vec3> dense{points[0]};
  std::vector<float> acc{0.0f};
  for (size_t s = 0; s < segments; ++s) {
    const vec3 &a = points[3 * s], &b = points[3 * s + 1], &c = points[3 * s + 2], &d = points[3 * s + 3];
    const float hull = glm::length(b - a) + glm::length(c - b) + glm::length(d - c);
    // The control polygon is never shorter than the curve, so pieces average at most a quarter of
    // the spacing until the cap of 8192 is reached. A hull of 0.99 at spacing 0.05 gives 80 steps.
    const int steps = std::clamp(static_cast<int>(std::ceil(hull / (spacing * 0.25f))), 4, 8192);
    for (int k = 1; k <= steps; ++k) {
      const vec3 p = k == steps ? d : Cubic(a, b, c, d, static_cast<float>(k) / steps);
      acc.push_back(acc.back() + glm::length(p - dense.back()));
      dense.push_back(p);
    }
  }
  const float total = acc.back();
  if (total <= 1e-7f) return {points.front(), points.back()};
  // Rounds to a whole number of steps so that the last vertex lands on the end: a total of 1.02 at
  // spacing 0.05 gives 20 steps of 0.051.
  const int n = std::max(1, static_cast<int>(std::lround(total / spacing)));
  const float step = total / n;
  std::vector<vec3> out;
  out.reserve(n + 1);
  out.push_back(dense.front());
  // Targets only grow, so j never has to go back. It stops at the first dense point at or past the
  // target, and the vertex is interpolated between j - 1 and j.
  size_t j = 1;
  for (int i = 1; i < n; ++i) {
    const float target = step * i;
    while (j + 1 < acc.size() && acc[j] < target) ++j;
    const float segLen = acc[j] - acc[j - 1];
    const float t = segLen > 0 ? (target - acc[j - 1]) / segLen : 0.0f;
    out.push_back(glm::mix(dense[j - 1], dense[j], t));
  }
  out.push_back(dense.back());
  return out;
}

// Copies made by a template already hold their vertex path.
void SplinePath::Awake() {
  if (!local_) InitializeEditorData();
}

void SplinePath::TriggerPathUpdate() {
  InitializeEditorData();
  pathUpdated.Invoke();
}

void SplinePath::InitializeEditorData() {
  if (local_ && local_->spacing == vertexSpacing && local_->bezier == bezierPoints) return;
  // Shared by all paths, so two separate samplings don't carry the same number. The first is 1,
  // which leaves 0 for RoadMeshBuilder's not-yet-built state.
  static uint64_t lastId = 0;
  auto l = std::make_shared<Local>();
  l->bezier = bezierPoints;
  l->spacing = vertexSpacing;
  l->id = ++lastId;
  l->vertices = SampleBezier(bezierPoints, vertexSpacing);
  // At least one vertex must exist: EnsureWorld writes cumulative_[0] and the queries fall back on
  // world_[0].
  if (l->vertices.empty()) l->vertices.push_back(vec3(0.0f));
  local_ = std::move(l);
  // The transform's version may be the same as before, so the world cache has to be dropped here.
  worldValid_ = false;
}

void SplinePath::SetBezierPoints(std::vector<vec3> points, bool isClosed) {
  bezierPoints = std::move(points);
  closed = isClosed;
  InitializeEditorData();
}

void SplinePath::EnsureLocal() const {
  if (!local_) const_cast<SplinePath*>(this)->InitializeEditorData();
}

void SplinePath::EnsureWorld() const {
  EnsureLocal();
  const Transform* tr = gameObject() ? &gameObject()->transform() : nullptr;
  const uint64_t v = tr ? tr->version() : 0;
  // Closing or opening the path turns the tangents at its ends.
  if (worldValid_ && v == worldVersion_ && worldClosed_ == closed) return;
  worldValid_ = true;
  worldVersion_ = v;
  worldClosed_ = closed;
  const auto& lv = local_->vertices;
  const size_t n = lv.size();
  world_.resize(n);
  if (tr) {
    const mat4& m = tr->localToWorldMatrix();
    for (size_t i = 0; i < n; ++i) world_[i] = vec3(m * vec4(lv[i], 1));
    normal_ = glm::normalize(tr->rotation() * vec3(0, 1, 0));
  } else {
    world_ = lv;
    normal_ = vec3(0, 1, 0);
  }
  // Lengths are measured between world vertices, so a uniform scale of 2 doubles every distance
  // along the path.
  cumulative_.resize(n);
  cumulative_[0] = 0;
  for (size_t i = 1; i < n; ++i) cumulative_[i] = cumulative_[i - 1] + glm::length(world_[i] - world_[i - 1]);
  length_ = cumulative_.back();

  tangents_.resize(n);
  // A closed path repeats its first vertex as its last, so the neighbours across the seam are n -
  // 2 and 1. Both ends then get the same tangent, world_[1] - world_[n - 2] made unit length.
  const bool wrap = closed && n > 2;
  for (size_t i = 0; i < n; ++i) {
    vec3 a, b;
    if (i == 0) {
      a = wrap ? world_[n - 2] : world_[0];
      b = world_[std::min<size_t>(1, n - 1)];
    } else if (i + 1 == n) {
      a = world_[i - 1];
      b = wrap ? world_[1] : world_[i];
    } else {
      a = world_[i - 1];
      b = world_[i + 1];
    }
    const vec3 d = b - a;
    const float l = glm::length(d);
    tangents_[i] = l > 1e-9f ? d / l : vec3(0, 0, 1);
  }
  // Rotations are made as queries reach them: a rider reads two a frame.
  rotations_.resize(n);
  rotationKnown_.assign(n, 0);

  chunks_.clear();
  // With 20 segments the chunks are [0, 8), [8, 16) and [16, 20). Each box also takes in vertex
  // c.last, the end of its last segment. A lone vertex makes no chunk.
  const int segs = static_cast<int>(n) - 1;
  for (int s = 0; s < segs; s += kChunkSegments) {
    Chunk c;
    c.first = s;
    c.last = std::min(segs, s + kChunkSegments);
    c.min = c.max = world_[s];
    for (int k = s + 1; k <= c.last; ++k) {
      c.min = glm::min(c.min, world_[k]);
      c.max = glm::max(c.max, world_[k]);
    }
    chunks_.push_back(c);
  }
}

// Needs an up-to-date world cache; EnsureWorld clears the known flags, so a rotation never
// outlives the tangent it was made from.
const quat& SplinePath::RotationAt(size_t i) const {
  if (!rotationKnown_[i]) {
    rotations_[i] = LookRotation(tangents_[i], normal_);
    rotationKnown_[i] = 1;
  }
  return rotations_[i];
}

float SplinePath::length() const {
  EnsureWorld();
  return length_;
}

const std::vector<float>& SplinePath::cumulativeLengths() const {
  EnsureWorld();
  return cumulative_;
}

int SplinePath::vertexCount() const {
  EnsureLocal();
  return static_cast<int>(local_->vertices.size());
}

vec3 SplinePath::GetVertex(int i) const {
  EnsureWorld();
  return world_[std::clamp(i, 0, static_cast<int>(world_.size()) - 1)];
}

const std::vector<vec3>& SplinePath::worldVertices() const {
  EnsureWorld();
  return world_;
}

const std::vector<vec3>& SplinePath::localVertices() const {
  EnsureLocal();
  return local_->vertices;
}

uint64_t SplinePath::verticesId() const {
  EnsureLocal();
  return local_->id;
}

// A path of no length maps everything to 0, which also keeps fmod from a zero divisor. With len =
// 10, Loop takes 25 to 5, -3 to 7 and 20 to 10; Reverse takes 13 to 7 and -3 to 3.
float SplinePath::MapDistance(float d, float len, EndOfPathInstruction end) {
  if (len <= 0) return 0;
  switch (end) {
    case EndOfPathInstruction::Loop: {
      if (d >= 0 && d <= len) return d;
      float r = std::fmod(d, len);
      if (r < 0) r += len;
      // A whole number of laps forward ends at the end, not back at the start.
      if (r == 0 && d > 0) return len;
      return r;
    }
    case EndOfPathInstruction::Reverse: {
      float r = std::fmod(d, 2 * len);
      if (r < 0) r += 2 * len;
      return len - std::abs(r - len);
    }
    case EndOfPathInstruction::Stop:
    default:
      return std::clamp(d, 0.0f, len);
  }
}

void SplinePath::Locate(float d, int& i, float& t) const {
  const int n = static_cast<int>(cumulative_.size());
  if (n < 2 || length_ <= 0) {
    i = 0;
    t = 0;
    return;
  }
  // Vertices are evenly spaced, so the index is nearly d / spacing; a short
  // walk fixes the rounding.
  int k = static_cast<int>(d / length_ * (n - 1));
  // k stops at n - 2 so that callers can read vertex k + 1.
  k = std::clamp(k, 0, n - 2);
  while (k > 0 && cumulative_[k] > d) --k;
  while (k < n - 2 && cumulative_[k + 1] < d) ++k;
  const float seg = cumulative_[k + 1] - cumulative_[k];
  i = k;
  t = seg > 0 ? std::clamp((d - cumulative_[k]) / seg, 0.0f, 1.0f) : 0.0f;
}

vec3 SplinePath::GetPointAtDistance(float distance, EndOfPathInstruction end) const {
  EnsureWorld();
  if (world_.size() < 2) return world_[0];
  int i;
  float t;
  Locate(MapDistance(distance, length_, end), i, t);
  return world_[i] + (world_[i + 1] - world_[i]) * t;
}

vec3 SplinePath::GetDirectionAtDistance(float distance, EndOfPathInstruction end) const {
  EnsureWorld();
  if (world_.size() < 2) return tangents_[0];
  int i;
  float t;
  Locate(MapDistance(distance, length_, end), i, t);
  // Mixed unit tangents can come out shorter than 1 and are scaled back. Exactly opposite ones
  // cancel halfway, and then the tangent at i is used.
  const vec3 d = glm::mix(tangents_[i], tangents_[i + 1], t);
  const float l = glm::length(d);
  return l > 1e-9f ? d / l : tangents_[i];
}

quat SplinePath::GetRotationAtDistance(float distance, EndOfPathInstruction end) const {
  EnsureWorld();
  if (world_.size() < 2) return RotationAt(0);
  int i;
  float t;
  Locate(MapDistance(distance, length_, end), i, t);
  return Nlerp(RotationAt(static_cast<size_t>(i)), RotationAt(static_cast<size_t>(i) + 1), t);
}

vec3 SplinePath::GetNormal() const {
  EnsureWorld();
  return normal_;
}

// Projects p on the segment and clamps to its ends. bestSq is overwritten with this segment's own
// squared distance, without regard to what it held.
float SplinePath::ClosestOnSegment(int seg, const vec3& p, float& bestSq) const {
  const vec3& a = world_[seg];
  const vec3 ab = world_[seg + 1] - a;
  const float ll = glm::dot(ab, ab);
  const float t = ll > 0 ? std::clamp(glm::dot(p - a, ab) / ll, 0.0f, 1.0f) : 0.0f;
  const vec3 d = a + ab * t - p;
  bestSq = glm::dot(d, d);
  return t;
}

float SplinePath::GetClosestDistanceAlongPath(const vec3& p) const {
  EnsureWorld();
  if (world_.size() < 2 || chunks_.empty()) return 0;
  // Best-first over chunk boxes: the nearest box is searched first, then only
  // the boxes that could still hold something closer.
  int firstChunk = 0;
  float firstLb = std::numeric_limits<float>::max();
  for (size_t c = 0; c < chunks_.size(); ++c) {
    const float lb = BoxDistanceSq(p, chunks_[c].min, chunks_[c].max);
    if (lb < firstLb) {
      firstLb = lb;
      firstChunk = static_cast<int>(c);
    }
  }
  float best = std::numeric_limits<float>::max();
  int bestSeg = 0;
  float bestT = 0;
  auto scan = [&](const Chunk& c) {
    for (int s = c.first; s < c.last; ++s) {
      float dsq;
      const float t = ClosestOnSegment(s, p, dsq);
      // Ties go to the earlier point along the path.
      if (dsq < best || (dsq == best && s < bestSeg)) {
        best = dsq;
        bestSeg = s;
        bestT = t;
      }
    }
  };
  scan(chunks_[firstChunk]);
  for (size_t c = 0; c < chunks_.size(); ++c) {
    if (static_cast<int>(c) == firstChunk) continue;
    // <= rather than < lets in a box that could hold an equally near point earlier on the path,
    // which the tie rule in scan needs.
    if (BoxDistanceSq(p, chunks_[c].min, chunks_[c].max) <= best) scan(chunks_[c]);
  }
  return cumulative_[bestSeg] + (cumulative_[bestSeg + 1] - cumulative_[bestSeg]) * bestT;
}

vec3 SplinePath::GetClosestPointOnPath(const vec3& worldPoint) const {
  return GetPointAtDistance(GetClosestDistanceAlongPath(worldPoint), EndOfPathInstruction::Stop);
}

void SplinePath::Register(TypeRegistry& r) {
  r.Component<SplinePath>("SplinePath")
      .field("bezierPoints", &SplinePath::bezierPoints)
      .field("closed", &SplinePath::closed)
      .field("vertexSpacing", &SplinePath::vertexSpacing)
      .method("TriggerPathUpdate", &SplinePath::TriggerPathUpdate)
      .method("InitializeEditorData", &SplinePath::InitializeEditorData);
}

}  // namespace eng
