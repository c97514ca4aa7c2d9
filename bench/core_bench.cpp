// Engine core figures: per-component tick cost, event raise, store write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace {

struct Ticker : eng::Component {
  float value = 0;
  // The small write touches the component's own memory, so the figure is mostly the engine's cost
  // of reaching and calling it.
  void Update() override { value += 1.0f; }
};

// One frame of 10,000 ticking components; the figure to read is ns per component.
void BM_FrameOf10000TickingComponents(benchmark::State& state) {
  eng::Engine engine;
  const int n = 10000;
  for (int i = 0; i < n; ++i) engine.scene().CreateGameObject("T")->AddComponent<Ticker>();
  // One untimed frame comes first, so that work done once for new components stays out of the
  // loop.
  engine.Frame(1.0f / 60);
  for (auto _ : state) engine.Frame(1.0f / 60);
  // Seconds per component tick (shown with an SI prefix, n = nanoseconds).
  state.counters["per_component"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOf10000TickingComponents)->Unit(benchmark::kMicrosecond);

struct Sub {
  int hits = 0;
  void On() { ++hits; }
};

void BM_RaiseEventWith10Subscribers(benchmark::State& state) {
  eng::Event<> ev;
  Sub subs[10];
  // The event is handed each Sub's address, so the array must stay in place while it is raised;
  // one Invoke covers ten handlers.
  for (auto& s : subs) ev.Add(&s, &Sub::On);
  for (auto _ : state) ev.Invoke();
  benchmark::DoNotOptimize(subs[0].hits);
}
BENCHMARK(BM_RaiseEventWith10Subscribers);

void BM_StoreWriteThroughASetter(benchmark::State& state) {
  // The process id keeps runs at the same time in separate folders.
  const auto dir = std::filesystem::temp_directory_path() / ("kvbench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    // The block ends the store's life before remove_all deletes the folder under it.
    eng::KeyValueStore store;
    store.Open((dir / "store.db").string());
    int i = 0;
    // The value changes on each pass, so no write merely repeats the stored one.
    for (auto _ : state) store.SetInt("Level", ++i);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreWriteThroughASetter)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // A main of its own lets the echo be turned off before any benchmark runs.
  eng::Log::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
