// The play-through benchmark: the bot plays levels of the shipped game
// headless; prints start-up time (content checked, and through the first
// frame), frames per second of game logic, CPU seconds per 100 levels,
// per-frame cost (median and 99th percentile) and scene reload time.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Setup.h"
#include "platform/anim/AnimSystem.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/services/EventLog.h"
#include "platform/ui/UiSystem.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
// std::clock counts the processor time of all the process's threads, so it can advance faster than
// the wall clock.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}
}  // namespace

int main(int argc, char** argv) {
  // Twelve levels reach the obstacles (from the third level on); "careless"
  // lets the bot run into them.
  const int levels = argc > 1 ? std::atoi(argv[1]) : 12;
  // The word counts only as the second argument, so a number of levels has to come before it.
  const bool careless = argc > 2 && std::string(argv[2]) == "careless";
  eng::Log::SetEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / ("playthrough-" + std::to_string(getpid()));
  // Process ids are used again, so a folder left by an earlier run may bear this name; clearing it
  // makes the store start empty.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);

  const auto t0 = Clock::now();
  // As the game starts: the store opens on a worker while the content loads.
  app::StoreOpening storeOpening(dir.string());
  eng::ContentErrors errors;
  if (!app::LoadGameContent(app::FindContentDir(""), {}, errors)) {
    std::fprintf(stderr, "content errors:\n%s", errors.Text().c_str());
    return 1;
  }
  const auto tChecked = Clock::now();
  eng::Engine engine;
  // The opened store goes in before the scene loads, so that objects created by the load already
  // find it.
  engine.SetStore(storeOpening.Take());
  // These three are built on the engine and declared after it, so they are destroyed before it.
  eng::UiSystem ui(engine);
  eng::AnimSystem anim(engine);
  eng::NullRenderer renderer(engine);
  eng::Content::Main().RegisterScenes(engine);
  engine.LoadSceneNow(0);
  const auto t1 = Clock::now();

  app::Autoplay autoplay(engine, levels, app::VideoPolicy::Decline, app::ConsentPolicy::Accept, careless);
  std::vector<double> frameMs, reloadMs;
  const auto p0 = Clock::now();
  const double cpu0 = CpuSeconds();
  Clock::time_point tFirstFrame{};
  // The cap ends a run that never asks to quit: 20,000 frames are about 333 s of game time per
  // level, or 240,000 frames for twelve.
  for (int f = 0; f < levels * 20000 && !engine.quitRequested(); ++f) {
    // The bot's own work falls outside the time of the single frame but inside playMs, so it
    // counts in the frames per second and not in the frame cost.
    autoplay.BeforeFrame();
    // The count taken before the frame shows whether a scene was loaded during it. Such frames go
    // to a list of their own, so that they do not distort the usual cost.
    const int loads = engine.sceneLoads();
    const auto a = Clock::now();
    engine.Frame(1.0f / 60.0f);
    const double ms = Ms(Clock::now() - a);
    (engine.sceneLoads() != loads ? reloadMs : frameMs).push_back(ms);
    if (f == 0) tFirstFrame = Clock::now();
  }
  const double playMs = Ms(Clock::now() - p0);
  const double cpu = CpuSeconds() - cpu0;
  const size_t frames = frameMs.size() + reloadMs.size();
  std::printf("levels completed          %d of %d%s\n", autoplay.completed(), levels,
              autoplay.stuck() ? " (stuck)" : "");
  std::printf("content loaded, checked    %.1f ms\n", Ms(tChecked - t0));
  std::printf("start-up (content, scene) %.1f ms\n", Ms(t1 - t0));
  std::printf("start-up to first frame   %.1f ms\n", Ms(tFirstFrame - t0));
  std::printf("frames played             %zu (%.1f s of game time)\n", frames,
              static_cast<double>(frames) / 60.0);
  std::printf("game logic                %.0f frames per second\n",
              1000.0 * static_cast<double>(frames) / playMs);
  // The guard avoids dividing by zero when no level was finished; 3 s of CPU over 12 levels gives
  // 25 s per 100.
  if (autoplay.completed() > 0)
    std::printf("CPU per 100 levels        %.2f s\n", cpu * 100.0 / autoplay.completed());
  std::printf("frame cost                median %.3f ms, 99th percentile %.3f ms\n", Percentile(frameMs, 0.5),
              Percentile(frameMs, 0.99));
  std::printf("frames with a reload      %zu, median %.3f ms\n", reloadMs.size(), Percentile(reloadMs, 0.5));
  int hits = 0;
  // Each logged HeavyImpact adds one, as the comparison yields 0 or 1.
  for (auto& l : eng::EventLog::Get().lines()) hits += l["event"] == "HeavyImpact";
  std::printf("obstacle hits             %d (%s bot)\n", hits, careless ? "careless" : "careful");
  std::filesystem::remove_all(dir);
  return 0;
}
