#include "App.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "core/Engine.h"
#include "core/Log.h"
#include "input/Input.h"
#include "input/ScriptedInput.h"
#include "Setup.h"
#include "Windowed.h"
#include "anim/AnimSystem.h"
#include "render/Renderer.h"
#include "ui/UiSystem.h"
#include "services/ConsentRecord.h"
#include "services/EventLog.h"
#include "store/KeyValueStore.h"

namespace app {

namespace fs = std::filesystem;

namespace {
constexpr float kHeadlessStep = 1.0f / 60.0f;

bool PrepareDataDir(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::cerr << "error: cannot create the data folder " << dir << ": " << ec.message() << "\n";
    return false;
  }
  return true;
}
}  // namespace

int Run(const Options& o) {
  const std::string contentDir = FindContentDir(o.contentDir);
  eng::ContentErrors errors;
  if (!LoadGameContent(contentDir, o.sets, errors)) {
    for (auto& e : errors.list()) std::cerr << e.Text() << "\n";
    std::cerr << "pancake: " << errors.size() << " content error" << (errors.size() == 1 ? "" : "s") << " in "
              << contentDir << "\n";
    return 2;
  }
  if (o.checkContent) {
    std::cout << "content ok: " << contentDir << "\n";
    return 0;
  }

  const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  if (!PrepareDataDir(dataDir)) return 1;
  eng::Log::SetFile(dataDir + "/game.log");
  eng::EventLog::Get().Open(dataDir + "/events.jsonl");
  eng::ConsentRecord::SetPath(dataDir + "/consent.json");

  eng::Engine engine;
  if (o.seed) engine.random().Seed(*o.seed);
  auto store = std::make_unique<eng::KeyValueStore>();
  if (!store->Open(dataDir + "/store.db")) {
    eng::Log::Error("store: no store could be opened");
    return 1;
  }
  engine.SetStore(std::move(store));

  eng::ScriptedInput script;
  if (!o.inputFile.empty()) {
    std::string error;
    if (!script.LoadFile(o.inputFile, error)) {
      std::cerr << "error: " << error << "\n";
      return 2;
    }
  }

  // The interface and animation run beside the scene for the whole run.
  eng::UiSystem ui(engine);
  eng::AnimSystem anim(engine);
  eng::Content::Main().RegisterScenes(engine);
  if (!engine.LoadSceneNow(0)) return 1;

  DrawnRunOptions drawn;
  drawn.screenshots = o.screenshots;
  drawn.frames = o.frames.value_or(0);
  drawn.beforeFrame = [&](int frame) { script.Feed(engine.input(), frame, engine.time().unscaledTime() + kHeadlessStep); };

  int status = 0;
  if (!o.headless && DisplayAvailable()) {
    status = RunWindowed(engine, drawn);
  } else if (!o.headless || !o.screenshots.empty()) {
    if (!o.headless) {
      // No display: a short demo, drawn offscreen, with a few pictures of it.
      drawn.frames = o.frames.value_or(600);
      if (drawn.screenshots.empty()) {
        const std::string shots = dataDir + "/screenshots";
        std::error_code ec;
        fs::create_directories(shots, ec);
        for (int f : {60, 300, drawn.frames})
          drawn.screenshots.push_back({f, shots + "/frame-" + std::to_string(f) + ".png"});
      }
      std::cout << "pancake: no display; playing " << drawn.frames << " frames headless, screenshots in "
                << fs::path(drawn.screenshots.front().file).parent_path().string() << "\n";
    } else if (!o.frames) {
      drawn.frames = 600;
    }
    status = RunHeadlessDrawn(engine, drawn);
  } else {
    // Headless without pictures: nothing is drawn, but particles and camera
    // blends still move.
    eng::NullRenderer renderer(engine);
    const int frames = o.frames.value_or(600);
    for (int f = 1; f <= frames && !engine.quitRequested(); ++f) {
      drawn.beforeFrame(f);
      engine.Frame(kHeadlessStep, kHeadlessStep);
    }
  }
  engine.ApplicationQuit();
  eng::EventLog::Get().Close();
  eng::Log::SetFile("");
  return status;
}

}  // namespace app
