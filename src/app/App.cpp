#include "app/App.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app/Autoplay.h"
#include "app/Setup.h"
#include "app/Windowed.h"
#include "platform/anim/AnimSystem.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/device/SystemLanguage.h"
#include "platform/device/WebPage.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Renderer.h"
#include "platform/services/ConsentRecord.h"
#include "platform/services/EventLog.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"

namespace app {

namespace fs = std::filesystem;

namespace {
constexpr float kHeadlessStep = 1.0f / 60.0f;
}  // namespace

int Run(const Options& o) {
  const std::string contentDir = FindContentDir(o.contentDir);
  // A run that plays opens its store while the content loads, so its data
  // folder is made first; a failure is reported where the folder is needed.
  const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  std::optional<StoreOpening> storeOpening;
  if (!o.checkContent) storeOpening.emplace(dataDir);
  eng::ContentErrors errors;
  if (!LoadGameContent(contentDir, o.sets, errors)) {
    for (auto& e : errors.list()) std::cerr << e.Text() << "\n";
    std::cerr << "pancake: " << errors.size() << " content error" << (errors.size() == 1 ? "" : "s") << " in "
              << contentDir << "\n";
    return 2;
  }
  // The services' configuration: the content's own unless the command line names another.
  const std::string configFile = o.configFile.empty() ? contentDir + "/config.json" : o.configFile;
  eng::ServiceConfig config;
  std::string configError;
  if (!eng::ServiceConfig::Load(configFile, config, configError)) {
    std::cerr << "error: configuration " << configError << "\n";
    return 2;
  }
  const int sceneIndex = eng::Content::Main().SceneIndex(o.scene);
  if (sceneIndex < 0) {
    std::cerr << "pancake: --scene: no scene \"" << o.scene << "\" in " << contentDir << "/scenes\n";
    return 2;
  }
  if (o.autoplay && sceneIndex != 0) {
    std::cerr << "pancake: --autoplay plays the game scene, not \"" << o.scene << "\"\n";
    return 2;
  }
  if (o.checkContent) {
    std::cout << "content ok: " << contentDir << "\n";
    return 0;
  }

  if (const std::error_code& e = storeOpening->folderError()) {
    std::cerr << "error: cannot create the data folder " << dataDir << ": " << e.message() << "\n";
    return 1;
  }
  if (!eng::Log::SetFile(dataDir + "/game.log"))
    std::cerr << "error: cannot open " << dataDir << "/game.log (" << std::strerror(errno)
              << "); the log goes to standard error only\n";
  eng::EventLog::Get().Open(dataDir + "/events.jsonl");
  eng::ConsentRecord::SetPath(dataDir + "/consent.json");
  eng::SetDataFolder(dataDir);

  // The code given stands in for the desktop's language.
  eng::SetDeviceLanguageOverride(o.language.empty() ? std::nullopt : std::optional<std::string>(o.language));
  eng::Engine engine;
  if (o.seed) engine.random().Seed(*o.seed);
  std::unique_ptr<eng::KeyValueStore> store = storeOpening->Take();
  if (!store) {
    eng::Log::Error("store: no store could be opened");
    return 1;
  }
  engine.SetStore(std::move(store));
  // Sound plays in the window. Headless runs stay silent unless a driver is
  // named (SDL_AUDIODRIVER=dummy lets a test run go through a device).
  if ((!o.headless && DisplayAvailable()) || std::getenv("SDL_AUDIODRIVER")) engine.audio().OpenDevice();

  eng::ScriptedInput script;
  if (!o.inputFile.empty()) {
    std::string error;
    if (!script.LoadFile(o.inputFile, error)) {
      std::cerr << "error: " << error << "\n";
      return 2;
    }
  }

  const bool windowedRun = !o.headless && DisplayAvailable();
  // In a window the player closes an ad; headless, and for the bot, it closes itself.
  config.ads.closeByItself = o.headless || !DisplayAvailable() || o.autoplay.has_value();
  config.ApplyTo(eng::ServiceSet::Get());
  eng::SetWebPagesHeadless(!windowedRun);

  // The interface and animation run beside the scene for the whole run.
  eng::UiSystem ui(engine);
  eng::AnimSystem anim(engine);
  eng::Content::Main().RegisterScenes(engine);
  if (!engine.LoadSceneNow(sceneIndex)) return 1;
  // The workbench's tools read back what they draw, so a headless run of a
  // scene other than the game is drawn offscreen too.
  const bool drawnHeadless = o.headless && sceneIndex != 0;

  std::unique_ptr<Autoplay> autoplay;
  VideoPolicy policy = VideoPolicy::Decline;
  ParseVideoPolicy(o.botPolicy, policy);  // checked by the command line
  // Without a display, `pancake` alone plays a short demo: the bot plays a level.
  const bool demo = !o.headless && !DisplayAvailable();
  const bool windowed = !o.headless && DisplayAvailable();
  if (o.autoplay)
    autoplay = std::make_unique<Autoplay>(engine, *o.autoplay, policy, o.botConsent, o.careless, o.botShop,
                                          o.botColours);
  else if (demo && o.inputFile.empty() && sceneIndex == 0)
    autoplay = std::make_unique<Autoplay>(engine, 1);
  // Headless autoplay runs until its levels are done, within a generous budget.
  // 0: as long as the front end likes.
  const int frames = o.frames ? *o.frames : o.autoplay ? *o.autoplay * 20000 : 0;

  DrawnRunOptions drawn;
  drawn.screenshots = o.screenshots;
  drawn.frames = frames;
  drawn.beforeFrame = [&](int frame) {
    script.Feed(engine.input(), frame, engine.time().unscaledTime() + kHeadlessStep);
    if (autoplay) autoplay->BeforeFrame();
  };

  int status = 0;
  if (windowed) {
    status = RunWindowed(engine, drawn);
  } else if (!o.headless || !o.screenshots.empty() || drawnHeadless) {
    if (!o.headless) {
      // No display: a short demo, drawn offscreen, with a few pictures of it.
      drawn.frames = frames > 0 ? frames : 1200;  // the bot ends it once the level is done
      if (drawn.screenshots.empty()) {
        const std::string shots = dataDir + "/screenshots";
        std::error_code ec;
        fs::create_directories(shots, ec);
        for (int f : {120, 420, 560, 650})
          drawn.screenshots.push_back({f, shots + "/frame-" + std::to_string(f) + ".png"});
      }
      std::cout << "pancake: no display; "
                << (sceneIndex == 0 ? "the bot plays a level" : "the " + o.scene + " scene runs")
                << " headless, screenshots in "
                << fs::path(drawn.screenshots.front().file).parent_path().string() << "\n";
    } else if (frames == 0) {
      drawn.frames = 600;
    }
    status = RunHeadlessDrawn(engine, drawn);
  } else {
    // Headless without pictures: nothing is drawn, but particles and camera
    // blends still move.
    eng::NullRenderer renderer(engine);
    const int count = frames > 0 ? frames : 600;
    for (int f = 1; f <= count && !engine.quitRequested(); ++f) {
      drawn.beforeFrame(f);
      engine.Frame(kHeadlessStep, kHeadlessStep);
    }
  }
  engine.ApplicationQuit();
  if (o.autoplay && status == 0 && !autoplay->done()) {
    std::cerr << "pancake: autoplay " << (autoplay->stuck() ? "got stuck" : "ran out of frames") << " after "
              << autoplay->completed() << " of " << *o.autoplay << " levels\n";
    status = 1;
  } else if (o.autoplay && status == 0) {
    std::cout << "pancake: autoplay completed " << autoplay->completed() << " level"
              << (autoplay->completed() == 1 ? "" : "s") << "\n";
  }
  eng::EventLog::Get().Close();
  eng::Log::SetFile("");
  return status;
}

}  // namespace app
