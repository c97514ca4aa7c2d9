#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/ParticleSystem.h"

namespace eng::test {
namespace {

// A rule for one point as the batch query the modules make.
ParticleSystem::PointsQuery EachPoint(std::function<bool(const vec3&, uint32_t)> holds) {
  return {[holds](std::span<const vec3> points, uint32_t mask, std::vector<uint8_t>& inside) {
            inside.resize(points.size());
            for (size_t i = 0; i < points.size(); ++i) inside[i] = holds(points[i], mask) ? 1 : 0;
          },
          nullptr, nullptr, nullptr};
}

// Records the trigger lists it is handed and paints the entering particles.
class TriggerProbe : public Component {
 public:
  int calls = 0;
  size_t entered = 0, left = 0;
  void OnParticleTrigger() override {
    ++calls;
    auto* ps = GetComponent<ParticleSystem>();
    std::vector<Particle> in, out;
    entered += static_cast<size_t>(ps->GetTriggerParticles(ParticleTriggerEvent::Enter, in));
    left += static_cast<size_t>(ps->GetTriggerParticles(ParticleTriggerEvent::Exit, out));
    for (Particle& p : in) p.startColor = Color(1, 0, 0);
    ps->SetTriggerParticles(ParticleTriggerEvent::Enter, in);
  }
};

class ParticleSystemTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    renderer_ = std::make_unique<NullRenderer>(engine());
  }
  void TearDown() override {
    ParticleSystem::colliderContains = {};
    ParticleSystem::triggerContains = {};
    renderer_.reset();
    RenderFixture::TearDown();
  }
  // A still system that emits nothing by itself unless asked.
  ParticleSystem* MakeSystem(vec3 position = vec3(0.0f)) {
    auto* ps = Make("Particles", position)->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 0;
    ps->startSpeed = 0;
    ps->shape.shapeType = ParticleShapeType::Point;
    return ps;
  }
  void Step(int frames = 1, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) engine().Frame(dt);
  }
  std::unique_ptr<NullRenderer> renderer_;
};

TEST_F(ParticleSystemTest, RateOverTimeEmitsThatManyPerSecondWhilePlaying) {
  ParticleSystem* ps = MakeSystem();
  ps->emission.rateOverTime = 25;
  EXPECT_TRUE(ps->isPlaying());  // play on awake
  Step(10);                      // one second
  EXPECT_EQ(ps->particleCount(), 25);
  ps->EmissionEnabled(false);
  Step(10);
  EXPECT_EQ(ps->particleCount(), 25);
  EXPECT_FALSE(ps->isEmitting());
  ps->EmissionEnabled(true);
  ps->Stop();
  Step(10);
  EXPECT_EQ(ps->particleCount(), 25);  // stopped: the living ones live on
  EXPECT_FALSE(ps->isPlaying());
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, RateOverDistanceLaysAnEvenTrailAlongTheMove) {
  ParticleSystem* ps = MakeSystem();
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->emission.rateOverDistance = 10;
  Step();
  EXPECT_EQ(ps->particleCount(), 0);  // not moved yet
  ps->transform().position({2, 0, 0});
  Step();
  ASSERT_EQ(ps->particleCount(), 20);
  for (int i = 0; i < 20; ++i)
    EXPECT_NEAR(ps->particles()[static_cast<size_t>(i)].position.x, 0.1f * (i + 1), 1e-4f);
}

// A rate far beyond the cap emits a full system, spread along the move,
// and costs no more than one: no loop over every particle asked for.
TEST_F(ParticleSystemTest, AHugeRateFillsTheSystemEvenlyAtTheCostOfAFullOne) {
  ParticleSystem* ps = MakeSystem();
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->startLifetime = 0;
  ps->maxParticles = 100;
  ps->emission.rateOverDistance = 1e8f;
  ps->emission.rateOverTime = 1e30f;
  Step();
  ps->Clear();
  ps->emission.rateOverTime = 0;
  ps->transform().position({1, 0, 0});
  Step();
  ASSERT_EQ(ps->particleCount(), 100);
  for (int i = 0; i < 100; ++i)
    EXPECT_NEAR(ps->particles()[static_cast<size_t>(i)].position.x, 0.01f * (i + 1), 1e-4f);
}

TEST_F(ParticleSystemTest, LifetimesEndParticlesAndForeverKeepsThem) {
  ParticleSystem* ps = MakeSystem();
  ps->startLifetime = 0.5f;
  ps->Emit(4);
  EXPECT_EQ(ps->particleCount(), 4);
  Step(4);
  EXPECT_EQ(ps->particleCount(), 4);
  Step(2);
  EXPECT_EQ(ps->particleCount(), 0);

  ps->startLifetime = 0;  // batter left on the pan
  ps->Emit(3);
  Step(1000);
  EXPECT_EQ(ps->particleCount(), 3);
}

// The step removes the dead wherever they lie, by age or by a collider, and
// keeps the living in emission order; still and moving systems step their
// particles in loops of their own, and a collider kill comes through the
// modules' pass.
TEST_F(ParticleSystemTest, TheDeadAreRemovedWhereverTheyLieAndTheLivingKeepTheirOrder) {
  constexpr float kDies = 0.05f, kLives = 1, kForever = 0;
  struct Case {
    const char* name;
    std::vector<float> lifetimes;  // one particle each, tagged by its place
    int inCollider;                // the particle a collider holds, or -1
    std::vector<int> survivors;
  };
  const Case cases[] = {
      {"the oldest die", {kDies, kDies, kLives, kLives, kLives}, -1, {2, 3, 4}},
      {"the newest dies", {kLives, kLives, kDies}, -1, {0, 1}},
      {"apart in the middle", {kLives, kDies, kLives, kDies, kLives, kLives}, -1, {0, 2, 4, 5}},
      {"behind ones that live forever", {kForever, kForever, kDies, kLives}, -1, {0, 1, 3}},
      {"all", {kDies, kDies, kDies}, -1, {}},
      {"none", {kLives, kForever, kLives}, -1, {0, 1, 2}},
      {"by age and by a collider after them", {kDies, kLives, kLives, kLives, kLives}, 3, {1, 2, 4}},
      {"by a collider before the old", {kLives, kForever, kLives, kDies, kLives}, 1, {0, 2, 4}},
  };
  for (const bool moving : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (moving ? ", moving" : ", still"));
      ParticleSystem* ps = MakeSystem();
      ps->simulationSpace = ParticleSimulationSpace::World;
      ps->startSpeed = moving ? 1.0f : 0.0f;
      ps->playOnAwake = false;
      ps->Stop();
      if (c.inCollider >= 0) {
        ps->collision.enabled = true;
        const float x = static_cast<float>(c.inCollider);
        ParticleSystem::colliderContains = EachPoint([x](const vec3& p, uint32_t) { return p.x == x; });
      }
      for (size_t i = 0; i < c.lifetimes.size(); ++i) {
        Particle p;
        p.position = vec3(static_cast<float>(i), 0, 0);
        p.startSize = static_cast<float>(i);  // the tag
        p.startLifetime = p.remainingLifetime = c.lifetimes[i];
        ps->Append(p);
      }
      Step();
      std::vector<int> left;
      for (const Particle& p : ps->particles()) left.push_back(static_cast<int>(p.startSize));
      EXPECT_EQ(left, c.survivors);
      // The next step starts from the compacted list: the living age on.
      Step(10);
      std::vector<int> forever;
      for (const Particle& p : ps->particles()) forever.push_back(static_cast<int>(p.startSize));
      std::vector<int> expected;
      for (int i : c.survivors)
        if (c.lifetimes[static_cast<size_t>(i)] == kForever) expected.push_back(i);
      EXPECT_EQ(forever, expected);
      ParticleSystem::colliderContains = {};
      ps->gameObject()->SetActive(false);
    }
  }
}

// Emission looks the emitter up once a batch: each step takes where the
// object stands and how it is turned then, in either simulation space.
TEST_F(ParticleSystemTest, EachStepEmitsFromWhereAndHowTheEmitterStandsThen) {
  for (const auto space : {ParticleSimulationSpace::World, ParticleSimulationSpace::Local}) {
    SCOPED_TRACE(space == ParticleSimulationSpace::World ? "world" : "local");
    ParticleSystem* ps = MakeSystem();
    ps->simulationSpace = space;
    ps->startSpeed = 2;  // a point emits along its +Z
    ps->startLifetime = 0;
    ps->emission.rateOverTime = 10;  // one a step
    Step();
    ASSERT_EQ(ps->particleCount(), 1);
    ps->transform().position({3, 1, 0});
    ps->transform().rotation(glm::angleAxis(glm::radians(90.0f), vec3(0, 1, 0)));  // +Z turns to +X
    ps->transform().localScale(vec3(2.0f));
    ps->emission.rateOverTime = 20;  // two a step, the first halfway
    Step();
    ASSERT_EQ(ps->particleCount(), 3);
    const mat4 toWorld = ps->simulationToWorld();
    const mat3 turn(toWorld);
    const auto worldOf = [&](const Particle& p) { return vec3(toWorld * vec4(p.position, 1)); };
    const Particle &halfway = ps->particles()[1], &newest = ps->particles()[2];
    // Moved on by its speed for the step along +X; a local particle's speed
    // is in the object's space, twice as large in the world.
    const bool world = space == ParticleSimulationSpace::World;
    const float moved = world ? 0.2f : 0.4f;
    EXPECT_NEAR(glm::distance(worldOf(newest), vec3(3 + moved, 1, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(worldOf(halfway), vec3(1.5f + moved, 0.5f, 0)), 0, 1e-4f);
    const vec3 velocity = world ? newest.velocity : turn * newest.velocity;
    EXPECT_NEAR(glm::distance(velocity, vec3(world ? 2 : 4, 0, 0)), 0, 1e-4f);
    ps->gameObject()->SetActive(false);
  }
}

// The frame passes over systems under inactive objects, disabled ones and
// those with nothing to do; a stopped system with particles still steps, and
// an emptied one still drops the trigger report of its last step.
TEST_F(ParticleSystemTest, AFrameStepsEverySystemWithSomethingToDoAndNoOther) {
  ParticleSystem::triggerContains = EachPoint([](const vec3&, uint32_t) { return true; });
  struct Case {
    const char* name;
    std::function<void(ParticleSystem&)> after;  // after a particle entered a trigger
    bool ages;                                   // its particle, in the next frame
  };
  const Case cases[] = {
      {"playing", [](ParticleSystem&) {}, true},
      {"stopped", [](ParticleSystem& ps) { ps.Stop(); }, true},
      {"object inactive", [](ParticleSystem& ps) { ps.gameObject()->SetActive(false); }, false},
      {"disabled", [](ParticleSystem& ps) { ps.enabled(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* ps = MakeSystem();
    ps->gameObject()->AddComponent<TriggerProbe>();
    ps->trigger.enabled = true;
    ps->startLifetime = 1;
    ps->Emit(1);
    Step();
    std::vector<Particle> report;
    ASSERT_EQ(ps->GetTriggerParticles(ParticleTriggerEvent::Enter, report), 1);
    c.after(*ps);
    const float before = ps->particles()[0].remainingLifetime;
    Step();
    EXPECT_EQ(ps->particles()[0].remainingLifetime < before, c.ages);
    ps->gameObject()->SetActive(false);
  }
  ParticleSystem* emptied = MakeSystem();
  emptied->gameObject()->AddComponent<TriggerProbe>();
  emptied->trigger.enabled = true;
  emptied->Emit(1);
  Step();
  std::vector<Particle> report;
  ASSERT_EQ(emptied->GetTriggerParticles(ParticleTriggerEvent::Enter, report), 1);
  emptied->StopAndClear();
  Step();
  EXPECT_EQ(emptied->GetTriggerParticles(ParticleTriggerEvent::Enter, report), 0);
}

TEST_F(ParticleSystemTest, MaximumCountCapsEveryKindOfEmission) {
  ParticleSystem* ps = MakeSystem();
  ps->maxParticles = 30000;
  ps->startLifetime = 0;
  ps->Emit(29990);
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 30000);
  ps->maxParticles = 10;
  ps->Clear();
  ps->emission.rateOverTime = 1000;
  Step(3);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheObjectAndWorldOnesStay) {
  ParticleSystem* local = MakeSystem();
  ParticleSystem* world = MakeSystem();
  world->simulationSpace = ParticleSimulationSpace::World;
  for (auto* ps : {local, world}) {
    ps->startLifetime = 0;
    ps->Emit(1);
    ps->transform().position({5, 0, 0});
  }
  Step();
  auto worldPos = [](ParticleSystem* ps) {
    return vec3(ps->simulationToWorld() * vec4(ps->particles()[0].position, 1));
  };
  EXPECT_NEAR(worldPos(local).x, 5, 1e-5f);
  EXPECT_NEAR(worldPos(world).x, 0, 1e-5f);
}

TEST_F(ParticleSystemTest, SpeedGravityAndShapes) {
  ParticleSystem* ps = MakeSystem();
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->startSpeed = 2;
  ps->gravityModifier = 1;
  ps->Emit(1);  // point: along +Z
  Step(1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.position.z, 0.2f, 1e-4f);
  EXPECT_NEAR(p.velocity.y, -0.981f, 1e-4f);

  struct ShapeCase {
    ParticleShapeType type;
    float maxRadius;
  };
  for (ShapeCase c : {ShapeCase{ParticleShapeType::Sphere, 0.5f}, ShapeCase{ParticleShapeType::Disc, 0.5f},
                      ShapeCase{ParticleShapeType::Cone, 0.5f}}) {
    ps->Clear();
    ps->startSpeed = 0;
    ps->gravityModifier = 0;
    ps->shape.shapeType = c.type;
    ps->shape.radius = 0.5f;
    ps->Emit(200);
    float far = 0;
    for (const Particle& q : ps->particles()) {
      far = std::max(far, glm::length(q.position));
      if (c.type != ParticleShapeType::Sphere) {
        EXPECT_NEAR(c.type == ParticleShapeType::Disc ? q.position.y : q.position.z, 0, 1e-5f);
      }
    }
    EXPECT_LE(far, c.maxRadius + 1e-4f);
    EXPECT_GT(far, c.maxRadius * 0.7f);  // spread out, not all at the centre
  }
}

TEST_F(ParticleSystemTest, SizeOverLifetimeAndObjectScaleShapeTheDrawnSize) {
  ParticleSystem* ps = MakeSystem();
  ps->startSize = 0.2f;
  ps->startLifetime = 1;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = Curve::Linear(0, 1, 1, 0);
  ps->Emit(1);
  Step(5);
  EXPECT_NEAR(ps->DrawnSize(ps->particles()[0], 2.0f), 0.2f, 1e-3f);
}

TEST_F(ParticleSystemTest, CollisionModuleRemovesParticlesInsideCollidersOfTheChosenLayers) {
  ParticleSystem* ps = MakeSystem();
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->startLifetime = 0;
  ps->shape.shapeType = ParticleShapeType::Point;
  uint32_t askedMask = 0;
  // A box collider over x > 1.
  ParticleSystem::colliderContains = EachPoint([&](const vec3& p, uint32_t mask) {
    askedMask = mask;
    return p.x > 1;
  });
  for (float x : {0.0f, 0.5f, 1.5f, 3.0f}) {
    ps->transform().position({x, 0, 0});
    ps->Emit(1);
  }
  Step();
  EXPECT_EQ(ps->particleCount(), 4);  // module off
  ps->collision.enabled = true;
  ps->collision.collidesWith = 1 << 3;
  Step();
  EXPECT_EQ(ps->particleCount(), 2);
  EXPECT_EQ(askedMask, 1u << 3);
  for (const Particle& p : ps->particles()) EXPECT_LE(p.position.x, 1);
}

TEST_F(ParticleSystemTest, TriggerModuleReportsEnteringAndLeavingAndWritesColoursBack) {
  ParticleSystem* ps = MakeSystem();
  auto* probe = ps->gameObject()->AddComponent<TriggerProbe>();
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->startLifetime = 0;
  ps->startSpeed = 1;  // along +Z, 0.1 a step
  ps->trigger.enabled = true;
  ParticleSystem::triggerContains =
      EachPoint([](const vec3& p, uint32_t) { return p.z > 0.25f && p.z < 0.45f; });
  ps->Emit(3);
  Step(2);  // z = 0.2: outside
  EXPECT_EQ(probe->calls, 0);
  Step();  // z = 0.3: entered
  EXPECT_EQ(probe->calls, 1);
  EXPECT_EQ(probe->entered, 3u);
  for (const Particle& p : ps->particles()) EXPECT_EQ(p.startColor, Color(1, 0, 0));
  Step();  // z = 0.4: still inside, nothing to report
  EXPECT_EQ(probe->calls, 1);
  Step();  // z = 0.5: left
  EXPECT_EQ(probe->calls, 2);
  EXPECT_EQ(probe->left, 3u);
}

// Without a bounds hook the box round the colliders is everything; carried
// into a local system's space it must stay everything, not turn into NaN.
TEST_F(ParticleSystemTest, WithoutKnownBoundsEveryParticleIsAskedAboutInEitherSpace) {
  for (const auto space : {ParticleSimulationSpace::World, ParticleSimulationSpace::Local}) {
    for (const bool collide : {true, false}) {
      SCOPED_TRACE(std::string(space == ParticleSimulationSpace::World ? "world" : "local") +
                   (collide ? ", collision" : ", trigger"));
      ParticleSystem* ps = MakeSystem(vec3(1, 0, 0));
      auto* probe = ps->gameObject()->AddComponent<TriggerProbe>();
      ps->simulationSpace = space;
      ps->startLifetime = 0;
      ps->collision.enabled = collide;
      ps->trigger.enabled = !collide;
      (collide ? ParticleSystem::colliderContains : ParticleSystem::triggerContains) =
          EachPoint([](const vec3& p, uint32_t) { return p.x > 0.5f; });
      ps->Emit(1);
      Step();
      EXPECT_EQ(ps->particleCount(), collide ? 0 : 1);
      EXPECT_EQ(probe->entered, collide ? 0u : 1u);
      ParticleSystem::colliderContains = ParticleSystem::triggerContains = {};
      ps->gameObject()->SetActive(false);
    }
  }
}

// With the box around the colliders given, particles outside it are never
// asked about, yet one inside a trigger still hears that it left when the
// trigger goes away. Local space: the box is in the world.
TEST_F(ParticleSystemTest, ModulesAskOnlyNearTheCollidersAndInsidersHearTheyLeft) {
  ParticleSystem* ps = MakeSystem(vec3(10, 0, 0));
  auto* probe = ps->gameObject()->AddComponent<TriggerProbe>();
  ps->startLifetime = 0;
  ps->trigger.enabled = true;
  ps->collision.enabled = true;
  for (float x : {-4.0f, 0.0f, 4.0f}) {
    Particle p;
    p.position = vec3(x, 0, 0);
    p.startLifetime = 0;
    ps->Append(p);
  }
  bool triggerThere = true;
  std::vector<vec3> askedSolid, askedTrigger;
  // A solid box around world x = 14 and a trigger around world x = 10.
  ParticleSystem::colliderContains = {[&](std::span<const vec3> pts, uint32_t, std::vector<uint8_t>& in) {
                                        askedSolid.assign(pts.begin(), pts.end());
                                        in.assign(pts.size(), 0);
                                      },
                                      [](uint32_t, vec3& lo, vec3& hi) {
                                        lo = vec3(13, -1, -1);
                                        hi = vec3(15, 1, 1);
                                        return true;
                                      },
                                      nullptr, nullptr};
  ParticleSystem::triggerContains = {[&](std::span<const vec3> pts, uint32_t, std::vector<uint8_t>& in) {
                                       askedTrigger.assign(pts.begin(), pts.end());
                                       in.assign(pts.size(), triggerThere ? 1 : 0);
                                     },
                                     [&](uint32_t, vec3& lo, vec3& hi) {
                                       lo = vec3(9, -1, -1);
                                       hi = vec3(11, 1, 1);
                                       return triggerThere;
                                     },
                                     nullptr, nullptr};
  Step();
  EXPECT_EQ(askedSolid, std::vector<vec3>{vec3(14, 0, 0)});
  EXPECT_EQ(askedTrigger, std::vector<vec3>{vec3(10, 0, 0)});
  EXPECT_EQ(probe->entered, 1u);

  triggerThere = false;
  askedTrigger.clear();
  Step();
  EXPECT_TRUE(askedTrigger.empty());  // nothing to ask once the trigger is gone
  EXPECT_EQ(probe->left, 1u);
  Step();
  EXPECT_EQ(probe->left, 1u);

  ps->transform().position(vec3(100, 0, 0));  // far from both
  askedSolid.clear();
  Step();
  EXPECT_TRUE(askedSolid.empty());
}

// Batter lying still is asked about once; after that only the colliders that
// move can reach it, until the still ones change. A kill among the still
// particles must not make the step skip the one that can still age after them.
TEST_F(ParticleSystemTest, StillParticlesAreAskedAgainOnlyNearMovingCollidersOrWhenTheStillOnesChange) {
  ParticleSystem* ps = MakeSystem();
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->collision.enabled = true;
  for (int i = 0; i < 200; ++i) {
    Particle p;
    p.position = vec3(0.1f * static_cast<float>(i), 0, 0);
    p.startLifetime = 0;
    ps->Append(p);
  }
  Particle mortal;
  mortal.position = vec3(30, 0, 0);
  mortal.startLifetime = mortal.remainingLifetime = 0.25f;
  ps->Append(mortal);

  struct Box {
    float x;  // a box 0.1 wide round x
    bool has(const vec3& p) const { return std::abs(p.x - x) < 0.05f && std::abs(p.y) < 1; }
  };
  Box still{5}, moving{16};
  uint64_t key = 1;
  std::vector<vec3> asked, askedMoving;  // of all colliders, of the moving ones only
  ParticleSystem::colliderContains = {[&](std::span<const vec3> pts, uint32_t, std::vector<uint8_t>& in) {
                                        asked.assign(pts.begin(), pts.end());
                                        in.resize(pts.size());
                                        for (size_t i = 0; i < pts.size(); ++i)
                                          in[i] = still.has(pts[i]) || moving.has(pts[i]);
                                      },
                                      nullptr,
                                      [&](uint32_t, ParticleSystem::PointsArea& a) {
                                        a.lo = vec3(std::min(still.x, moving.x) - 0.05f, -1, -1);
                                        a.hi = vec3(std::max(still.x, moving.x) + 0.05f, 1, 1);
                                        a.anyMoving = true;
                                        a.movingLo = vec3(moving.x - 0.05f, -1, -1);
                                        a.movingHi = vec3(moving.x + 0.05f, 1, 1);
                                        a.stillKey = key;
                                        return true;
                                      },
                                      [&](std::span<const vec3> pts, uint32_t, std::vector<uint8_t>& in) {
                                        askedMoving.assign(pts.begin(), pts.end());
                                        in.resize(pts.size());
                                        for (size_t i = 0; i < pts.size(); ++i) in[i] = moving.has(pts[i]);
                                      }};
  const auto killed = [&](float x) {
    for (const Particle& p : ps->particles())
      if (std::abs(p.position.x - x) < 0.01f) return false;
    return true;
  };

  Step();  // everyone between the boxes is asked once
  EXPECT_GT(asked.size(), 100u);
  EXPECT_TRUE(killed(5) && killed(16));
  EXPECT_EQ(ps->particleCount(), 199);

  moving.x = 18;
  asked.clear();
  Step();  // only what the moving collider now covers, and only about it
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(askedMoving, std::vector<vec3>{vec3(0.1f * 180, 0, 0)});
  EXPECT_TRUE(killed(18));
  EXPECT_EQ(ps->particleCount(), 198);

  still.x = 3;
  key = 2;
  Step();  // the still colliders changed: everyone in the box again
  EXPECT_GT(asked.size(), 100u);
  EXPECT_TRUE(killed(3));
  EXPECT_EQ(ps->particleCount(), 196) << "the mortal one dies on time too";

  asked.clear();
  askedMoving.clear();
  moving.x = 100;
  Step();
  EXPECT_TRUE(asked.empty() && askedMoving.empty());
  ps->editParticles()[0].position = vec3(18, 0, 0);  // written: known no more
  Step();
  EXPECT_GT(asked.size(), 100u);
  EXPECT_EQ(ps->particleCount(), 196);
  moving.x = 18;
  asked.clear();
  Step();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(askedMoving, std::vector<vec3>{vec3(18, 0, 0)});
  EXPECT_EQ(ps->particleCount(), 195);
}

// A moving collider turned across its world box (the eraser under a rider
// going round a bend): the still particles in the corners of that box, clear
// of the turned one, are not asked about; those in it are, and so are all
// of them when the physics gives no turned boxes.
TEST_F(ParticleSystemTest, StillParticlesClearOfTheTurnedBoxesAreNotAsked) {
  ParticleSystem* ps = MakeSystem();
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->collision.enabled = true;
  // A 10 x 10 grid every 0.1 over [-0.45, 0.45], in runs of far more than a few.
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      Particle p;
      p.position = vec3(-0.45f + 0.1f * static_cast<float>(i), 0, -0.45f + 0.1f * static_cast<float>(j));
      p.startLifetime = 0;
      ps->Append(p);
    }
  // A box 0.4 x 0.4 turned 45 degrees about y, far away at first.
  vec3 at(10, 0, 0);
  bool turned = true;
  int askedMoving = 0;
  const mat3 axes = glm::mat3_cast(EulerDegrees(vec3(0, 45, 0)));
  const auto inBox = [&](const vec3& p) {
    const vec3 l = glm::abs(glm::transpose(axes) * (p - at));
    return l.x <= 0.2f && l.y <= 0.2f && l.z <= 0.2f;
  };
  ParticleSystem::colliderContains = {[&](std::span<const vec3> pts, uint32_t, std::vector<uint8_t>& in) {
                                        in.resize(pts.size());
                                        for (size_t i = 0; i < pts.size(); ++i) in[i] = inBox(pts[i]);
                                      },
                                      nullptr,
                                      [&](uint32_t, ParticleSystem::PointsArea& a) {
                                        const float r = 0.2f * std::sqrt(2.0f);
                                        a.lo = a.movingLo = at - vec3(r, 0.2f, r);
                                        a.hi = a.movingHi = at + vec3(r, 0.2f, r);
                                        a.anyMoving = true;
                                        a.stillKey = 1;
                                        a.turnedCount = turned ? 1 : -1;
                                        a.turned[0] = {at, axes, vec3(0.2f)};
                                        return true;
                                      },
                                      [&](std::span<const vec3> pts, uint32_t, std::vector<uint8_t>& in) {
                                        askedMoving += static_cast<int>(pts.size());
                                        in.resize(pts.size());
                                        for (size_t i = 0; i < pts.size(); ++i) in[i] = inBox(pts[i]);
                                      }};
  Step();  // all are asked once, none is hit
  ASSERT_EQ(ps->particleCount(), 100);

  int held = 0, inWorldBox = 0;
  at = vec3(0.05f, 0, 0.05f);
  for (const Particle& p : ps->particles()) {
    held += inBox(p.position);
    inWorldBox += std::abs(p.position.x - at.x) <= 0.2f * std::sqrt(2.0f) &&
                  std::abs(p.position.z - at.z) <= 0.2f * std::sqrt(2.0f);
  }
  ASSERT_GT(inWorldBox, held + 4);
  Step();
  EXPECT_EQ(askedMoving, held) << "only the particles in the turned box";
  EXPECT_EQ(ps->particleCount(), 100 - held);

  turned = false;
  askedMoving = 0;
  Step();
  EXPECT_EQ(askedMoving, inWorldBox - held) << "without turned boxes, everyone in the world box";
  EXPECT_EQ(ps->particleCount(), 100 - held);
}

// An eraser held where it stood (pushed back at the end of every frame while
// the finger pulls it forward): the drops round it in its turned box but
// outside its round edge are asked about once while the physics keys the
// moving colliders the same, and again once the key changes, is unknown, or
// drops are laid there.
TEST_F(ParticleSystemTest, StillParticlesClearOfMovingCollidersKeyedTheSameAreNotAskedAgain) {
  ParticleSystem* ps = MakeSystem();
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->collision.enabled = true;
  const auto lay = [&](float z) {
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) {
        Particle p;
        p.position = vec3(-0.45f + 0.1f * static_cast<float>(i), z, -0.45f + 0.1f * static_cast<float>(j));
        p.startLifetime = 0;
        ps->Append(p);
      }
  };
  lay(0);
  // A ball of radius 0.25 in its turned box of half size 0.25, far away at first.
  vec3 at(10, 0, 0);
  uint64_t key = 7;
  int askedMoving = 0;
  const auto inBall = [&](const vec3& p) { return glm::length(p - at) <= 0.25f; };
  const auto holds = [&](std::span<const vec3> pts, uint32_t, std::vector<uint8_t>& in) {
    in.resize(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) in[i] = inBall(pts[i]);
  };
  ParticleSystem::colliderContains = {holds, nullptr,
                                      [&](uint32_t, ParticleSystem::PointsArea& a) {
                                        a.lo = a.movingLo = at - vec3(0.25f);
                                        a.hi = a.movingHi = at + vec3(0.25f);
                                        a.anyMoving = true;
                                        a.stillKey = 1;
                                        a.turnedCount = 1;
                                        a.turned[0] = {at, mat3(1.0f), vec3(0.25f)};
                                        a.movingKey = key;
                                        return true;
                                      },
                                      [&](std::span<const vec3> pts, uint32_t, std::vector<uint8_t>& in) {
                                        askedMoving += static_cast<int>(pts.size());
                                        holds(pts, 0, in);
                                      }};
  Step();
  ASSERT_EQ(ps->particleCount(), 100);

  at = vec3(0);
  key = 8;
  int inBox = 0, kept = 0;
  for (const Particle& p : ps->particles()) {
    inBox += glm::all(glm::lessThanEqual(glm::abs(p.position - at), vec3(0.25f)));
    kept += !inBall(p.position);
  }
  ASSERT_GT(inBox, 100 - kept + 4) << "drops in the box outside the ball";
  Step();
  EXPECT_EQ(askedMoving, inBox);
  EXPECT_EQ(ps->particleCount(), kept);

  struct Case {
    const char* what;
    uint64_t key;
    bool layMore;
    int asked;  // of the moving colliders alone
  };
  const int round = inBox - (100 - kept);  // those left in the box
  const std::vector<Case> cases = {
      {"held in place", 8, false, 0},
      {"still held", 8, false, 0},
      {"keyed anew", 9, false, round},
      {"held again", 9, false, 0},
      {"unknown", 0, false, round},
      {"still unknown", 0, false, round},
      {"known again", 9, false, round},
      {"drops laid under it", 9, true, 0},  // asked about all colliders as they settle
      {"held over them", 9, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    key = c.key;
    if (c.layMore) lay(0.01f);
    askedMoving = 0;
    const int before = ps->particleCount();
    Step();
    EXPECT_EQ(askedMoving, c.asked);
    for (const Particle& p : ps->particles()) {
      ASSERT_FALSE(inBall(p.position));
    }
    if (!c.layMore) {
      EXPECT_EQ(ps->particleCount(), before);
    }
  }
}

// An eraser that jitters in place, slides, jumps, turns and comes back over
// batter laid before and during its moves: after every step no drop is left
// inside it, and every drop outside it is kept.
TEST_F(ParticleSystemTest, AMovingTurnedBoxRemovesExactlyTheStillDropsItCovers) {
  ParticleSystem* ps = MakeSystem();
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->collision.enabled = true;
  const auto lay = [&](float from, float to, float z) {
    for (float x = from; x < to; x += 0.013f) {
      Particle p;
      p.position = vec3(x, 0, z + 0.2f * std::sin(7 * x));
      p.startLifetime = 0;
      ps->Append(p);
    }
  };
  lay(-3, 3, 0);
  vec3 at(-2.5f, 0, 0);
  float turn = 30;
  const auto axes = [&] { return glm::mat3_cast(EulerDegrees(vec3(0, turn, 0))); };
  const auto inBox = [&](const vec3& p) {
    const vec3 l = glm::abs(glm::transpose(axes()) * (p - at));
    return l.x <= 0.35f && l.y <= 0.1f && l.z <= 0.35f;
  };
  const auto holds = [&](std::span<const vec3> pts, uint32_t, std::vector<uint8_t>& in) {
    in.resize(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) in[i] = inBox(pts[i]);
  };
  ParticleSystem::colliderContains = {holds, nullptr,
                                      [&](uint32_t, ParticleSystem::PointsArea& a) {
                                        const float r = 0.5f;
                                        a.lo = a.movingLo = at - vec3(r, 0.1f, r);
                                        a.hi = a.movingHi = at + vec3(r, 0.1f, r);
                                        a.anyMoving = true;
                                        a.stillKey = 1;
                                        a.turnedCount = 1;
                                        a.turned[0] = {at, axes(), vec3(0.35f, 0.1f, 0.35f)};
                                        return true;
                                      },
                                      holds};
  struct Move {
    const char* what;
    vec3 by;
    float turnBy;
    bool layMore;
  };
  const std::vector<Move> moves = {
      {"still", vec3(0), 0, false},
      {"jitter", vec3(0.004f, 0, 0), 0, false},
      {"jitter back", vec3(-0.004f, 0, 0), 0, false},
      {"slide", vec3(0.05f, 0, 0.01f), 0, false},
      {"turn", vec3(0), 10, false},
      {"jump", vec3(1.2f, 0, 0), 0, false},
      {"new batter", vec3(0.01f, 0, 0), 0, true},
      {"back", vec3(-0.9f, 0, 0), -20, false},
      {"far", vec3(10, 0, 0), 0, false},
      {"return", vec3(-9.5f, 0, 0), 5, true},
  };
  Step();
  for (int round = 0; round < 3; ++round)
    for (const Move& m : moves) {
      SCOPED_TRACE(m.what);
      at += m.by;
      turn += m.turnBy;
      if (m.layMore) lay(at.x - 0.5f, at.x + 0.5f, 0.05f * static_cast<float>(round));
      int covered = 0;
      for (const Particle& p : ps->particles()) covered += inBox(p.position);
      const int before = ps->particleCount();
      Step();
      if (m.layMore) Step();  // just laid: asked once the step has settled them
      EXPECT_EQ(before - ps->particleCount(), covered);
      for (const Particle& p : ps->particles()) ASSERT_FALSE(inBox(p.position)) << p.position.x;
    }
}

TEST_F(ParticleSystemTest, ParticleRendererMaterialCopyIsItsOwn) {
  auto* r = Make("R")->AddComponent<ParticleSystemRenderer>();
  auto shared = std::make_shared<Material>();
  r->sharedMaterial = shared;
  auto own = r->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(r->material(), own);  // made once
  own->color = Color(0, 1, 0);
  EXPECT_EQ(shared->color, Color::White());
}

}  // namespace
}  // namespace eng::test
