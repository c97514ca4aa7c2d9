#pragma once
// CPU particle systems. Each one emits from its object (over time, over
// distance moved, or N at once), moves its particles, and removes them when
// their lifetime runs out or, with the collision module on, when they sit
// inside a solid collider of the chosen layers. The trigger module reports
// particles entering and leaving trigger volumes to OnParticleTrigger of the
// components on the same object, which may rewrite those particles.
//
// Physics is reached only through the two hooks below, so that this module
// does not depend on it; the app wires them to the physics overlap queries.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"

namespace eng {

struct Particle {
  vec3 position{0.0f};  // in the simulation space
  vec3 velocity{0.0f};
  Color startColor;
  float startSize = 0.1f;
  float startLifetime = 1;  // <= 0: lives forever
  float remainingLifetime = 1;
  bool insideTrigger = false;
};

enum class ParticleShapeType : int { Point = 0, Sphere = 1, Cone = 2, Disc = 3 };
enum class ParticleSimulationSpace : int { Local = 0, World = 1 };
enum class ParticleTriggerEvent : int { Enter = 0, Exit = 1 };

struct ParticleEmission {
  bool enabled = true;
  float rateOverTime = 10;     // particles per second
  float rateOverDistance = 0;  // particles per unit the emitter moves
};
// Point: the origin, along +Z. Sphere: inside `radius`, outwards. Cone: from
// a disc of `radius` across +Z, spreading by `angle` degrees. Disc: inside
// `radius` in the local XZ plane, outwards along the radius.
struct ParticleShape {
  bool enabled = true;
  ParticleShapeType shapeType = ParticleShapeType::Cone;
  float radius = 0.5f;
  float angle = 25;
};
struct ParticleSizeOverLifetime {
  bool enabled = false;
  Curve size;  // multiplier over the normalised age 0..1
};
struct ParticleCollision {
  bool enabled = false;
  LayerMask collidesWith;
};
struct ParticleTrigger {
  bool enabled = false;
  LayerMask layers;  // the trigger volumes
};

class ParticleSystem : public Component {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  // Main module.
  bool playOnAwake = true;
  bool looping = true;
  float duration = 5;  // seconds of emission when not looping
  Color startColor = Color::White();
  float startSize = 0.1f;
  float startSizeMax = 0;  // above startSize: sizes drawn between the two
  float startSpeed = 1;
  float startLifetime = 5;  // <= 0: the particles live forever
  int maxParticles = 1000;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  float gravityModifier = 0;  // times 9.81 downwards
  // Modules.
  ParticleEmission emission;
  ParticleShape shape;
  ParticleSizeOverLifetime sizeOverLifetime;
  ParticleCollision collision;
  ParticleTrigger trigger;

  void Play();
  // Stops emitting; the living particles live on unless `clear`.
  void Stop(bool clear = false);
  void StopEmitting() { Stop(false); }
  void StopAndClear() { Stop(true); }
  void Clear() {
    particles_.clear();
    ForgetStill();
  }
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emission.enabled; }
  void EmissionEnabled(bool on) { emission.enabled = on; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  // One simulation step of `dt` game seconds (the renderer runs it each frame).
  void Simulate(float dt);
  // Nothing to step: not playing, nothing alive, no trigger report left over
  // from the last step (a step would only clear it).
  bool idle() const {
    return !playing_ && particles_.empty() && triggered_[0].indices.empty() && triggered_[1].indices.empty();
  }

  // Inside OnParticleTrigger: the particles that entered or left a trigger
  // volume in the last step. Setting them writes the copies back.
  int GetTriggerParticles(ParticleTriggerEvent type, std::vector<Particle>& out) const;
  void SetTriggerParticles(ParticleTriggerEvent type, const std::vector<Particle>& in);

  const std::vector<Particle>& particles() const { return particles_; }
  // Writable: the next step looks at every particle again.
  std::vector<Particle>& editParticles() {
    ForgetStill();
    return particles_;
  }
  // Adds one as emitted last; what the step knows of the others stays.
  void Append(const Particle& p) { particles_.push_back(p); }
  // From the simulation space to the world.
  mat4 simulationToWorld() const;
  // The drawn size of a particle (size over lifetime and the object's scale).
  float DrawnSize(const Particle& p, float scale) const;

  void Awake() override;
  void OnEnable() override;

  // What the modules ask of the physics. `contains` sets inside[i] to 1 when
  // world point i lies in an enabled collider on the layers, else 0 (resized
  // to match); `bounds`, when given, gives the world box around every such
  // collider, or false when there is none, so that only particles inside it
  // are asked about. Each module asks once a step.
  // `area`, when given, also splits the box for particles that lie still:
  // those found outside every collider need asking again only inside
  // `moving` or once `stillKey` changes (the other colliders changed).
  // The moving colliders may also come as turned boxes that hold them
  // (`axes` their directions, `half` the half sizes along them; `turnedCount`
  // -1 when unknown): a still particle in the moving box but clear of every
  // turned one is not asked about. `movingKey`, when not 0, changes whenever
  // the moving colliders do: while it stays, still particles found clear of
  // them are not asked about again (an eraser held in place).
  struct TurnedBox {
    vec3 center{0.0f};
    mat3 axes{1.0f};
    vec3 half{0.0f};
  };
  static constexpr int kMaxTurned = 4;
  struct PointsArea {
    vec3 lo{0.0f}, hi{0.0f};
    bool anyMoving = false;
    vec3 movingLo{0.0f}, movingHi{0.0f};
    uint64_t stillKey = 0;
    int turnedCount = -1;
    TurnedBox turned[kMaxTurned];
    uint64_t movingKey = 0;
  };
  struct PointsQuery {
    std::function<void(std::span<const vec3> points, uint32_t layerMask, std::vector<uint8_t>& inside)>
        contains;
    std::function<bool(uint32_t layerMask, vec3& lo, vec3& hi)> bounds;
    std::function<bool(uint32_t layerMask, PointsArea& area)> area;
    // As `contains`, among the moving colliders only (for particles already
    // clear of the still ones); `contains` when not given.
    std::function<void(std::span<const vec3> points, uint32_t layerMask, std::vector<uint8_t>& inside)>
        movingContains;
    explicit operator bool() const { return contains != nullptr; }
    void operator()(std::span<const vec3> points, uint32_t mask, std::vector<uint8_t>& inside) const {
      contains(points, mask, inside);
    }
    bool Bounds(uint32_t mask, vec3& lo, vec3& hi) const {
      if (bounds) return bounds(mask, lo, hi);
      lo = vec3(-std::numeric_limits<float>::infinity());
      hi = vec3(std::numeric_limits<float>::infinity());
      return true;
    }
  };
  // Solid colliders, for the collision module.
  static PointsQuery colliderContains;
  static PointsQuery triggerContains;

  // Every live particle system, in creation order.
  static const std::vector<ParticleSystem*>& all();
  static void Register(TypeRegistry& r);

 private:
  // Adds `count` particles (no more than there is room for), the i-th from
  // the world point origin(i).
  template <class Origin>
  void EmitFrom(int count, const Origin& origin);
  // Emission over one step of a playing system.
  void EmitOverStep(float dt);
  // The stages of a step after emission. The dead lie in [first, end): the
  // list is compacted from the first, and what follows moves down in one piece.
  struct DeadSpan {
    size_t first = SIZE_MAX, end = 0;
    void Add(size_t i) {
      first = std::min(first, i);
      end = std::max(end, i + 1);
    }
  };
  DeadSpan AgeAndMove(float dt, const vec3& gravity, bool moving);
  // Keeps emission order (newest drawn last, on top); with `track`, the
  // trigger lists' indices follow the particles they name.
  void RemoveDead(const DeadSpan& dead, bool track);
  // Counts the leading particles that live forever, now perhaps more.
  void GrowSettled();
  void GrowRuns();
  float Random01();

  std::vector<Particle> particles_;
  // How many leading particles live forever: in a system that moves nothing
  // (batter lying on the pan) a step has nothing to do for them.
  size_t settled_ = 0;
  // Of those, how many were found outside every still collider the collision
  // module meets, as the physics keyed them then; and the bounds of each run
  // of kRun settled particles and of each group of kGroup runs, so that a
  // group or a run away from the moving colliders is passed over whole.
  size_t clearOfStill_ = 0;
  uint64_t stillKey_ = 0;
  uint32_t stillMask_ = 0;
  // Of those, how many were found clear of the moving colliders too, as the
  // physics keyed them then.
  size_t clearOfMoving_ = 0;
  uint64_t movingKey_ = 0;
  static constexpr size_t kRun = 8, kGroup = 8;
  struct Run {
    vec3 lo, hi;
  };
  std::vector<Run> runs_, groups_;
  // The runs that may meet the moving colliders' turned boxes of `nearArea_`
  // grown by kNearSlack, among the first nearCovered_ runs.
  static constexpr float kNearSlack = 0.02f;
  PointsArea nearArea_;
  bool nearValid_ = false;
  std::vector<uint32_t> nearRuns_;
  size_t nearCovered_ = 0;
  void DropNearRunsFrom(size_t run) {
    while (!nearRuns_.empty() && nearRuns_.back() >= run) nearRuns_.pop_back();
    nearCovered_ = std::min(nearCovered_, run);
  }
  void ForgetStill() {
    settled_ = clearOfStill_ = clearOfMoving_ = 0;
    runs_.clear();
    groups_.clear();
    nearValid_ = false;
  }
  bool playing_ = false;
  float playTime_ = 0;
  float timeAccumulator_ = 0, distanceAccumulator_ = 0;
  bool hasLastPosition_ = false;
  vec3 lastPosition_{0.0f};
  uint64_t rng_;
  struct TriggerList {
    std::vector<uint32_t> indices;
    std::vector<Particle> copies;
  };
  TriggerList triggered_[2];
  // Scratch for the module queries, kept to spare an allocation each step.
  struct Asked {
    std::vector<uint32_t> index;
    std::vector<vec3> points;
    void Clear() {
      index.clear();
      points.clear();
    }
    void Add(uint32_t i, const vec3& p) {
      index.push_back(i);
      points.push_back(p);
    }
  };
  Asked collideAsk_, movingAsk_, triggerAsk_;
  PointsArea askedArea_;  // what the collision module's area hook gave
  std::vector<uint8_t> queryHits_;
  std::vector<uint32_t> remap_;
};

enum class ParticleRenderMode : int { Billboard = 0, Flat = 1 };

// How a particle system on the same object is drawn: camera-facing quads, or
// flat discs lying in the world XZ plane (paint on a surface).
class ParticleSystemRenderer : public Component {
 public:
  std::shared_ptr<Material> sharedMaterial;
  ParticleRenderMode renderMode = ParticleRenderMode::Billboard;

  // This renderer's own copy of its material (made on first call).
  std::shared_ptr<Material> material();
  void material(std::shared_ptr<Material> m) {
    sharedMaterial = std::move(m);
    owned_ = false;
  }
  // Whether an opaque flat disc may be skipped because the last disc kept
  // before it (drawn size `keptSize`) and its neighbours cover it; the game
  // knows how densely it lays its paint. `scale` is the system's world
  // scale. Null draws every disc; the newest disc of a system always shows.
  using HiddenDisc = bool (*)(const Particle& kept, float keptSize, const Particle& p, float size,
                              float scale);
  static HiddenDisc hiddenDisc;

  static void Register(TypeRegistry& r);

 private:
  bool owned_ = false;
};

// Steps every active particle system of `scene`.
void SimulateParticleSystems(Scene& scene, float dt);

}  // namespace eng
