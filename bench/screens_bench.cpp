// Interface cost per frame on the game's own screens: layout and draw-list
// building for the HUD alone, with the level-finish screen open over it
// (its reward bar filled, its buttons up), and with every screen of the HUD
// open at once. Target: 0.2 ms a frame with the level-finish screen open.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

#include "app/Setup.h"
#include "game/GameManager.h"
#include "platform/anim/AnimSystem.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/services/ConsentRecord.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "ui/UIControll.h"

namespace {

namespace fs = std::filesystem;

struct Game {
  fs::path dir = fs::temp_directory_path() / ("screens-bench-" + std::to_string(getpid()));
  eng::Engine engine;
  eng::UiSystem ui{engine};
  eng::AnimSystem anim{engine};
  UIControll* hud = nullptr;

  explicit Game(int screens) {
    eng::Log::SetEcho(false);
    eng::ContentErrors errors;
    if (!app::LoadGameContent(app::FindContentDir(""), {}, errors)) std::abort();
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto store = std::make_unique<eng::KeyValueStore>();
    store->Open((dir / "store.db").string());
    store->SetFloat("RewardJuice", 40);
    engine.SetStore(std::move(store));
    // A returning player: the consent screen of a first launch stays away.
    eng::ConsentRecord::SetPath((dir / "consent.json").string());
    eng::ConsentRecord consent;
    consent.accepted = consent.personalisedAds = consent.analyticsOn = true;
    consent.Save();
    engine.input().screenSize({540, 960});
    eng::Content::Main().RegisterScenes(engine);
    engine.LoadSceneNow(0);
    Steps(3);
    hud = GameManager::_Ins()->uIControll.get();
    if (screens >= 1) hud->EnableLevelFinishCanvas();
    if (screens >= 2) {
      hud->bonusCanvas->SetActive(true);
      hud->syrupProgressionCanvas->SetActive(true);
      hud->rewardItemsCanvas->SetActive(true);
    }
    Steps(240);  // the bar fills and the buttons come
  }
  ~Game() { fs::remove_all(dir); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
  }
};

void BM_ScreensLayoutAndDrawList(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  std::vector<eng::DrawBatch2D> out;
  for (auto _ : state) {
    out.clear();
    game.ui.Layout(&out, 1.0f / 60.0f);
    benchmark::DoNotOptimize(out.data());
  }
  size_t verts = 0;
  for (auto& b : out) verts += b.vertices.size();
  state.counters["batches"] = static_cast<double>(out.size());
  state.counters["vertices"] = static_cast<double>(verts);
}
// 0: the HUD alone; 1: the level-finish screen open; 2: every screen open.
BENCHMARK(BM_ScreensLayoutAndDrawList)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("screens")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
