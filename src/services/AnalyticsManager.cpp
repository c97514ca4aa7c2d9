#include "services/AnalyticsManager.h"

#include <exception>
#include <string>

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "services/AdsManager.h"

void AnalyticsManager::Awake() {
  if (eng::GameObject* g = scene()->Find("GDPRManager")) consent = g->GetComponent<eng::ConsentRecord>();
  auto& services = eng::ServiceSet::Get();
  if (HasConsent())
    services.analytics->Initialize();
  else
    eng::Log::Info("ga was not yet approved");
  eng::AppEvents* app = services.appEvents.get();
  if (app->IsInitialized()) {
    app->ActivateApp();
  } else {
    app->Init(
        [app] {
          if (app->IsInitialized()) app->ActivateApp();
        },
        [](bool shown) { eng::Engine::Current().time().timeScale(shown ? 1.0f : 0.0f); });
  }
}

void AnalyticsManager::Start() {
  hitCount = 0;
  GameplayTime = eng::Engine::Current().store().GetFloat("GameplayTime");
}

void AnalyticsManager::Update() {
  GameplayTime += eng::Engine::Current().time().deltaTime();
  eng::ServiceSet::Get().analytics->Tick();
}

namespace {
// An app-events report must never cost the game anything: a failure is
// logged and dropped, and the reports sent before it stand.
template <class F>
void Guarded(const char* name, F&& report) {
  try {
    report();
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("App event ") + name + " was not sent: " + e.what());
  } catch (...) {
    eng::Log::Warning(std::string("App event ") + name + " was not sent.");
  }
}
}  // namespace

void AnalyticsManager::WatchedIS() {
  if (!HasConsent()) return;
  eng::ServiceSet& services = eng::ServiceSet::Get();
  services.analytics->NewDesignEvent("Intertistial", 1);
  try {
    services.appEvents->LogAppEvent("fb_mobile_content_view", 1, {{"fb_content_id", "Intertistial"}});
  } catch (const std::exception&) {
  }
}

void AnalyticsManager::WatchedRV(std::string rewardVideoType) {
  if (!HasConsent()) return;
  try {
    eng::ServiceSet::Get().appEvents->LogAppEvent(
        "fb_mobile_content_view", 1, {{"fb_content_id", "RewardVideo"}, {"fb_content_type", rewardVideoType}});
  } catch (const std::exception&) {
  }
}

bool AnalyticsManager::HasConsent() const {
  const eng::ConsentRecord* c = consent.get();
  return c && c->accepted && c->analyticsOn;
}

void AnalyticsManager::Track_Analytic_Level_Started() {
  if (!HasConsent()) return;
  auto& store = eng::Engine::Current().store();
  const int w = store.GetInt("WorldCount"), l = store.GetInt("Level");
  auto& services = eng::ServiceSet::Get();
  services.analytics->NewDesignEvent(
      "Progression:Levels:" + std::to_string(w) + ":" + std::to_string(l) + ":Started", GameplayTime);
  if (services.appEvents->IsInitialized())
    Guarded("levelStart", [&] { services.appEvents->LogAppEvent("levelStart", static_cast<float>(l), {}); });
}

void AnalyticsManager::Track_Analytic_LeveledUp() {
  auto& store = eng::Engine::Current().store();
  const int w = store.GetInt("WorldCount"), l = store.GetInt("Level");
  auto& services = eng::ServiceSet::Get();
  if (HasConsent()) {
    const float timer = GameManager::_Ins() ? GameManager::_Ins()->levelTimer : 0.0f;
    services.analytics->NewDesignEvent(
        "Progression:Levels:" + std::to_string(w) + ":" + std::to_string(l) + ":Completed", timer);
    services.analytics->NewProgressionEvent(eng::ProgressionStatus::Complete, std::to_string(l));
    Guarded("fb_mobile_level_achieved", [&] {
      services.appEvents->LogAppEvent("fb_mobile_level_achieved", 1,
                                      {{"fb_content_id", "leveledUp"}, {"fb_level", std::to_string(l)}});
    });
  }
  if (GameManager* gm = GameManager::_Ins())
    if (AdsManager* ads = gm->_adsManager.get()) ads->IncreaseLevelsPlayedCount();
  services.ratePrompt->IncrementCustomCounter();
}

void AnalyticsManager::Register(eng::TypeRegistry& r) {
  r.Component<AnalyticsManager>("AnalyticsManager")
      .method("Track_Analytic_Level_Started", &AnalyticsManager::Track_Analytic_Level_Started)
      .method("Track_Analytic_LeveledUp", &AnalyticsManager::Track_Analytic_LeveledUp);
}
