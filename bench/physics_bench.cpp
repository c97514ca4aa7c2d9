// Physics figures: the cost of a fixed step with 200 bodies settling on a
// floor, and of ray casts and point queries against a scene of 100 colliders,
// side by side with the same casts straight into a bare Bullet world.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using eng::vec3;

// 200 boxes and spheres dropped in two layers over a floor.
void BuildPile(eng::Engine& engine) {
  // The floor has a collider but no Rigidbody, so it stays put while the bodies land on it.
  auto* floor = engine.scene().CreateGameObject("Floor")->AddComponent<eng::BoxCollider>();
  floor->size = vec3(40, 1, 40);
  for (int i = 0; i < 200; ++i) {
    eng::GameObject* g = engine.scene().CreateGameObject("Body");
    // Each layer is a grid of 10 by 10, with k % 10 as the column and k / 10 as the row. Body 137
    // is in layer 1 with k = 37, so column 7 and row 3: x = -7.5 + 10.5 + 0.3 = 3.3, y = 3.5, z =
    // -7.5 + 4.5 = -3. The shift of 0.3 keeps the upper bodies from falling dead centre on the
    // lower ones.
    const int layer = i / 100, k = i % 100;
    g->transform().position(vec3(-7.5f + 1.5f * static_cast<float>(k % 10) + 0.3f * static_cast<float>(layer),
                                 2.0f + 1.5f * static_cast<float>(layer),
                                 -7.5f + 1.5f * static_cast<float>(k / 10)));
    // The tilts come from the index and not from a random source, so each run drops the same pile:
    // body 137 gets 7 * 2 = 14 and 11 * 4 = 44 degrees.
    g->transform().localEulerAngles(
        vec3(7.0f * static_cast<float>(i % 5), 11.0f * static_cast<float>(i % 7), 0));
    // Rows and layers have even lengths, so the kind goes by column: even columns hold boxes and
    // odd ones spheres, in both layers, 100 of each.
    if (i % 2)
      g->AddComponent<eng::SphereCollider>();
    else
      g->AddComponent<eng::BoxCollider>();
    g->AddComponent<eng::Rigidbody>();
  }
}

// From the drop until the pile has settled (6 s of game time): one fixed step per frame.
void BM_SettlingPile200(benchmark::State& state) {
  eng::Engine engine;
  BuildPile(engine);
  for (auto _ : state) engine.Frame(0.02f);
  // Read after the loop, these counters describe the pile as the last frame left it and show how
  // far it has come to rest.
  state.counters["sleeping_bodies"] = static_cast<double>(eng::PhysicsWorld::For(engine).sleepingBodyCount());
  state.counters["touching_pairs"] = static_cast<double>(eng::PhysicsWorld::For(engine).contactPairCount());
}
// The iteration count is part of what is measured: 300 frames of 0.02 s make the 6 s. The pile is
// built once, so another count would average over a different stretch of its fall.
BENCHMARK(BM_SettlingPile200)->Iterations(300)->Unit(benchmark::kMillisecond);

// The first second after the drop, when everything is moving and landing.
void BM_FallingPile200(benchmark::State& state) {
  eng::Engine engine;
  BuildPile(engine);
  for (auto _ : state) engine.Frame(0.02f);
}
// 50 frames of 0.02 s give the one second; more would mix in the calmer frames that follow.
BENCHMARK(BM_FallingPile200)->Iterations(50)->Unit(benchmark::kMillisecond);

// 100 static colliders of every simple kind scattered in a 40 x 10 x 40 box.
// `bare`, when given, receives the same shapes in a plain Bullet world:
// solids in group 1, triggers in group 2.
struct BareWorld {
  // The order of these members matters. The world holds pointers to the dispatcher, broadphase and
  // configuration, so they are built before it and, as members go in reverse, destroyed after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  // The objects are declared after the world and so die before it; they are taken out here while
  // both still exist, or the world's destructor would reach for freed objects.
  ~BareWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  // Bullet keeps plain pointers to the shape and the object, and the two vectors own them. A
  // growing vector moves the unique_ptrs but not what they point to, so the pointers Bullet holds
  // stay good.
  void Add(std::unique_ptr<btCollisionShape> shape, const eng::Transform& t, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    const eng::vec3 p = t.position();
    const eng::quat q = t.rotation();
    o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
    // The mask of 3 accepts queries from either group, which leaves it to the query's own mask to
    // choose between solids and triggers.
    world.addCollisionObject(o.get(), trigger ? 2 : 1, 3);
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(o));
  }
};

// Things are placed and sized by draws from the caller's generator, so the seed fixes the scene
// for a given build. Callers go on drawing from the same generator for rays or points, so an added
// or removed draw here changes those as well.
void BuildScatter(eng::Engine& engine, std::mt19937& rng, BareWorld* bare = nullptr) {
  std::uniform_real_distribution<float> x(-20, 20), y(0, 10), s(0.5f, 2.0f), a(0, 360);
  for (int i = 0; i < 100; ++i) {
    eng::GameObject* g = engine.scene().CreateGameObject("Thing");
    g->transform().position(vec3(x(rng), y(rng), x(rng)));
    g->transform().localEulerAngles(vec3(a(rng), a(rng), a(rng)));
    // Layers 0 to 3 get 25 things each, which the masked ray casts rely on.
    g->layer = i % 4;
    switch (i % 3) {
      case 0:
        g->AddComponent<eng::BoxCollider>()->size = vec3(s(rng), s(rng), s(rng));
        break;
      case 1:
        g->AddComponent<eng::SphereCollider>()->radius = s(rng) * 0.5f;
        break;
      default: {
        auto* c = g->AddComponent<eng::CapsuleCollider>();
        c->radius = s(rng) * 0.3f;
        c->height = s(rng) * 2;
        break;
      }
    }
    // Ten of the hundred become triggers. The test is repeated for the bare copy below, and the
    // two must stay alike for both worlds to answer the same casts.
    if (i % 10 == 0) g->GetComponent<eng::Collider>()->isTrigger = true;
    // Nothing after this point draws from the generator, so a scene built with a bare copy matches
    // one built without it from the same seed.
    if (!bare) continue;
    const bool trigger = i % 10 == 0;
    // Sizes are read back from the colliders, as new draws would give other numbers. Bullet's box
    // takes half extents, hence the 0.5. Its capsule height is the distance between the centres of
    // the two end spheres, so both radii come off: radius 0.45 and height 2 give 1.1. With radius
    // 0.6 and height 1 the result would be -0.2, which is clamped to 0, a plain sphere.
    if (auto* b = g->GetComponent<eng::BoxCollider>())
      bare->Add(std::make_unique<btBoxShape>(btVector3(b->size.x, b->size.y, b->size.z) * 0.5f),
                g->transform(), trigger);
    else if (auto* sp = g->GetComponent<eng::SphereCollider>())
      bare->Add(std::make_unique<btSphereShape>(sp->radius), g->transform(), trigger);
    else if (auto* c = g->GetComponent<eng::CapsuleCollider>())
      bare->Add(std::make_unique<btCapsuleShape>(c->radius, std::max(0.0f, c->height - 2 * c->radius)),
                g->transform(), trigger);
  }
  // One frame runs before any query, so that the engine has taken up the new objects.
  engine.Frame(0.02f);
  // The bare world is never stepped, so its bounding boxes are brought up to date by hand.
  if (bare) bare->world.updateAabbs();
}

struct Ray {
  vec3 origin, direction;
  float length;
};

// The benchmarks seeded with 42 build the scatter first and then call this with the same generator
// and count, so they all cast the same rays. Origins reach 5 units past the sides of the scatter
// and 2 past its top and bottom, so some rays start outside it.
std::vector<Ray> MakeRays(std::mt19937& rng, int n) {
  std::uniform_real_distribution<float> x(-25, 25), y(-2, 12), d(-1, 1), len(5, 60);
  std::vector<Ray> rays(static_cast<size_t>(n));
  for (Ray& r : rays) {
    r.origin = vec3(x(rng), y(rng), x(rng));
    // The direction is not of unit length. Its vertical part is cut to 0.3 so that most rays run
    // rather flat, through a scene four times as wide as it is high.
    r.direction = vec3(d(rng), d(rng) * 0.3f, d(rng));
    r.length = len(rng);
  }
  return rays;
}

void BM_Raycast10k(benchmark::State& state) {
  eng::Engine engine;
  std::mt19937 rng(42);
  BuildScatter(engine, rng);
  const std::vector<Ray> rays = MakeRays(rng, 10000);
  // 0x7 sets bits 0 to 2, so the masked run leaves out layer 3, a quarter of the things.
  const uint32_t mask = state.range(0) ? 0x7u : eng::kAllLayers;
  int hits = 0;
  for (auto _ : state) {
    // The count restarts on each pass, so after the loop it holds the last pass's hits and not a
    // sum.
    hits = 0;
    eng::RaycastHit hit;
    for (const Ray& r : rays)
      if (eng::Physics::Raycast(r.origin, r.direction, hit, r.length, mask, eng::QueryTriggers::Ignore))
        ++hits;
    benchmark::DoNotOptimize(hits);
  }
  // The inverted rate gives seconds per cast: 10 passes in 50 ms are 100,000 casts, 2,000,000 per
  // second, shown as 500 ns. The 10000 must match the number of rays made above.
  state.counters["per_cast"] =
      benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["hit_share"] = hits / 10000.0;
}
BENCHMARK(BM_Raycast10k)->Arg(0)->Arg(1)->ArgName("masked")->Unit(benchmark::kMillisecond);

// The casts unmasked and skipping triggers, through Physics::Raycast or as
// a bare Bullet rayTest on the same shapes; the number that hit.
int CastOurs(const std::vector<Ray>& rays) {
  int hits = 0;
  eng::RaycastHit hit;
  for (const Ray& r : rays)
    if (eng::Physics::Raycast(r.origin, r.direction, hit, r.length, eng::kAllLayers,
                              eng::QueryTriggers::Ignore))
      ++hits;
  return hits;
}
int CastBare(BareWorld& bare, const std::vector<Ray>& rays) {
  int hits = 0;
  for (const Ray& r : rays) {
    // rayTest takes two end points, so the direction is normalized before it is scaled: (0, 0,
    // 0.5) with length 10 must end 10 units away, not 5.
    const vec3 to = r.origin + glm::normalize(r.direction) * r.length;
    const btVector3 a(r.origin.x, r.origin.y, r.origin.z), b(to.x, to.y, to.z);
    btCollisionWorld::ClosestRayResultCallback cb(a, b);
    cb.m_collisionFilterGroup = 1;
    // A solid passes, as 1 & 1 is not zero; a trigger is in group 2, and 2 & 1 is 0, so it is
    // skipped just as QueryTriggers::Ignore asks on the other side.
    cb.m_collisionFilterMask = 1;
    bare.world.rayTest(a, b, cb);
    if (cb.hasHit()) ++hits;
  }
  return hits;
}

// The scatter both ways, and 10,000 casts into it.
struct RayScene {
  // Physics::Raycast is given no engine, so this one has to stay alive for as long as CastOurs is
  // used.
  eng::Engine engine;
  BareWorld bare;
  std::vector<Ray> rays;
  RayScene() {
    std::mt19937 rng(42);
    BuildScatter(engine, rng, &bare);
    rays = MakeRays(rng, 10000);
  }
};

// The same 10,000 casts, once through Physics::Raycast and once bare.
void BM_RaycastVersusBareBullet(benchmark::State& state) {
  RayScene scene;
  const std::vector<Ray>& rays = scene.rays;
  BareWorld& bare = scene.bare;
  const bool ours = state.range(0) == 0;
  int hits = 0;
  for (auto _ : state) {
    hits = ours ? CastOurs(rays) : CastBare(bare, rays);
    benchmark::DoNotOptimize(hits);
  }
  state.SetLabel(ours ? "Physics::Raycast" : "bare Bullet rayTest");
  state.counters["per_cast"] =
      benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Both sides cast the same rays at the same shapes, so shares far apart would mean that the two
  // times do not compare like with like.
  state.counters["hit_share"] = hits / 10000.0;
}
BENCHMARK(BM_RaycastVersusBareBullet)->Arg(0)->Arg(1)->ArgName("bare")->Unit(benchmark::kMillisecond);

// Both sides in each iteration, one after the other and in turns first, so
// that the host's changing speed falls on both alike: the ratio printed is
// the median of the iterations' own ratios.
void BM_RaycastOverBareBullet(benchmark::State& state) {
  RayScene scene;
  const std::vector<Ray>& rays = scene.rays;
  BareWorld& bare = scene.bare;
  const auto ours = [&] { return CastOurs(rays); };
  const auto theirs = [&] { return CastBare(bare, rays); };
  // The library times a whole pass, which here holds both sides, so each side is timed by its own
  // clock.
  const auto timed = [](const auto& f) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  };
  std::vector<double> ratios, oursNs, bareNs;
  bool oursFirst = true;
  for (auto _ : state) {
    double a, b;
    if (oursFirst) {
      a = timed(ours);
      b = timed(theirs);
    } else {
      b = timed(theirs);
      a = timed(ours);
    }
    oursFirst = !oursFirst;
    oursNs.push_back(a / 10000);
    bareNs.push_back(b / 10000);
    // The ratio is taken while the two times still belong to one pass: 6 ms against 4 ms gives
    // 1.5, or 600 and 400 ns per cast.
    ratios.push_back(a / b);
  }
  // This sorts the vector in place and takes the upper middle, v[75] of 150, or 0 when empty. Each
  // vector is sorted alone, so the printed ratio need not equal the quotient of the two printed
  // medians.
  const auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["ours_per_cast_ns"] = median(oursNs);
  state.counters["bare_per_cast_ns"] = median(bareNs);
  state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_RaycastOverBareBullet)->Unit(benchmark::kMillisecond)->Iterations(150);

void BM_RaycastAll10k(benchmark::State& state) {
  eng::Engine engine;
  std::mt19937 rng(42);
  BuildScatter(engine, rng);
  const std::vector<Ray> rays = MakeRays(rng, 10000);
  for (auto _ : state) {
    size_t hits = 0;
    // The figure includes building and freeing the list of hits that each cast returns.
    for (const Ray& r : rays) hits += eng::Physics::RaycastAll(r.origin, r.direction, r.length).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["per_cast"] =
      benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaycastAll10k)->Unit(benchmark::kMillisecond);

// What a particle system's collision and trigger modules ask for each particle.
void BM_OverlapPoint10k(benchmark::State& state) {
  eng::Engine engine;
  // BM_OverlapSphere10k uses the same seed and the same draws, so both query the same points in
  // the same scene.
  std::mt19937 rng(7);
  BuildScatter(engine, rng);
  std::uniform_real_distribution<float> x(-20, 20), y(0, 10);
  std::vector<vec3> points(10000);
  for (vec3& p : points) p = vec3(x(rng), y(rng), x(rng));
  int inside = 0;
  for (auto _ : state) {
    inside = 0;
    for (const vec3& p : points)
      if (eng::Physics::OverlapPoint(p)) ++inside;
    benchmark::DoNotOptimize(inside);
  }
  state.counters["per_query"] =
      benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["inside_share"] = inside / 10000.0;
}
BENCHMARK(BM_OverlapPoint10k)->Unit(benchmark::kMillisecond);

void BM_OverlapSphere10k(benchmark::State& state) {
  eng::Engine engine;
  std::mt19937 rng(7);
  BuildScatter(engine, rng);
  std::uniform_real_distribution<float> x(-20, 20), y(0, 10);
  std::vector<vec3> points(10000);
  for (vec3& p : points) p = vec3(x(rng), y(rng), x(rng));
  // One vector serves all the queries, so its storage can be kept from one to the next.
  std::vector<eng::Collider*> out;
  for (auto _ : state) {
    size_t found = 0;
    for (const vec3& p : points)
      found += static_cast<size_t>(eng::Physics::OverlapSphereNonAlloc(p, 0.5f, out));
    benchmark::DoNotOptimize(found);
  }
  state.counters["per_query"] =
      benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OverlapSphere10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
