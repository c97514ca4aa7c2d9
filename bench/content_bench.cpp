// Content figures: loading and checking content/, instantiating a large
// template, reloading the game scene from memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/Setup.h"
#include "drawing/DrawingModel.h"
#include "game/GameTypes.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/Drawing.h"

namespace {

namespace fs = std::filesystem;

// The search runs at the first call only; later calls, such as those made on each pass of a timed
// loop, return the same kept string.
const std::string& ContentDir() {
  static const std::string dir = app::FindContentDir("");
  return dir;
}

// Each benchmark here calls this first, and the library may run a benchmark function several times
// while it settles the iteration count, so RegisterAllTypes has to bear being called again.
void RegisterTypes() {
  eng::Log::SetEcho(false);
  app::RegisterAllTypes();
}

// A folder holding a template of `count` objects: a root, rows of ten
// children, each with a mesh, a renderer and a reference to its row.
struct BigContent {
  // The name is fixed and both constructor and destructor erase the folder, so only one BigContent
  // may be alive at a time.
  fs::path dir = fs::temp_directory_path() / "content_bench";
  eng::Content content;
  explicit BigContent(int count) {
    // Clearing first drops whatever an interrupted run left behind, so Load sees just the files
    // written below.
    fs::remove_all(dir);
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "scenes");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load reads it; the two writes further down rely on the same.
    std::ofstream(dir / "materials.json") << R"({"materials": [{"name": "Batter", "color": "#F2C46D"}]})";
    std::string t = R"({"name": "Big", "children": [)";
    // A row and its nine cells make ten objects, and the division rounds down to whole rows: a
    // count of 1000 gives 999 / 10 = 99 rows, so 1 + 99 * 10 = 991 objects with the root.
    const int rows = (count - 1) / 10;
    for (int r = 0; r < rows; ++r) {
      // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on "..." + std::string.
      t += r ? "," : "";
      t += R"({"name": "Row)";
      t += std::to_string(r);
      t += R"(", "children": [)";
      for (int c = 0; c < 9; ++c) {
        // The comma goes before each cell but the first, since JSON allows none after the last.
        t += c ? "," : "";
        t += R"({"name": "Cell", "position": [)";
        t += std::to_string(c);
        t += R"(, 0, 0], "components": [{"type": "MeshFilter", "fields": {"mesh": "cube"}},
               {"type": "MeshRenderer", "fields": {"sharedMaterials": ["Batter"]}}]})";
      }
      t += "]}";
    }
    t += "]}";
    std::ofstream(dir / "templates/Big.json") << t;
    std::ofstream(dir / "scenes/game.json")
        << R"({"roots": [{"name": "World", "children": [{"template": "Big"}]}]})";
    eng::ContentErrors errors;
    if (!content.Load(dir.string(), errors)) errors.LogAll();
  }
  ~BigContent() { fs::remove_all(dir); }
};

void BM_LoadContentFolder(benchmark::State& state) {
  RegisterTypes();
  for (auto _ : state) {
    // A new Content and error list on each pass keep one load from building on the last; creating
    // and destroying them is part of the time.
    eng::Content content;
    eng::ContentErrors errors;
    benchmark::DoNotOptimize(content.Load(ContentDir(), errors));
  }
  state.SetLabel("ms per load of content/");
}
BENCHMARK(BM_LoadContentFolder)->Unit(benchmark::kMillisecond);

void BM_LoadThousandObjectTemplate(benchmark::State& state) {
  RegisterTypes();
  BigContent big(1000);
  for (auto _ : state) {
    eng::Content content;
    eng::ContentErrors errors;
    benchmark::DoNotOptimize(content.Load(big.dir.string(), errors));
  }
}
BENCHMARK(BM_LoadThousandObjectTemplate)->Unit(benchmark::kMillisecond);

void BM_InstantiateThousandObjects(benchmark::State& state) {
  RegisterTypes();
  BigContent big(1000);
  // Declared after big, the engine is destroyed first, while the content that its objects were
  // built from still exists.
  eng::Engine engine;
  const eng::Template* t = big.content.FindTemplate("Big");
  for (auto _ : state) {
    benchmark::DoNotOptimize(eng::Instantiate(*t));
    // Unloading with the timer paused keeps the objects from piling up between passes and their
    // destruction out of the figure.
    state.PauseTiming();
    engine.scene().Unload();
    state.ResumeTiming();
  }
  state.SetLabel("target <= 2 ms");
}
BENCHMARK(BM_InstantiateThousandObjects)->Unit(benchmark::kMillisecond);

void BM_ReloadGameScene(benchmark::State& state) {
  RegisterTypes();
  eng::Content content;
  eng::ContentErrors errors;
  content.Load(ContentDir(), errors);
  eng::Engine engine;
  content.RegisterScenes(engine);
  for (auto _ : state) benchmark::DoNotOptimize(engine.LoadSceneNow(0));
  state.SetLabel("content/scenes/game.json; target <= 5 ms");
}
BENCHMARK(BM_ReloadGameScene)->Unit(benchmark::kMillisecond);

void BM_ReloadThousandObjectScene(benchmark::State& state) {
  RegisterTypes();
  BigContent big(1000);
  eng::Engine engine;
  big.content.RegisterScenes(engine);
  for (auto _ : state) benchmark::DoNotOptimize(engine.LoadSceneNow(0));
}
BENCHMARK(BM_ReloadThousandObjectScene)->Unit(benchmark::kMillisecond);

// Every shipped drawing's finished pancake, as a level builds it when the
// model is first shown (the SVG files are read once, outside the loop).
void BM_BuildDrawingModels(benchmark::State& state) {
  RegisterTypes();
  eng::DrawingImportOptions o;
  std::vector<std::string> errors;
  // The palette has to be in the options before ImportDrawings is given them.
  eng::LoadPalette(ContentDir() + "/palette.json", o.palette, errors);
  o.radius = 2.5f;
  const std::vector<eng::Drawing> drawings = eng::ImportDrawings(ContentDir() + "/drawings", o, errors);
  for (auto _ : state)
    for (const eng::Drawing& d : drawings) benchmark::DoNotOptimize(BuildModelParts(d, {}));
  // One pass builds the whole set, so the time is for this many drawings together, not for one.
  state.SetLabel(std::to_string(drawings.size()) + " drawings");
}
BENCHMARK(BM_BuildDrawingModels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
