// Painting figures: the cost of one frame of game logic (input, fixed steps,
// frame ticks, paint and trail simulation, no drawing) while the bot paints
// with 10,000 batter particles already on the pan, with 10 moving obstacles
// on the drawing (the careless bot, so that it keeps painting), and the cost
// of the frames of a push-back after an obstacle hit (the paint's collision
// module on) against the frames just before it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Bot.h"
#include "app/Setup.h"
#include "drawing/ParticleMasterControll.h"
#include "drawing/PipicaControll.h"
#include "drawing/ShowPathTrail.h"
#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "game/TheWorld.h"
#include "platform/anim/AnimSystem.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/store/KeyValueStore.h"

namespace {

class CodeTemplate : public eng::Template {
 public:
  CodeTemplate(std::string name, std::function<std::unique_ptr<eng::GameObject>()> build)
      : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& name() const override { return name_; }
  std::unique_ptr<eng::GameObject> Build() const override { return build_(); }

 private:
  std::string name_;
  std::function<std::unique_ptr<eng::GameObject>()> build_;
};

bool LoadContent() {
  static const bool ok = [] {
    eng::Log::SetEcho(false);
    eng::ContentErrors errors;
    return app::LoadGameContent(app::FindContentDir(""), {}, errors);
  }();
  return ok;
}

// A level of the apple in a kitchen holding the game's rider rig.
struct Level {
  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
  std::unique_ptr<eng::NullRenderer> renderer = std::make_unique<eng::NullRenderer>(*engine);
  std::unique_ptr<eng::AnimSystem> anim = std::make_unique<eng::AnimSystem>(*engine);
  GameManager* gm = nullptr;
  SplineRiderControll* rider = nullptr;

  Level() {
    eng::Content& c = eng::Content::Main();
    auto cam = std::make_unique<eng::GameObject>("Main Camera");
    cam->transform().position({0, 9, 4.5f});
    cam->transform().rotation(eng::LookRotation(eng::vec3(0, -9, -4.5f), eng::vec3(0, 0, -1)));
    auto* camera = cam->AddComponent<eng::Camera>();
    engine->scene().Add(std::move(cam));
    auto root = std::make_unique<eng::GameObject>("Managers");
    auto* data = root->AddComponent<GameDataClass>();
    gm = root->AddComponent<GameManager>();
    gm->gameData = data;
    gm->mainCam = camera;
    PancakeItem item;
    item.Name = "Apple";
    item.splinePancake = c.GetTemplateRef("Apple_Spline");
    data->SplinePancakeItems.assign(5, item);
    gm->theWorldsToSpawn = {eng::TemplateRef{std::make_shared<CodeTemplate>("Kitchen", [&c] {
      auto k = std::make_unique<eng::GameObject>("Kitchen");
      auto* w = k->AddComponent<TheWorld>();
      eng::GameObject* r = k->AddChild(c.FindTemplate("RiderRig")->Build());
      w->splineRider = r->FindChild("Rider")->GetComponent<SplineRiderControll>();
      w->pipicaControll = r->FindChild("Pipica/Dispenser")->GetComponent<PipicaControll>();
      w->particleMasterControll = r->FindChild("PaintManager")->GetComponent<ParticleMasterControll>();
      w->pathTrail = r->FindChild("PathTrail")->GetComponent<ShowPathTrail>();
      return k;
    })}};
    engine->store().SetInt("BonusLevel", 1);
    engine->scene().Add(std::move(root));
    rider = gm->currentWorld->GetComponentInChildren<SplineRiderControll>();
    gm->gameStarted = true;
  }
  // Shipped obstacles of every kind, round the drawing.
  void AddObstacles(int count) {
    static const char* kinds[] = {"RollingPin", "Whisk",   "Knife",   "CandyStick", "Spatula",
                                  "Tongs",      "Cleaver", "Scraper", "PepperMill", "Gumdrop"};
    eng::GameObject* drawing = gm->currentSpline.get();
    for (int i = 0; i < count; ++i) {
      const float a = 6.2832f * static_cast<float>(i) / static_cast<float>(count);
      const eng::vec3 at =
          drawing->transform().position() + eng::vec3(2.7f * std::sin(a), 0, 2.7f * std::cos(a));
      eng::Instantiate(*eng::Content::Main().FindTemplate(kinds[i % 10]), at,
                       eng::EulerDegrees(eng::vec3(0, glm::degrees(a) + 180, 0)), drawing);
    }
  }
  // Batter already laid on the pan, in the first line's paint, one drop
  // after another along a spiral path out to a radius of 2.4, as the
  // dispenser lays it.
  void Prefill(int count) {
    eng::ParticleSystem* ps = rider->drawParticleInUse.get();
    const float turns = 12, spacing = 2.4f / turns;
    float a = 0;
    for (int i = 0; i < count; ++i) {
      eng::Particle p;
      const float r = 2.4f * std::sqrt(static_cast<float>(i) / count);
      a += 2.4f * 2.4f * 3.14159f / (spacing * static_cast<float>(count)) / std::max(r, 0.05f);
      p.position = {r * std::cos(a), 0.01f, r * std::sin(a)};
      p.startSize = 0.17f;
      p.startLifetime = p.remainingLifetime = 0;
      ps->Append(p);
    }
  }
};

void BM_PaintingFrame(benchmark::State& state) {
  if (!LoadContent()) {
    state.SkipWithError("content failed to load");
    return;
  }
  const int prefill = static_cast<int>(state.range(0));
  const bool finger = state.range(1) != 0;
  const int obstacles = static_cast<int>(state.range(2));
  std::vector<double> micros;
  std::vector<std::pair<double, int>> byFrame;  // time and number in its level, past the start
  for (auto _ : state) {
    state.PauseTiming();
    Level level;
    level.gm->drawSplines = finger;
    level.Prefill(prefill);
    level.AddObstacles(obstacles);
    app::Bot bot(*level.engine, false);
    state.ResumeTiming();
    for (int f = 0; f < 2000 && !bot.reachedPhaseOne(); ++f) {
      bot.BeforeFrame();
      const auto t0 = std::chrono::steady_clock::now();
      level.engine->Frame(1.0f / 60.0f);
      micros.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      if (f >= 2) byFrame.emplace_back(micros.back(), f);
    }
    state.PauseTiming();
    int particles = 0;
    for (eng::ParticleSystem* ps : eng::ParticleSystem::all()) particles += ps->particleCount();
    state.counters["particles_at_end"] = particles;
    state.ResumeTiming();
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["frame_us_median"] = micros[micros.size() / 2];
    state.counters["frame_us_p99"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["frames"] = static_cast<double>(micros.size()) / static_cast<double>(state.iterations());
    // The three slowest frames of all levels after their first two (the
    // start, which builds the physics world), by their number in the level:
    // the same numbers run after run point at the work that makes them slow.
    std::sort(byFrame.begin(), byFrame.end(), std::greater<>());
    for (size_t k = 0; k < std::min<size_t>(3, byFrame.size()); ++k) {
      const std::string n = std::to_string(k + 1);
      state.counters["slowest" + n + "_frame"] = byFrame[k].second;
      state.counters["slowest" + n + "_us"] = byFrame[k].first;
    }
  }
}
BENCHMARK(BM_PaintingFrame)
    ->ArgNames({"prefill", "finger", "obstacles"})
    ->Args({10000, 0, 0})
    ->Args({10000, 1, 0})
    ->Args({0, 0, 0})
    ->Args({10000, 0, 10})
    ->Args({0, 0, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The measured frames before and after the hit go through functions of their
// own (never merged or inlined), so that a profiler can count each side alone,
// frame by frame: valgrind --tool=callgrind --dump-before='*FramePushedBack*'
// --dump-before='app::Bot::BeforeFrame*' ... dumps one file per frame.
[[gnu::noipa]] void FrameBeforeHit(eng::Engine& e) {
  e.Frame(1.0f / 60.0f);
  benchmark::ClobberMemory();
}
[[gnu::noipa]] void FramePushedBack(eng::Engine& e) {
  e.Frame(1.0f / 60.0f);
  benchmark::ClobberMemory();
}

// 60 frames of painting, 30 measured ones, then an obstacle hit and the 30
// frames of its push-back.
void BM_PushBackFrame(benchmark::State& state) {
  if (!LoadContent()) {
    state.SkipWithError("content failed to load");
    return;
  }
  const int prefill = static_cast<int>(state.range(0));
  std::vector<double> before, during, runRatios;
  for (auto _ : state) {
    state.PauseTiming();
    const size_t from = before.size();
    Level level;
    level.Prefill(prefill);
    app::Bot bot(*level.engine);
    state.ResumeTiming();
    for (int f = 0; f < 120; ++f) {
      bot.BeforeFrame();
      if (f == 90) level.rider->OnEnemyHit();
      const auto t0 = std::chrono::steady_clock::now();
      if (f < 60)
        level.engine->Frame(1.0f / 60.0f);
      else if (f < 90)
        FrameBeforeHit(*level.engine);
      else
        FramePushedBack(*level.engine);
      const double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      if (f >= 60) (f < 90 ? before : during).push_back(us);
    }
    // The same ratio within the run alone: the two halves are a second
    // apart, so a change of the host's speed between runs falls on both.
    const double a = Median({before.begin() + static_cast<std::ptrdiff_t>(from), before.end()});
    const double b = Median({during.begin() + static_cast<std::ptrdiff_t>(from), during.end()});
    if (a > 0) runRatios.push_back(b / a);
  }
  const double a = Median(before), b = Median(during);
  state.counters["frame_us_median"] = a;
  state.counters["pushback_us_median"] = b;
  state.counters["pushback_ratio"] = a > 0 ? b / a : 0;
  state.counters["pushback_ratio_run_median"] = Median(runRatios);
}
BENCHMARK(BM_PushBackFrame)->Arg(0)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
