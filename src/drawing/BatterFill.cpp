#include "drawing/BatterFill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/SplineRiderControll.h"

using eng::vec3;

void BatterFill::Start() {
  auto* rider = gameObject()->GetComponentInParent<SplineRiderControll>();
  eng::SplinePath* path = rider ? rider->CurrentPath() : nullptr;
  active_ = path && rider->IsFillLine(rider->splineCounter) && path->vertexCount() > 0;
  if (!active_) return;
  vec3 sum(0.0f);
  for (int i = 0; i < path->vertexCount(); ++i) sum += path->GetVertex(i);
  centre_ = sum / static_cast<float>(path->vertexCount());
  nearest_ = std::numeric_limits<float>::max();
  for (int i = 0; i < path->vertexCount(); ++i) {
    const vec3 d = path->GetVertex(i) - centre_;
    nearest_ = std::min(nearest_, glm::length(vec3(d.x, 0, d.z)));
  }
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
  auto& particles = ps.particles();
  const size_t cap = static_cast<size_t>(std::max(0, ps.maxParticles));
  ++fans_;
  const auto emit = [&](const vec3& at, float size) {
    eng::Particle p;
    p.position = at;
    p.startColor = ps.startColor;
    p.startSize = size;
    p.startLifetime = p.remainingLifetime = ps.startLifetime;
    particles.push_back(p);
  };
  // The centre once, sized to stay inside a shape narrower than a disc (an
  // eye): the rays of such a shape are too short to reach it.
  if (!centreDone_ && particles.size() < cap) {
    emit(vec3(centre_.x, to.y, centre_.z), std::min(fillSize, 2 * nearest_ + fillSize * 0.25f));
    centreDone_ = true;
  }
  for (float r = spacing; r <= length && particles.size() < cap; r += spacing) {
    // Fans crowd together towards the centre: keep only every k-th there.
    const float arc = length > 0 ? step * r / length : 0;
    const int every = arc > 0 ? std::max(1, static_cast<int>(spacing / arc)) : 1 << 20;
    if (fans_ % every != 0) continue;
    const vec3 dir = glm::length(ray) > 0 ? ray / glm::length(ray) : vec3(0.0f);
    emit(vec3(centre_.x, to.y, centre_.z) + dir * r, fillSize);
  }
}

void BatterFill::Register(eng::TypeRegistry& r) {
  r.Component<BatterFill>("BatterFill")
      .field("fillSize", &BatterFill::fillSize)
      .field("fanStep", &BatterFill::fanStep);
}
