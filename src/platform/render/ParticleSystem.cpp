#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace eng {

std::function<bool(const vec3&, uint32_t)> ParticleSystem::colliderContains;
std::function<bool(const vec3&, uint32_t)> ParticleSystem::triggerContains;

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

float ParticleSystem::Random01() {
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
  if (clear) particles_.clear();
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
  EmitAt(transform().position(), count);
}

void ParticleSystem::EmitAt(const vec3& worldOrigin, int count) {
  const int cap = std::clamp(maxParticles, 0, kHardLimit);
  count = std::min(count, cap - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  const Transform& t = transform();
  const quat rot = t.rotation();
  const bool world = simulationSpace == ParticleSimulationSpace::World;
  // The emitter's origin in the simulation space.
  const vec3 origin = world ? worldOrigin : t.InverseTransformPoint(worldOrigin);
  particles_.reserve(particles_.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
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
          const float spread = std::tan(glm::radians(std::clamp(shape.angle, 0.0f, 89.0f)));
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
      p.position = origin + rot * (offset * t.lossyScale());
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

void ParticleSystem::Simulate(float dt) {
  for (auto& l : triggered_) {
    l.indices.clear();
    l.copies.clear();
  }
  if (!gameObject()) return;
  const vec3 here = transform().position();
  if (!hasLastPosition_) {
    lastPosition_ = here;
    hasLastPosition_ = true;
  }

  // Emission: new particles are spread along the way the emitter came, so a
  // moving emitter leaves an even trail rather than clumps.
  if (playing_ && !looping && playTime_ >= duration) playing_ = false;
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
      for (int i = 0; i < n; ++i)
        EmitAt(glm::mix(lastPosition_, here, static_cast<float>(i + 1) / static_cast<float>(n)), 1);
    }
  }
  lastPosition_ = here;
  if (particles_.empty()) return;

  // Motion.
  vec3 gravity(0, -9.81f * gravityModifier, 0);
  const bool world = simulationSpace == ParticleSimulationSpace::World;
  if (!world) gravity = glm::inverse(transform().rotation()) * gravity;
  const bool moving = gravityModifier != 0 || startSpeed != 0;
  for (Particle& p : particles_) {
    if (p.startLifetime > 0) p.remainingLifetime -= dt;
    if (moving) {
      p.velocity += gravity * dt;
      p.position += p.velocity * dt;
    }
  }

  // Collision and trigger modules work on world positions.
  const bool collide = collision.enabled && colliderContains;
  const bool triggers = trigger.enabled && triggerContains;
  const mat4 toWorld = simulationToWorld();
  if (collide || triggers) {
    for (size_t i = 0; i < particles_.size(); ++i) {
      Particle& p = particles_[i];
      if (p.startLifetime > 0 && p.remainingLifetime <= 0) continue;
      const vec3 w = world ? p.position : vec3(toWorld * vec4(p.position, 1));
      if (collide && colliderContains(w, static_cast<uint32_t>(collision.collidesWith))) {
        p.remainingLifetime = -1;
        p.startLifetime = std::max(p.startLifetime, 1.0f);  // marks it dead below
        continue;
      }
      if (triggers) {
        const bool inside = triggerContains(w, static_cast<uint32_t>(trigger.layers));
        if (inside != p.insideTrigger) {
          auto& l = triggered_[inside ? 0 : 1];
          l.indices.push_back(static_cast<uint32_t>(i));
          p.insideTrigger = inside;
        }
      }
    }
  }

  // Remove the dead, keeping emission order (newest drawn last, on top);
  // trigger indices are remapped to the compacted list.
  std::vector<uint32_t> remap;
  const bool track = !triggered_[0].indices.empty() || !triggered_[1].indices.empty();
  if (track) remap.resize(particles_.size());
  size_t out = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    const Particle& p = particles_[i];
    const bool dead = p.startLifetime > 0 && p.remainingLifetime <= 0;
    if (track) remap[i] = dead ? UINT32_MAX : static_cast<uint32_t>(out);
    if (dead) continue;
    if (out != i) particles_[out] = p;
    ++out;
  }
  particles_.resize(out);

  if (track) {
    for (auto& l : triggered_) {
      std::vector<uint32_t> live;
      for (uint32_t i : l.indices)
        if (remap[i] != UINT32_MAX) live.push_back(remap[i]);
      l.indices = std::move(live);
      for (uint32_t i : l.indices) l.copies.push_back(particles_[i]);
    }
    if (!triggered_[0].indices.empty() || !triggered_[1].indices.empty()) {
      Ref<GameObject> self(gameObject());
      for (auto& c : gameObject()->components()) {
        if (!self) break;
        if (!c->IsDestroyed() && c->isActiveAndEnabled()) c->OnParticleTrigger();
      }
    }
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
}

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
  // Copy: a trigger callback may create or destroy systems.
  std::vector<Ref<ParticleSystem>> live;
  for (ParticleSystem* p : ParticleSystem::all())
    if (p->scene() == scene && p->isActiveAndEnabled()) live.emplace_back(p);
  for (auto& p : live)
    if (p && p->isActiveAndEnabled()) p->Simulate(dt);
}

}  // namespace eng
