// Shatter figures: cutting a mesh into pieces by cascades, and a whole
// Explode (pieces, convex colliders, bodies) with the physics step after it.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/MeshShatter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace {

// The cut alone; the argument is the number of cascades (2^n pieces).
void BM_CutSphere(benchmark::State& state) {
  auto mesh = eng::MakePrimitiveMesh("sphere");
  eng::Random random(5);
  std::vector<eng::vec3> centres;
  size_t pieces = 0;
  for (auto _ : state)
    pieces = eng::MeshShatter::Cut(*mesh, static_cast<int>(state.range(0)), random, centres).size();
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["source_triangles"] = static_cast<double>(mesh->triangleCount());
}
BENCHMARK(BM_CutSphere)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

// A crate broken as the workbench breaks it (5 cascades), then the frame that
// puts its 32 pieces into the physics world.
void BM_ExplodeCrate(benchmark::State& state) {
  eng::RegisterPlatformTypes();
  for (auto _ : state) {
    state.PauseTiming();
    eng::Engine engine;
    eng::GameObject* crate = engine.scene().CreateGameObject("Crate");
    crate->AddComponent<eng::MeshFilter>()->mesh = eng::MakePrimitiveMesh("cube");
    crate->AddComponent<eng::MeshRenderer>();
    auto* shatter = crate->AddComponent<eng::MeshShatter>();
    state.ResumeTiming();
    shatter->Explode();
    engine.Frame(0.02f);
  }
}
BENCHMARK(BM_ExplodeCrate)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
