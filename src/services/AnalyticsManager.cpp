/*
 * Turns game moments into analytics and app-event reports, and starts the attribution, ad and
 * app-event services. Reports pass through a consent test, either in Design or at the top of the
 * calling method. It also marks session boundaries by resetting stored counters that AdsManager
 * reads in its Start, and copies remote pacing limits into the live AdsManager. Completed levels
 * are passed on to ad pacing and the rating prompt even without consent. GameplayTime is carried
 * across scenes and pauses through the store.
 */
#include "services/AnalyticsManager.h"

#include <exception>
#include <map>
#include <string>

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "services/AdsManager.h"

namespace {

eng::ServiceSet& Services() { return eng::ServiceSet::Get(); }

// An app-events report must never cost the game anything: a failure is
// logged and dropped, and the reports sent before it stand.
template <class F>
void Guarded(const char* name, F&& report) {
  // Runs the report at once, on the caller's stack. The second handler catches thrown values that
  // do not derive from std::exception, so those do not reach the game either.
  try {
    report();
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("App event ") + name + " was not sent: " + e.what());
  } catch (...) {
    eng::Log::Warning(std::string("App event ") + name + " was not sent.");
  }
}

// Does not test consent itself, so a caller has to do that first. The lambda may capture by
// reference because Guarded runs it before this function returns.
void AppEvent(const char* name, float valueToSum, std::map<std::string, std::string> parameters) {
  Guarded(name, [&] { Services().appEvents->LogAppEvent(name, valueToSum, parameters); });
}

// Returns null while there is no game manager or it holds no ads manager; callers must test for
// that.
AdsManager* LiveAds() {
  GameManager* gm = GameManager::_Ins();
  return gm ? gm->_adsManager.get() : nullptr;
}

}  // namespace

// Looks up the consent record first, since HasConsent depends on it, and then brings up the
// app-event service or just activates it if an earlier scene already did so.
void AnalyticsManager::Awake() {
  if (eng::GameObject* g = scene()->Find("GDPRManager")) consent = g->GetComponent<eng::ConsentRecord>();
  if (HasConsent())
    InitializeGA();
  else
    eng::Log::Info("ga was not yet approved");
  eng::AppEvents* app = Services().appEvents.get();
  if (app->IsInitialized()) {
    app->ActivateApp();
  } else {
    // The callbacks below capture the clock and the service rather than this manager, so they do
    // not touch its members if they run late.
    eng::Time* clock = &time();
    app->Init(
        [app] {
          // The completion callback can also come after a failed start, hence the second test
          // before activating.
          if (app->IsInitialized()) app->ActivateApp();
        },
        [clock](bool shown) { clock->timeScale(shown ? 1.0f : 0.0f); });
  }
}

// Starts a new hit count, restores the accumulated play time and brings up attribution and the ad
// network. Init comes before the other ad calls, which work on the initialised network.
void AnalyticsManager::Start() {
  hitCount = 0;
  const eng::ServiceConfig& config = Services().config;
  Services().attribution->Connect(config.attributionKey);
  GameplayTime = engine().store().GetFloat("GameplayTime");
  eng::AdNetwork& ads = *Services().ads;
  ads.Init(config.adMediationAppKey);
  ads.SetAdaptersDebug(true);
  ads.ValidateIntegration();
  // Loading the banner needs accepted consent but not the analytics switch, the same condition
  // AdsManager uses to display it.
  if (const eng::ConsentRecord* c = consent.get(); c && c->accepted) ads.LoadBanner();
}

// Adds each frame to the play time and gives the analytics service its regular turn.
void AnalyticsManager::Update() {
  GameplayTime += time().deltaTime();
  Services().analytics->Tick();
}

void AnalyticsManager::OnDestroy() { engine().store().SetFloat("GameplayTime", GameplayTime); }

// Resets the per-session counters in the store. When the session has ended, it also sets
// firstLaunch to 1, which moves AdsManager to its later-session limits at its next Start; nothing
// here sets it back to 0.
void AnalyticsManager::SessionBoundary(bool ended, const std::string& why) {
  auto& s = engine().store();
  if (ended) s.SetInt("firstLaunch", 1);
  s.SetInt("levelsPlayedInSession", 0);
  s.SetInt("firstIntertistialOfSession", 0);
  eng::Log::Info("#analytics " + why + ": levelsPlayedInSession and firstIntertistialOfSession set to 0");
}

// Both gaining and losing focus reset the counters, but only losing it ends the first session.
void AnalyticsManager::OnApplicationFocus(bool focused) {
  SessionBoundary(!focused, focused ? "focus gained" : "focus lost");
}

// Pausing saves the play time as well, because the process may be ended in the background without
// further callbacks. Resuming reloads that value, so play time goes on from the moment of the
// pause.
void AnalyticsManager::OnApplicationPause(bool paused) {
  if (paused) {
    SessionBoundary(true, "paused");
    engine().store().SetFloat("GameplayTime", GameplayTime);
  } else {
    Services().attribution->Connect(Services().config.attributionKey);
    GameplayTime = engine().store().GetFloat("GameplayTime");
  }
}

void AnalyticsManager::OnApplicationQuit() { SessionBoundary(true, "quit"); }

// True only if a record exists, was accepted and allows analytics; a missing record counts as no
// consent.
bool AnalyticsManager::HasConsent() const {
  const eng::ConsentRecord* c = consent.get();
  return c && c->accepted && c->analyticsOn;
}

// Awake calls this when consent is already there; it is also registered by name, so it can be run
// once consent is given later.
void AnalyticsManager::InitializeGA() {
  eng::GameAnalytics& ga = *Services().analytics;
  ga.Initialize();
  // Made at every initialisation; a destroyed manager's handler is skipped.
  ga.OnRemoteConfigUpdated.Add(this, &AnalyticsManager::UpdateRemoteConfig);
}

// Reads the eight limits in table order and writes them to the live AdsManager, returning false at
// the first bad value. Without an AdsManager the values are still read and checked, but stored
// nowhere.
bool AnalyticsManager::ReadPacing(bool logValues) {
  const eng::GameAnalytics& ga = *Services().analytics;
  AdsManager* ads = LiveAds();
  // Each row sets exactly one of the two member pointers; the loop uses level for whole numbers
  // and seconds for fractions, so a new row must leave the other one null.
  struct Value {
    const char* key;
    const char* fallback;
    int AdsManager::*level;
    float AdsManager::*seconds;
  } values[] = {
      {"fstIntLvlDL", "1", &AdsManager::fstIntLvlDL, nullptr},
      {"fstIntScndDL", "45", nullptr, &AdsManager::fstIntScndDL},
      {"intLvlDL", "3", &AdsManager::intLvlDL, nullptr},
      {"intScndDL", "50", nullptr, &AdsManager::intScndDL},
      {"fstIntLvlDS", "2", &AdsManager::fstIntLvlDS, nullptr},
      {"fstIntScndDS", "45", nullptr, &AdsManager::fstIntScndDS},
      {"intLvlDS", "1", &AdsManager::intLvlDS, nullptr},
      {"intScndDS", "30", nullptr, &AdsManager::intScndDS},
  };
  // Keeps the raw texts so the log after the loop can show what was received.
  std::string read[8];
  for (int i = 0; i < 8; ++i) {
    read[i] = ga.GetRemoteConfigValue(values[i].key, values[i].fallback);
    // A value that is not a number ends the update; the ones before it stand.
    size_t used = 0;
    // A value is stored only when the whole text was used. "45" uses 2 of 2 characters and is
    // taken; "3x" uses 1 of 2, so the old limit stays and the update ends. "45.5" in a level row
    // is refused in the same way.
    try {
      if (values[i].level) {
        const int v = std::stoi(read[i], &used);
        if (ads && used == read[i].size()) ads->*values[i].level = v;
      } else {
        const float v = std::stof(read[i], &used);
        if (ads && used == read[i].size()) ads->*values[i].seconds = v;
      }
    } catch (const std::exception&) {
      used = 0;
    }
    // The empty text needs its own test: used is then 0 and so is the size, which would otherwise
    // look like a full match.
    if (used != read[i].size() || read[i].empty()) {
      eng::Log::Warning(std::string("GAREMOTE ") + values[i].key + " is not a number: " + read[i]);
      return false;
    }
  }
  if (!logValues) return true;
  // The later session's first seconds are logged before its level count.
  for (int i : {0, 1, 2, 3, 5, 4, 6, 7})
    eng::Log::Info(std::string("GAREMOTE event retrived config data ") + values[i].key + " = " + read[i]);
  return true;
}

// Handler for the remote-config update set up in InitializeGA. New limits take part in pacing when
// AdsManager's Start next picks a pair.
void AnalyticsManager::UpdateRemoteConfig() { ReadPacing(/*logValues=*/true); }

// Applies the values on request instead of on an update, and returns without touching the limits
// when the config is not ready.
void AnalyticsManager::RetriveRemoteConfig() {
  if (!Services().analytics->IsRemoteConfigReady()) {
    eng::Log::Info("GA retrived config data not ready");
    return;
  }
  eng::Log::Info("GA retrived config data");
  if (!ReadPacing(/*logValues=*/false)) return;
  eng::Log::Info("GAREMOTE retrived config data fstIntLvlDL = " +
                 Services().analytics->GetRemoteConfigValue("fstIntLvlDL", "1"));
}

// Tests consent itself, so methods that send nothing but design events need no test of their own.
void AnalyticsManager::Design(const std::string& name) {
  if (HasConsent()) Services().analytics->NewDesignEvent(name);
}
void AnalyticsManager::Design(const std::string& name, float value) {
  if (HasConsent()) Services().analytics->NewDesignEvent(name, value);
}

// Sends the play time so far as the event's value. World 2, level 7 gives
// "Progression:Levels:2:7:Started".
void AnalyticsManager::Track_Analytic_Level_Started() {
  if (!HasConsent()) return;
  auto& store = engine().store();
  const int w = store.GetInt("WorldCount"), l = store.GetInt("Level");
  Design("Progression:Levels:" + std::to_string(w) + ":" + std::to_string(l) + ":Started", GameplayTime);
  // The app event carries the level number as its value and is skipped if the service has not
  // started.
  if (Services().appEvents->IsInitialized()) AppEvent("levelStart", static_cast<float>(l), {});
}

// Reports the completed level if consent allows, then always does the two steps that are game
// logic rather than analytics.
void AnalyticsManager::Track_Analytic_LeveledUp() {
  auto& store = engine().store();
  const int w = store.GetInt("WorldCount"), l = store.GetInt("Level");
  if (HasConsent()) {
    // The value is the level's own timer, unlike the start event, and 0 when no game manager
    // exists.
    const float timer = GameManager::_Ins() ? GameManager::_Ins()->levelTimer : 0.0f;
    Design("Progression:Levels:" + std::to_string(w) + ":" + std::to_string(l) + ":Completed", timer);
    Services().analytics->NewProgressionEvent(eng::ProgressionStatus::Complete, std::to_string(l));
    AppEvent("fb_mobile_level_achieved", 1,
             {{"fb_content_id", "leveledUp"}, {"fb_level", std::to_string(l)}});
  }
  // Kept outside the consent block, because this count decides when the next interstitial is
  // allowed.
  if (AdsManager* ads = LiveAds()) ads->IncreaseLevelsPlayedCount();
  Services().ratePrompt->IncrementCustomCounter();
}

void AnalyticsManager::EnemyHit() {
  if (!HasConsent()) return;  // hits before consent are not counted
  // The event's value is the running count since Start, so the third hit sends 3.
  ++hitCount;
  Design("Progression:Levels:" + std::to_string(engine().store().GetInt("Level")) + ":ObstacleHit",
         static_cast<float>(hitCount));
}

// Reports an offered video under category and reward, for example "Rewarded:Shop:Stars:Displayed"
// for "Shop" and "Stars". The consent test comes first because AppEvent has none.
void AnalyticsManager::RewardRVOffered(std::string CategoryName, std::string RewardedName) {
  if (!HasConsent()) return;
  const std::string name = "Rewarded:" + CategoryName + ":" + RewardedName + ":Displayed";
  Design(name);
  eng::Log::Info("RV OFFERED " + name);
  AppEvent("fb_mobile_content_view", 1, {{"fb_content_id", CategoryName}, {"fb_content_type", RewardedName}});
}

// The shorter form has no category and sends no app event.
void AnalyticsManager::RewardVideoOffered(std::string rewardName) {
  Design("Rewarded:" + rewardName + ":Displayed");
}

// AdsManager calls this when it requests an interstitial.
void AnalyticsManager::WatchedIS() {
  if (!HasConsent()) return;
  Design("Intertistial", 1);
  AppEvent("fb_mobile_content_view", 1, {{"fb_content_id", "Intertistial"}});
}

// Sends just the app event, because AdsManager has already sent its own design event for the
// watched video.
void AnalyticsManager::WatchedRV(std::string rewardVideoType) {
  if (!HasConsent()) return;
  AppEvent("fb_mobile_content_view", 1,
           {{"fb_content_id", "RewardVideo"}, {"fb_content_type", rewardVideoType}});
}

void AnalyticsManager::UnlockPipa(std::string PipaName) { Design("Skins:Pipas:" + PipaName + ":Unlocked"); }
void AnalyticsManager::UnlockPan(std::string PanName) { Design("Skins:Pans:" + PanName + ":Unlocked"); }

// Returns before touching the store when consent is missing, so the first button counted is the
// first one pressed with consent. After that the stored flag turns later clicks, in later sessions
// too, into ButtonClickedAgain.
void AnalyticsManager::ButtonClickSubmit(std::string ButtonName) {
  if (!HasConsent()) return;
  auto& store = engine().store();
  if (store.GetInt("FirstButtonClicked") == 0) {
    Design("FirstButtonClicked:" + ButtonName);
    store.SetInt("FirstButtonClicked", 1);
  } else {
    Design("ButtonClickedAgain:" + ButtonName);
  }
}

// The level becomes part of the event name: "pan" at level 3 gives "game:upgraded:pan:3".
void AnalyticsManager::Track_Unlocks(std::string unlockName, int unlockLevel) {
  if (!HasConsent()) return;
  Design("game:upgraded:" + unlockName + ":" + std::to_string(unlockLevel));
  AppEvent("fb_mobile_level_achieved", 1,
           {{"fb_content_id", unlockName}, {"fb_level", std::to_string(unlockLevel)}});
}

// Currency gained is sent as a Source flow; the method below sends currency spent as a Sink.
void AnalyticsManager::Track_Analytic_InApp_Curency_Added(std::string cointype, float amount,
                                                          std::string itemType, std::string itemID) {
  if (!HasConsent()) return;
  Services().analytics->NewResourceEvent(eng::ResourceFlow::Source, cointype, amount, itemType, itemID);
}

void AnalyticsManager::Track_Analytic_InApp_Curency_Sinked(std::string currency, float amount,
                                                           std::string contentType, std::string itemID) {
  if (!HasConsent()) return;
  Services().analytics->NewResourceEvent(eng::ResourceFlow::Sink, currency, amount, contentType, itemID);
  // Spending is also sent as an app event, with the amount as the value to sum.
  AppEvent("fb_mobile_spent_credits", amount,
           {{"fb_content_id", itemID}, {"fb_content_type", contentType}, {"fb_currency", currency}});
}

// Sends one design event and two app events for a purchase; their value is 1, a count of purchases
// rather than a price.
void AnalyticsManager::Track_Analytic_Skin_Bougth(std::string skinName) {
  if (!HasConsent()) return;
  Design("game:skin:bought:" + skinName);
  AppEvent("fb_mobile_content_view", 1, {{"fb_content_id", "skinBought"}, {"fb_content_type", skinName}});
  AppEvent("fb_mobile_spent_credits", 1, {{"fb_content_id", "skinBought"}, {"fb_content_type", skinName}});
}

// The advertising type ends the design event's name and is the content type of the app event.
void AnalyticsManager::Track_Analytic_Watched_Advertising(std::string advertisingType) {
  if (!HasConsent()) return;
  Design("game:ads:watched:" + advertisingType);
  AppEvent("fb_mobile_content_view", 1,
           {{"fb_content_id", "rewardVideoWatched"}, {"fb_content_type", advertisingType}});
}

// Sends a Fail progression event with a fixed identifier, plus an app event, under one consent
// test.
void AnalyticsManager::Track_Analytic__Failed() {
  if (!HasConsent()) return;
  Services().analytics->NewProgressionEvent(eng::ProgressionStatus::Fail, "1");
  AppEvent("fb_mobile_content_view", 1, {{"fb_content_id", "levelFaild"}, {"fb_content_type", "fail"}});
}

// The methods listed take no argument or one string; reports with two or more arguments are not
// registered by name.
void AnalyticsManager::Register(eng::TypeRegistry& r) {
  r.Component<AnalyticsManager>("AnalyticsManager")
      .method("InitializeGA", &AnalyticsManager::InitializeGA)
      .method("UpdateRemoteConfig", &AnalyticsManager::UpdateRemoteConfig)
      .method("RetriveRemoteConfig", &AnalyticsManager::RetriveRemoteConfig)
      .method("Track_Analytic_Level_Started", &AnalyticsManager::Track_Analytic_Level_Started)
      .method("Track_Analytic_LeveledUp", &AnalyticsManager::Track_Analytic_LeveledUp)
      .method("EnemyHit", &AnalyticsManager::EnemyHit)
      .method("RewardVideoOffered", &AnalyticsManager::RewardVideoOffered)
      .method("WatchedIS", &AnalyticsManager::WatchedIS)
      .method("WatchedRV", &AnalyticsManager::WatchedRV)
      .method("UnlockPipa", &AnalyticsManager::UnlockPipa)
      .method("UnlockPan", &AnalyticsManager::UnlockPan)
      .method("ButtonClickSubmit", &AnalyticsManager::ButtonClickSubmit)
      .method("Track_Analytic_Skin_Bougth", &AnalyticsManager::Track_Analytic_Skin_Bougth)
      .method("Track_Analytic_Watched_Advertising", &AnalyticsManager::Track_Analytic_Watched_Advertising)
      .method("Track_Analytic__Failed", &AnalyticsManager::Track_Analytic__Failed);
}
