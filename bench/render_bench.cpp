// Frames per second of the kitchen with 20,000 batter particles through the
// offscreen driver, and the CPU cost of the particle update. Samples -1 is
// what the game picks (on a software rasteriser, no multisampling); threads
// 1 asks llvmpipe for one rasteriser thread, 0 leaves it its default.
//   render_bench [--shot=FILE] [benchmark flags]   (--shot writes one frame as PNG)
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "app/DemoScene.h"
#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {

std::string g_shot;

struct Kitchen {
  eng::Engine engine;
  std::unique_ptr<eng::GLWindow> window;
  std::unique_ptr<eng::GLRenderer> renderer;
  bool Open(int samples, int batter, int threads) {
    eng::RegisterRenderTypes();
    eng::WindowOptions o;
    o.hidden = true;
    if (samples >= 0) o.samples = o.softwareSamples = samples;
    std::string error;
    // llvmpipe reads its thread count when a context is made.
    if (threads > 0) setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    window = eng::GLWindow::Create(o, error);
    if (threads > 0) unsetenv("LP_NUM_THREADS");
    if (!window) {
      std::cerr << "render_bench: " << error << "\n";
      return false;
    }
    renderer = std::make_unique<eng::GLRenderer>(engine, *window);
    engine.RegisterScene(0, [batter] { return app::BuildDemoKitchen(batter); });
    engine.LoadSceneNow(0);
    return true;
  }
  ~Kitchen() {
    renderer.reset();
    window.reset();
  }
};

void BM_KitchenFrame(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const int batter = static_cast<int>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  const bool moving = state.range(3) != 0;
  Kitchen k;
  if (!k.Open(samples, batter, threads)) {
    state.SkipWithError("no GL context");
    return;
  }
  for (int i = 0; i < 3; ++i) k.engine.Frame(1 / 60.0f);  // uploads, first shadow map
  glFinish();
  eng::GameObject* orange = k.engine.scene().Find("Orange");
  float angle = 0;
  for (auto _ : state) {
    if (moving && orange) {  // a caster on the move: the shadow map is drawn every frame
      angle += 0.05f;
      orange->transform().position({-1.5f + 0.3f * std::cos(angle), 0.4f, 2.7f + 0.3f * std::sin(angle)});
    }
    k.engine.Frame(1 / 60.0f);
    glFinish();  // count the drawing, not just the queueing
    k.window->Swap();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["samples"] = k.window->samples();
  state.counters["software"] = k.window->software();
  state.counters["drawCalls"] = k.renderer->drawCalls();
  state.counters["drawnParticles"] = k.renderer->drawnParticles();
  if (!g_shot.empty() && samples == -1 && batter == 20000 && threads == 0 && !moving) {
    std::string error;
    if (!eng::SaveScreenshot(*k.renderer, g_shot, error)) std::cerr << "render_bench: " << error << "\n";
  }
}
BENCHMARK(BM_KitchenFrame)
    ->ArgNames({"samples", "batter", "threads", "moving"})
    ->Args({-1, 20000, 0, 0})
    ->Args({-1, 20000, 1, 0})
    ->Args({-1, 20000, 0, 1})
    ->Args({-1, 20000, 1, 1})
    ->Args({4, 20000, 0, 0})
    ->Args({0, 20000, 0, 0})
    ->Args({4, 20000, 1, 0})
    ->Args({4, 0, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One simulation step of N moving particles that live for a while.
void BM_ParticleUpdate(benchmark::State& state) {
  eng::RegisterRenderTypes();
  eng::Engine engine;
  engine.RegisterScene(0, [] { return std::vector<std::unique_ptr<eng::GameObject>>{}; });
  engine.LoadSceneNow(0);
  auto* ps = engine.scene().CreateGameObject("P")->AddComponent<eng::ParticleSystem>();
  const int n = static_cast<int>(state.range(0));
  const bool forever = state.range(1) != 0;
  ps->maxParticles = n;
  ps->startLifetime = forever ? 0 : 1e6f;
  ps->startSpeed = forever ? 0 : 1;
  ps->gravityModifier = forever ? 0 : 0.2f;
  ps->emission.rateOverTime = 0;
  ps->Emit(n);
  for (auto _ : state) {
    ps->Simulate(1 / 60.0f);
    benchmark::DoNotOptimize(ps->particles().data());
  }
  state.counters["particles"] = ps->particleCount();
}
BENCHMARK(BM_ParticleUpdate)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({30000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  eng::Log::SetEcho(false);
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--shot=", 7) == 0)
      g_shot = argv[i] + 7;
    else
      argv[out++] = argv[i];
  }
  argc = out;
  eng::GLWindow::UseOffscreenDriverIfNoDisplay();
  app::RegisterAllTypes();  // with the game's rule for the paint discs it hides
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
