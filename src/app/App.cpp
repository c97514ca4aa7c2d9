#include "App.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "core/Engine.h"
#include "core/Log.h"
#include "input/Input.h"
#include "input/ScriptedInput.h"
#include "Setup.h"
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

  eng::Content::Main().RegisterScenes(engine);
  if (!engine.LoadSceneNow(0)) return 1;

  const int frames = o.frames.value_or(600);
  for (int f = 1; f <= frames && !engine.quitRequested(); ++f) {
    script.Feed(engine.input(), f, engine.time().unscaledTime() + kHeadlessStep);
    engine.Frame(kHeadlessStep, kHeadlessStep);
  }
  engine.ApplicationQuit();
  eng::EventLog::Get().Close();
  eng::Log::SetFile("");
  return 0;
}

}  // namespace app
