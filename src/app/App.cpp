#include "App.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "core/Engine.h"
#include "core/Log.h"
#include "input/Input.h"
#include "input/ScriptedInput.h"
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
  const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  if (!PrepareDataDir(dataDir)) return 1;
  eng::Log::SetFile(dataDir + "/game.log");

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

  // Until the game scene exists, scene 0 is empty.
  engine.RegisterScene(0, [] { return std::vector<std::unique_ptr<eng::GameObject>>{}; });
  engine.LoadSceneNow(0);

  const int frames = o.frames.value_or(600);
  for (int f = 1; f <= frames && !engine.quitRequested(); ++f) {
    script.Feed(engine.input(), f, engine.time().unscaledTime() + kHeadlessStep);
    engine.Frame(kHeadlessStep, kHeadlessStep);
  }
  engine.ApplicationQuit();
  eng::Log::SetFile("");
  return 0;
}

}  // namespace app
