#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace eng {

ParticleSystem::PointsQuery ParticleSystem::colliderContains;
ParticleSystem::PointsQuery ParticleSystem::triggerContains;

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kHardLimit = 100000;
// Particles a second, or a unit of distance: far above any effect's need.
constexpr double kMaxRate = 10000;

std::vector<ParticleSystem*>& Systems() {
  static std::vector<ParticleSystem*> v;
  return v;
}
uint64_t& SeedCounter() {
  static uint64_t n = 0x9E3779B97F4A7C15ull;
  return n;
}
}  // namespace

// Particles draw from their own generator so that effects never shift the
// game's random sequence.
ParticleSystem::ParticleSystem() : rng_(SeedCounter() += 0x9E3779B97F4A7C15ull) { Systems().push_back(this); }
ParticleSystem::~ParticleSystem() {
  auto& v = Systems();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
const std::vector<ParticleSystem*>& ParticleSystem::all() { return Systems(); }

inline float ParticleSystem::Random01() {
  // splitmix64
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Awake() {}

void ParticleSystem::OnEnable() {
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
  if (!playing_) playTime_ = 0;
  playing_ = true;
  hasLastPosition_ = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  timeAccumulator_ = distanceAccumulator_ = 0;
  if (clear) Clear();
}

mat4 ParticleSystem::simulationToWorld() const {
  if (simulationSpace == ParticleSimulationSpace::World) return mat4(1.0f);
  return transform().localToWorldMatrix();
}

float ParticleSystem::DrawnSize(const Particle& p, float scale) const {
  float s = p.startSize * scale;
  if (sizeOverLifetime.enabled && p.startLifetime > 0 && !sizeOverLifetime.size.keys.empty())
    s *= sizeOverLifetime.size.Evaluate(1.0f - p.remainingLifetime / p.startLifetime);
  return s;
}

void ParticleSystem::Emit(int count) {
  if (!gameObject()) return;
  const vec3 origin = transform().position();
  EmitFrom(count, [&](int) { return origin; });
}

template <class Origin>
void ParticleSystem::EmitFrom(int count, const Origin& worldOrigin) {
  const int cap = std::clamp(maxParticles, 0, kHardLimit);
  count = std::min(count, cap - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  // What every particle needs of the emitter, looked up once for the batch.
  const Transform& t = transform();
  const quat rot = t.rotation();
  const bool world = simulationSpace == ParticleSimulationSpace::World;
  const vec3 scale = world ? t.lossyScale() : vec3(1.0f);
  const mat4 toLocal = world ? mat4(1.0f) : t.worldToLocalMatrix();
  const bool cone = shape.enabled && shape.shapeType == ParticleShapeType::Cone;
  const float spread = cone ? std::tan(glm::radians(std::clamp(shape.angle, 0.0f, 89.0f))) : 0.0f;
  // Grow by doubling: emitters add a particle or two at a time to long lists.
  const size_t need = particles_.size() + static_cast<size_t>(count);
  if (need > particles_.capacity()) particles_.reserve(std::max(need, particles_.capacity() * 2));
  for (int i = 0; i < count; ++i) {
    // The emitter's origin in the simulation space.
    const vec3 origin = world ? worldOrigin(i) : vec3(toLocal * vec4(worldOrigin(i), 1));
    vec3 offset(0.0f), dir(0, 0, 1);
    if (shape.enabled) {
      switch (shape.shapeType) {
        case ParticleShapeType::Point:
          break;
        case ParticleShapeType::Sphere: {
          const float z = Random01() * 2 - 1, a = Random01() * 2 * kPi;
          const float r = std::sqrt(std::max(0.0f, 1 - z * z));
          dir = {r * std::cos(a), r * std::sin(a), z};
          offset = dir * shape.radius * std::cbrt(Random01());
          break;
        }
        case ParticleShapeType::Cone: {
          const float a = Random01() * 2 * kPi, d = std::sqrt(Random01());
          const vec2 on(std::cos(a) * d, std::sin(a) * d);
          offset = vec3(on * shape.radius, 0);
          dir = glm::normalize(vec3(on * spread, 1));
          break;
        }
        case ParticleShapeType::Disc: {
          const float a = Random01() * 2 * kPi, d = std::sqrt(Random01());
          dir = {std::cos(a), 0, std::sin(a)};
          offset = dir * d * shape.radius;
          break;
        }
      }
    }
    Particle p;
    if (world) {
      p.position = origin + rot * (offset * scale);
      p.velocity = rot * dir * startSpeed;
    } else {
      p.position = origin + offset;
      p.velocity = dir * startSpeed;
    }
    p.startColor = startColor;
    p.startSize = startSizeMax > startSize ? startSize + (startSizeMax - startSize) * Random01() : startSize;
    p.startLifetime = startLifetime;
    p.remainingLifetime = startLifetime;
    particles_.push_back(p);
  }
}

namespace {
// The box that holds the world box [lo, hi] carried by `m`; everything when
// `m` cannot be inverted (a system squashed flat) or the box is everything
// already (no bounds known), whose corners would carry into NaN.
void BoxThrough(const mat4& m, bool invertible, vec3& lo, vec3& hi) {
  const auto finite = [](const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  if (!invertible || !finite(lo) || !finite(hi)) {
    lo = vec3(-std::numeric_limits<float>::infinity());
    hi = vec3(std::numeric_limits<float>::infinity());
    return;
  }
  vec3 a(std::numeric_limits<float>::max()), b(-std::numeric_limits<float>::max());
  for (int k = 0; k < 8; ++k) {
    const vec3 c((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    const vec3 w(m * vec4(c, 1));
    a = glm::min(a, w);
    b = glm::max(b, w);
  }
  lo = a;
  hi = b;
}
mat3 Abs(const mat3& m) { return mat3(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2])); }
const ParticleSystem::PointsArea kNoArea{};

// The turned boxes round the moving colliders, made ready for many tests.
// A particle this near one is asked about all the same: the physics' exact
// test may round the other way, and counts a point on a mesh's surface.
class TurnedBoxes {
 public:
  // `grow`: each box that much larger every way.
  explicit TurnedBoxes(const ParticleSystem::PointsArea& a, float grow = 0) : count_(a.turnedCount) {
    for (int i = 0; i < std::min(count_, ParticleSystem::kMaxTurned); ++i) {
      const ParticleSystem::TurnedBox& t = a.turned[i];
      const vec3 m = glm::abs(t.center);
      Box& b = box_[i];
      b.center = t.center;
      b.toBox = glm::transpose(t.axes);
      b.absToBox = Abs(b.toBox);
      b.half = t.half + 2e-4f + 1e-6f * (m.x + m.y + m.z) + grow;
      b.worldHalf = Abs(t.axes) * b.half;
      b.offset = b.toBox * b.center;
    }
  }
  // Without boxes, anything in the moving box may be in a collider.
  bool known() const { return count_ > 0 && count_ <= ParticleSystem::kMaxTurned; }
  bool Holds(const vec3& p) const {
    for (int i = 0; i < count_; ++i) {
      const Box& b = box_[i];
      const vec3 l = glm::abs(b.toBox * p - b.offset);
      if (l.x <= b.half.x && l.y <= b.half.y && l.z <= b.half.z) return true;
    }
    return false;
  }
  // Whether each box lies wholly inside the same one of `outer`.
  bool Inside(const TurnedBoxes& outer) const {
    if (count_ != outer.count_) return false;
    for (int i = 0; i < count_; ++i) {
      const Box &a = box_[i], &b = outer.box_[i];
      const vec3 d = glm::abs(b.toBox * (a.center - b.center));
      const vec3 reach = Abs(b.toBox * glm::transpose(a.toBox)) * a.half;
      if (glm::any(glm::greaterThan(d + reach, b.half))) return false;
    }
    return true;
  }
  // Whether the world box [lo, hi] may meet one: separated along neither the
  // world's axes nor the box's own.
  bool Meets(const vec3& lo, const vec3& hi) const {
    const vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    for (int i = 0; i < count_; ++i) {
      const Box& b = box_[i];
      const vec3 d = c - b.center;
      if (std::abs(d.x) > b.worldHalf.x + h.x || std::abs(d.y) > b.worldHalf.y + h.y ||
          std::abs(d.z) > b.worldHalf.z + h.z)
        continue;
      const vec3 l = b.toBox * d, reach = b.half + b.absToBox * h;
      if (std::abs(l.x) <= reach.x && std::abs(l.y) <= reach.y && std::abs(l.z) <= reach.z) return true;
    }
    return false;
  }

 private:
  struct Box {
    vec3 center, half, worldHalf, offset;
    mat3 toBox, absToBox;
  };
  int count_;
  Box box_[ParticleSystem::kMaxTurned];
};
}  // namespace

void ParticleSystem::EmitOverStep(float dt) {
  const vec3 here = transform().position();
  if (!hasLastPosition_) {
    lastPosition_ = here;
    hasLastPosition_ = true;
  }
  if (!looping && playTime_ >= duration) playing_ = false;
  if (playing_) {
    playTime_ += dt;
    if (emission.enabled) {
      timeAccumulator_ += std::max(0.0f, emission.rateOverTime) * dt;
      distanceAccumulator_ += std::max(0.0f, emission.rateOverDistance) * glm::length(here - lastPosition_);
      // No more than can still be alive: a huge rate (or a teleport) costs
      // no more than a full system.
      const float room =
          static_cast<float>(std::clamp(maxParticles, 0, kHardLimit) - static_cast<int>(particles_.size()));
      const int n = static_cast<int>(std::clamp(
          std::floor(timeAccumulator_) + std::floor(distanceAccumulator_), 0.0f, std::max(room, 0.0f)));
      timeAccumulator_ -= std::floor(timeAccumulator_);
      distanceAccumulator_ -= std::floor(distanceAccumulator_);
      if (!std::isfinite(timeAccumulator_)) timeAccumulator_ = 0;
      if (!std::isfinite(distanceAccumulator_)) distanceAccumulator_ = 0;
      const vec3 from = lastPosition_;
      EmitFrom(
          n, [&](int i) { return glm::mix(from, here, static_cast<float>(i + 1) / static_cast<float>(n)); });
    }
  }
  lastPosition_ = here;
}

ParticleSystem::DeadSpan ParticleSystem::AgeAndMove(float dt, const vec3& gravity, bool moving) {
  // The bulk of every frame's particles: a loop of its own for each kind of
  // system, without a test a particle for what holds for all of them.
  DeadSpan dead;
  Particle* const ps = particles_.data();
  const size_t n = particles_.size();
  const auto age = [&](Particle& p, size_t i) {
    if (p.startLifetime > 0) {
      p.remainingLifetime -= dt;
      if (p.remainingLifetime <= 0) [[unlikely]]
        dead.Add(i);
    }
  };
  if (moving) {
    const vec3 fall = gravity * dt;
    for (size_t i = 0; i < n; ++i) {
      Particle& p = ps[i];
      age(p, i);
      p.velocity += fall;
      p.position += p.velocity * dt;
    }
  } else {
    // Leading particles that live forever have nothing to do.
    for (size_t i = std::min(settled_, n); i < n; ++i) age(ps[i], i);
  }
  return dead;
}

void ParticleSystem::Simulate(float dt) {
  for (auto& l : triggered_) {
    l.indices.clear();
    l.copies.clear();
  }
  if (!gameObject()) return;
  // Idle: nothing to move, nothing to emit, and Play() takes the place anew.
  if (!playing_ && particles_.empty()) return;

  // Emission: new particles are spread along the way the emitter came, so a
  // moving emitter leaves an even trail rather than clumps. Where it stands
  // matters only while it plays (Play() takes the place anew): a stopped
  // effect under a moving object need not work out where it is.
  if (playing_) EmitOverStep(dt);
  if (particles_.empty()) return;

  vec3 gravity(0, -9.81f * gravityModifier, 0);
  const bool world = simulationSpace == ParticleSimulationSpace::World;
  const bool moving = gravityModifier != 0 || startSpeed != 0;
  if (!world && moving) gravity = glm::inverse(transform().rotation()) * gravity;
  // In a world-space system that moves nothing, particles stand where the
  // last step left them.
  const bool still = world && !moving;
  if (!still) {
    clearOfStill_ = clearOfMoving_ = 0;
    runs_.clear();
    groups_.clear();
    nearValid_ = false;
  }

  // Without modules (most systems), a step is ageing, motion and the
  // removal of the dead, with none of the modules' bookkeeping.
  if (!collision.enabled && !trigger.enabled) {
    RemoveDead(AgeAndMove(dt, gravity, moving), false);
    GrowSettled();
    if (still) GrowRuns();
    return;
  }

  // Collision and trigger modules work on world positions. Each asks the
  // physics first for the box around the colliders it can meet, then once
  // for the particles inside that box.
  vec3 collideLo(0.0f), collideHi(0.0f), triggerLo(0.0f), triggerHi(0.0f);
  const uint32_t collideMask = static_cast<uint32_t>(collision.collidesWith);
  const bool triggers = trigger.enabled && triggerContains;
  bool byArea = false;
  bool collide = false;
  if (collision.enabled && colliderContains) {
    byArea = still && !triggers && colliderContains.area;
    if (byArea) {
      askedArea_ = PointsArea{};
      collide = byArea = colliderContains.area(collideMask, askedArea_);
      collideLo = askedArea_.lo;
      collideHi = askedArea_.hi;
    } else {
      collide = colliderContains.Bounds(collideMask, collideLo, collideHi);
    }
  }
  const PointsArea& area = byArea ? askedArea_ : kNoArea;
  // Without any trigger around, particles still inside one must hear that they left.
  const bool triggerNear =
      trigger.enabled && triggerContains &&
      triggerContains.Bounds(static_cast<uint32_t>(trigger.layers), triggerLo, triggerHi);
  const auto within = [](const vec3& p, const vec3& lo, const vec3& hi) {
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  };
  collideAsk_.Clear();
  movingAsk_.Clear();
  triggerAsk_.Clear();
  // Leading particles already found clear of the still colliders: only the
  // moving ones can reach them now; and of those, the leading ones found
  // clear of the moving colliders standing as they stand now.
  size_t clear = 0, clearOfMoving = 0;
  if (byArea) {
    if (area.stillKey != stillKey_ || collideMask != stillMask_) clearOfStill_ = 0;
    clear = std::min({clearOfStill_, settled_, particles_.size()});
    if (area.movingKey != 0 && area.movingKey == movingKey_) clearOfMoving = std::min(clearOfMoving_, clear);
  }

  // Motion and ageing, and with a module on, who is asked about, in the
  // same pass over the particles.
  DeadSpan dead;
  if (!collide && !triggers) {
    dead = AgeAndMove(dt, gravity, moving);
  } else {
    if (clear > clearOfMoving && area.anyMoving) {
      const vec3 lo = area.movingLo, hi = area.movingHi;
      const TurnedBoxes turned(area);
      const bool byBox = turned.known();
      const auto ask = [&](size_t begin, size_t end) {
        for (size_t i = std::max(begin, clearOfMoving); i < end; ++i) {
          const vec3& p = particles_[i].position;
          if (byBox ? turned.Holds(p) : within(p, lo, hi)) movingAsk_.Add(static_cast<uint32_t>(i), p);
        }
      };
      const size_t runs = std::min(runs_.size(), clear / kRun);
      if (byBox) {
        // The runs that may meet the moving colliders a little larger than
        // now are listed once; while the colliders stay within those larger
        // boxes (a rider going back and forth), only the listed runs, and
        // those settled since, need looking at.
        if (!nearValid_ || !turned.Inside(TurnedBoxes(nearArea_, kNearSlack))) {
          nearArea_ = area;
          nearValid_ = true;
          nearRuns_.clear();
          nearCovered_ = 0;
        }
        if (nearCovered_ > runs) DropNearRunsFrom(runs);
        const TurnedBoxes near(nearArea_, kNearSlack);
        for (size_t r = nearCovered_; r < runs;) {
          if (r % kGroup == 0 && r + kGroup <= runs && r / kGroup < groups_.size() &&
              !near.Meets(groups_[r / kGroup].lo, groups_[r / kGroup].hi)) {
            r += kGroup;
            continue;
          }
          if (near.Meets(runs_[r].lo, runs_[r].hi)) nearRuns_.push_back(static_cast<uint32_t>(r));
          ++r;
        }
        nearCovered_ = runs;
        const size_t firstRun = clearOfMoving / kRun;
        for (auto r = std::lower_bound(nearRuns_.begin(), nearRuns_.end(), firstRun); r != nearRuns_.end();
             ++r)
          if (turned.Meets(runs_[*r].lo, runs_[*r].hi)) ask(*r * kRun, *r * kRun + kRun);
      } else {
        // Whole groups first, each passed over unless its bounds may meet a
        // moving collider, then the runs in it alike; then the runs after
        // the last whole group.
        const auto misses = [&](const Run& b) {
          return b.hi.x < lo.x || b.hi.y < lo.y || b.hi.z < lo.z || b.lo.x > hi.x || b.lo.y > hi.y ||
                 b.lo.z > hi.z;
        };
        const size_t groups = std::min(groups_.size(), runs / kGroup);
        for (size_t g = clearOfMoving / (kRun * kGroup); g < groups; ++g)
          if (!misses(groups_[g]))
            for (size_t r = g * kGroup; r < g * kGroup + kGroup; ++r)
              if (!misses(runs_[r])) ask(r * kRun, r * kRun + kRun);
        for (size_t r = std::max(groups * kGroup, clearOfMoving / kRun); r < runs; ++r)
          if (!misses(runs_[r])) ask(r * kRun, r * kRun + kRun);
      }
      // The few clear ones after the last whole run.
      ask(runs * kRun, clear);
    }
    // The same, asking about the particles inside the box round the colliders
    // (or triggers) they can meet: the box is carried into the simulation
    // space once, so a particle outside it costs a compare, not a transform.
    const mat4 toWorld = simulationToWorld();
    vec3 cLo = collideLo, cHi = collideHi, tLo = triggerLo, tHi = triggerHi;
    if (!world) {
      const bool invertible = glm::determinant(toWorld) != 0;
      const mat4 toLocal = invertible ? glm::inverse(toWorld) : mat4(1.0f);
      BoxThrough(toLocal, invertible, cLo, cHi);
      BoxThrough(toLocal, invertible, tLo, tHi);
    }
    for (size_t i = clear; i < particles_.size(); ++i) {
      Particle& p = particles_[i];
      if (p.startLifetime > 0) {
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) {
          dead.Add(i);
          continue;
        }
      }
      if (moving) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
      }
      const bool nearCollider = collide && within(p.position, cLo, cHi);
      const bool nearTrigger = triggers && (p.insideTrigger || (triggerNear && within(p.position, tLo, tHi)));
      if (!nearCollider && !nearTrigger) continue;
      const vec3 w = world ? p.position : vec3(toWorld * vec4(p.position, 1));
      if (nearCollider && within(w, collideLo, collideHi)) collideAsk_.Add(static_cast<uint32_t>(i), w);
      if (nearTrigger && (p.insideTrigger || within(w, triggerLo, triggerHi)))
        triggerAsk_.Add(static_cast<uint32_t>(i), w);
    }
  }

  for (Asked* ask : {&movingAsk_, &collideAsk_}) {
    if (ask->index.empty()) continue;
    if (ask == &movingAsk_ && colliderContains.movingContains)
      colliderContains.movingContains(ask->points, collideMask, queryHits_);
    else
      colliderContains(ask->points, collideMask, queryHits_);
    for (size_t k = 0; k < ask->index.size(); ++k) {
      if (!queryHits_[k]) continue;
      Particle& p = particles_[ask->index[k]];
      p.remainingLifetime = -1;
      p.startLifetime = std::max(p.startLifetime, 1.0f);  // marks it dead below
      dead.Add(ask->index[k]);
    }
  }
  if (!triggerAsk_.index.empty()) {
    if (triggerNear)
      triggerContains(triggerAsk_.points, static_cast<uint32_t>(trigger.layers), queryHits_);
    else
      queryHits_.assign(triggerAsk_.index.size(), 0);
    for (size_t k = 0; k < triggerAsk_.index.size(); ++k) {
      Particle& p = particles_[triggerAsk_.index[k]];
      if (p.startLifetime > 0 && p.remainingLifetime <= 0) continue;  // just removed by a collider
      const bool inside = queryHits_[k] != 0;
      if (inside != p.insideTrigger) {
        triggered_[inside ? 0 : 1].indices.push_back(triggerAsk_.index[k]);
        p.insideTrigger = inside;
      }
    }
  }

  const bool track = !triggered_[0].indices.empty() || !triggered_[1].indices.empty();
  RemoveDead(dead, track);
  GrowSettled();
  // Every particle was asked about just now: all the settled ones are clear,
  // of the still colliders and of the moving ones as they stand.
  if (byArea) {
    clearOfStill_ = clearOfMoving_ = settled_;
    stillKey_ = area.stillKey;
    stillMask_ = collideMask;
    movingKey_ = area.movingKey;
  }
  if (still) GrowRuns();

  if (track) {
    for (auto& l : triggered_)
      for (uint32_t i : l.indices) l.copies.push_back(particles_[i]);
    if (!triggered_[0].indices.empty() || !triggered_[1].indices.empty()) {
      Ref<GameObject> self(gameObject());
      for (auto& c : gameObject()->components()) {
        if (!self) break;
        if (!c->IsDestroyed() && c->isActiveAndEnabled()) c->OnParticleTrigger();
      }
    }
  }
}

// Trigger indices are remapped to the compacted list, and what is known of
// the leading particles shrinks by the ones taken from among them.
void ParticleSystem::RemoveDead(const DeadSpan& span, bool track) {
  const size_t firstDead = span.first, deadEnd = span.end;
  if (firstDead < particles_.size()) {
    if (track) {
      remap_.resize(particles_.size());
      for (size_t i = 0; i < firstDead; ++i) remap_[i] = static_cast<uint32_t>(i);
    }
    size_t out = firstDead, settledOut = std::min(settled_, firstDead),
           clearOut = std::min(clearOfStill_, firstDead),
           clearMovingOut = std::min(clearOfMoving_, firstDead);
    const auto dead = [this](size_t i) {
      const Particle& p = particles_[i];
      return p.startLifetime > 0 && p.remainingLifetime <= 0;
    };
    if (track) {
      for (size_t i = firstDead; i < particles_.size(); ++i) {
        const bool gone = dead(i);
        remap_[i] = gone ? UINT32_MAX : static_cast<uint32_t>(out);
        if (gone) continue;
        settledOut += i < settled_;
        clearOut += i < clearOfStill_;
        clearMovingOut += i < clearOfMoving_;
        if (out != i) particles_[out] = particles_[i];
        ++out;
      }
    } else {
      // Run by run of the living: the oldest die first, and the rest of the
      // list moves down in one piece.
      const size_t n = particles_.size();
      for (size_t i = firstDead; i < n;) {
        while (i < n && dead(i)) ++i;
        const size_t begin = i;
        while (i < deadEnd && !dead(i)) ++i;
        if (i >= deadEnd) i = n;
        settledOut += std::min(i, settled_) - std::min(begin, settled_);
        clearOut += std::min(i, clearOfStill_) - std::min(begin, clearOfStill_);
        clearMovingOut += std::min(i, clearOfMoving_) - std::min(begin, clearOfMoving_);
        if (out != begin)
          std::copy(particles_.begin() + static_cast<std::ptrdiff_t>(begin),
                    particles_.begin() + static_cast<std::ptrdiff_t>(i),
                    particles_.begin() + static_cast<std::ptrdiff_t>(out));
        out += i - begin;
      }
    }
    particles_.resize(out);
    settled_ = settledOut;
    clearOfStill_ = clearOut;
    clearOfMoving_ = clearMovingOut;
    runs_.resize(std::min(runs_.size(), firstDead / kRun));
    groups_.resize(std::min(groups_.size(), runs_.size() / kGroup));
    if (nearCovered_ > runs_.size()) DropNearRunsFrom(runs_.size());
    if (track)
      for (auto& l : triggered_) {
        size_t kept = 0;
        for (uint32_t i : l.indices)
          if (remap_[i] != UINT32_MAX) l.indices[kept++] = remap_[i];
        l.indices.resize(kept);
      }
  }
}

void ParticleSystem::GrowSettled() {
  settled_ = std::min(settled_, particles_.size());
  while (settled_ < particles_.size() && particles_[settled_].startLifetime <= 0) ++settled_;
}

// The bounds of each whole run of settled particles, and of each whole group
// of runs, for the still particles' queries.
void ParticleSystem::GrowRuns() {
  while ((runs_.size() + 1) * kRun <= settled_) {
    const size_t begin = runs_.size() * kRun;
    Run r{particles_[begin].position, particles_[begin].position};
    for (size_t i = begin + 1; i < begin + kRun; ++i) {
      r.lo = glm::min(r.lo, particles_[i].position);
      r.hi = glm::max(r.hi, particles_[i].position);
    }
    runs_.push_back(r);
  }
  while ((groups_.size() + 1) * kGroup <= runs_.size()) {
    const size_t begin = groups_.size() * kGroup;
    Run g = runs_[begin];
    for (size_t i = begin + 1; i < begin + kGroup; ++i) {
      g.lo = glm::min(g.lo, runs_[i].lo);
      g.hi = glm::max(g.hi, runs_[i].hi);
    }
    groups_.push_back(g);
  }
}

int ParticleSystem::GetTriggerParticles(ParticleTriggerEvent type, std::vector<Particle>& out) const {
  out = triggered_[static_cast<int>(type) == 0 ? 0 : 1].copies;
  return static_cast<int>(out.size());
}

void ParticleSystem::SetTriggerParticles(ParticleTriggerEvent type, const std::vector<Particle>& in) {
  const auto& l = triggered_[static_cast<int>(type) == 0 ? 0 : 1];
  const size_t n = std::min(in.size(), l.indices.size());
  for (size_t k = 0; k < n; ++k)
    if (l.indices[k] < particles_.size()) particles_[l.indices[k]] = in[k];
  ForgetStill();
}

ParticleSystemRenderer::HiddenDisc ParticleSystemRenderer::hiddenDisc = nullptr;

std::shared_ptr<Material> ParticleSystemRenderer::material() {
  if (!sharedMaterial) {
    sharedMaterial = std::make_shared<Material>();
    sharedMaterial->shader = ShaderKind::Particle;
  } else if (!owned_) {
    sharedMaterial = sharedMaterial->Copy();
  }
  owned_ = true;
  return sharedMaterial;
}

void ParticleSystem::Register(TypeRegistry& r) {
  r.Enum<ParticleShapeType>("ParticleShapeType", {{"Point", 0}, {"Sphere", 1}, {"Cone", 2}, {"Disc", 3}});
  r.Enum<ParticleSimulationSpace>("ParticleSimulationSpace", {{"Local", 0}, {"World", 1}});
  r.Record<ParticleEmission>("ParticleEmission")
      .field("enabled", &ParticleEmission::enabled)
      .field("rateOverTime", &ParticleEmission::rateOverTime, 0, kMaxRate)
      .field("rateOverDistance", &ParticleEmission::rateOverDistance, 0, kMaxRate);
  r.Record<ParticleShape>("ParticleShape")
      .field("enabled", &ParticleShape::enabled)
      .field("shapeType", &ParticleShape::shapeType)
      .field("radius", &ParticleShape::radius)
      .field("angle", &ParticleShape::angle);
  r.Record<ParticleSizeOverLifetime>("ParticleSizeOverLifetime")
      .field("enabled", &ParticleSizeOverLifetime::enabled)
      .field("size", &ParticleSizeOverLifetime::size);
  r.Record<ParticleCollision>("ParticleCollision")
      .field("enabled", &ParticleCollision::enabled)
      .field("collidesWith", &ParticleCollision::collidesWith);
  r.Record<ParticleTrigger>("ParticleTrigger")
      .field("enabled", &ParticleTrigger::enabled)
      .field("layers", &ParticleTrigger::layers);
  r.Component<ParticleSystem>("ParticleSystem")
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("looping", &ParticleSystem::looping)
      .field("duration", &ParticleSystem::duration)
      .field("startColor", &ParticleSystem::startColor)
      .field("startSize", &ParticleSystem::startSize)
      .field("startSizeMax", &ParticleSystem::startSizeMax)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("maxParticles", &ParticleSystem::maxParticles, 0, kHardLimit)
      .field("simulationSpace", &ParticleSystem::simulationSpace)
      .field("gravityModifier", &ParticleSystem::gravityModifier)
      .field("emission", &ParticleSystem::emission)
      .field("shape", &ParticleSystem::shape)
      .field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .field("collision", &ParticleSystem::collision)
      .field("trigger", &ParticleSystem::trigger)
      .method("Play", &ParticleSystem::Play)
      .method("Stop", &ParticleSystem::StopEmitting)
      .method("Clear", &ParticleSystem::Clear)
      .method("Emit", &ParticleSystem::Emit)
      .method("EmissionEnabled", &ParticleSystem::EmissionEnabled);
  r.Enum<ParticleRenderMode>("ParticleRenderMode", {{"Billboard", 0}, {"Flat", 1}});
  r.Component<ParticleSystemRenderer>("ParticleSystemRenderer")
      .field("material", &ParticleSystemRenderer::sharedMaterial)
      .field("renderMode", &ParticleSystemRenderer::renderMode);
}

void SimulateParticleSystems(Scene& where, float dt) {
  Scene* scene = &where;
  // Copy: a trigger callback may create or destroy systems. The list's
  // memory is kept from frame to frame (taken while in use).
  thread_local std::vector<Ref<ParticleSystem>> kept;
  std::vector<Ref<ParticleSystem>> live = std::move(kept);
  live.clear();
  for (ParticleSystem* p : ParticleSystem::all()) {
    // Most systems sit under inactive objects or in another scene: the
    // object's own flags, read in place, turn those away before the call.
    const GameObject* go = p->gameObject();
    if (!go || go->scene() != scene || !go->activeInHierarchy()) continue;
    if (p->isActiveAndEnabled()) live.emplace_back(p);
  }
  for (const Ref<ParticleSystem>& r : live) {
    ParticleSystem* p = r.get();  // one handle lookup, not one a use
    if (p && !p->idle() && p->isActiveAndEnabled()) p->Simulate(dt);
  }
  kept = std::move(live);
}

}  // namespace eng
