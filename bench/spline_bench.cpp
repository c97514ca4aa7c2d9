// Spline path queries as the rider makes them every frame, and the drawing
// import at start-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "drawing/DrawingModel.h"
#include "platform/core/Engine.h"
#include "platform/spline/Drawing.h"
#include "platform/spline/SplinePath.h"

namespace {

// The content folder is found from the path the compiler recorded for this source file, so the two
// import benchmarks need the source tree in place when they run.
const std::filesystem::path kContent = std::filesystem::path(__FILE__).parent_path() / "../content";

// A wiggly 30-unit line over the pan, like a long drawing line.
struct Fixture {
  eng::Engine engine;
  eng::SplinePath* path;
  Fixture() {
    auto* g = engine.scene().CreateGameObject("Path");
    // BM_ClosestDistance centres its queries on this same x = 30; change both together, or its
    // points no longer fall around the path.
    g->transform().position(eng::vec3(30, 0, 0));
    path = g->AddComponent<eng::SplinePath>();
    // One anchor to start with; each of the six passes then adds two control points and an anchor,
    // 19 points in all. The anchors swing between x = -2.5 and 2.5 while z climbs by 0.7 a pass,
    // from -2.0 to 2.2.
    std::vector<eng::vec3> pts{{-2.5f, 0, -2.0f}};
    for (int s = 0; s < 6; ++s) {
      const eng::vec3 a = pts.back();
      const eng::vec3 b(-2.5f + 5.0f * ((s + 1) % 2), 0, -2.0f + 0.7f * (s + 1));
      pts.insert(pts.end(), {a + eng::vec3(0, 0, 0.6f), b - eng::vec3(0, 0, 0.6f), b});
    }
    path->SetBezierPoints(pts, false);
  }
};

Fixture& F() {
  // Built on the first call and shared by the path benchmarks, so setting up the engine and the
  // path stays out of their timed loops.
  static Fixture f;
  return f;
}

void BM_PointAtDistance(benchmark::State& state) {
  eng::SplinePath* p = F().path;
  const float len = p->length();
  float d = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p->GetPointAtDistance(d, eng::EndOfPathInstruction::Loop));
    d += 0.0137f * len;
    // Lets the distance run past both ends so that Loop has wrapping to do. With a length of 30
    // the step is 0.411: once d passes 45, taking off 48 puts it just above -3, and it climbs
    // through zero again.
    if (d > len * 1.5f) d -= len * 1.6f;
  }
  state.counters["pathLength"] = len;
}
BENCHMARK(BM_PointAtDistance);

void BM_RotationAtDistance(benchmark::State& state) {
  eng::SplinePath* p = F().path;
  const float len = p->length();
  float d = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p->GetRotationAtDistance(d, eng::EndOfPathInstruction::Stop));
    d += 0.0137f * len;
    // Here d stays between 0 and the length, so Stop is measured along the path and not beyond its
    // ends.
    if (d > len) d -= len;
  }
}
BENCHMARK(BM_RotationAtDistance);

void BM_ClosestDistance(benchmark::State& state) {
  eng::SplinePath* p = F().path;
  // The fixed seed gives each run the same queries, which keeps timings comparable.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-3, 3);
  std::vector<eng::vec3> queries;
  for (int i = 0; i < 1024; ++i) queries.push_back(eng::vec3(30 + u(rng), 0.2f, u(rng)));
  size_t i = 0;
  for (auto _ : state) {
    // The mask cycles through the queries without a division; it works because 1024 is a power of
    // two, so the two numbers must change together.
    benchmark::DoNotOptimize(p->GetClosestDistanceAlongPath(queries[i++ & 1023]));
  }
  state.counters["pathLength"] = p->length();
  state.counters["vertices"] = p->vertexCount();
}
BENCHMARK(BM_ClosestDistance);

void BM_ImportAllDrawings(benchmark::State& state) {
  eng::DrawingImportOptions o;
  std::vector<std::string> errors;
  eng::LoadPalette((kContent / "palette.json").string(), o.palette, errors);
  size_t count = 0;
  for (auto _ : state) {
    auto d = eng::ImportDrawings((kContent / "drawings").string(), o, errors);
    count = d.size();
    benchmark::DoNotOptimize(d);
  }
  state.counters["drawings"] = static_cast<double>(count);
}
BENCHMARK(BM_ImportAllDrawings)->Unit(benchmark::kMillisecond);

void BM_BuildAllModels(benchmark::State& state) {
  eng::DrawingImportOptions o;
  std::vector<std::string> errors;
  eng::LoadPalette((kContent / "palette.json").string(), o.palette, errors);
  // Imported once ahead of the loop, so only the model building is timed.
  const auto drawings = eng::ImportDrawings((kContent / "drawings").string(), o, errors);
  size_t triangles = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter gives the triangles of one pass and doesn't grow with the
    // iteration count.
    triangles = 0;
    for (const auto& d : drawings)
      for (const auto& part : BuildModelParts(d, {})) triangles += part.mesh->triangleCount();
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BuildAllModels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
