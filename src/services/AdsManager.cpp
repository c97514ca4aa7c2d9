/*
 * Decides when an interstitial may be shown and pays out rewarded videos by purpose. A gate,
 * allowIntertistialAds, opens when a countdown runs below zero or when the completed-level counter
 * reaches its limit; showing an interstitial, or a video being rewarded or failing to show, closes
 * it and restarts the countdown. Awake prepares store values that Start reads back, and Start has
 * to choose the limits before LoadTimerInfo copies them. A video request records its purpose
 * first, and the network callbacks branch on that record to grant the reward or move the level on.
 * Design events and the banner depend on the consent record.
 */
#include "services/AdsManager.h"

#include "collections/ChestRoom.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "services/AnalyticsManager.h"
#include "ui/UIControll.h"

namespace {
// Dereferences the ads service without a test, so the ServiceSet must hold one before any method
// here runs.
eng::AdNetwork& Network() { return *eng::ServiceSet::Get().ads; }
}  // namespace

// Runs before Start and sets up the store values that LoadTimerInfo reads there. If there is no
// GDPRManager object, consent stays unset, which the rest of the class treats as not given.
void AdsManager::Awake() {
  if (eng::GameObject* g = scene()->Find("GDPRManager")) consent = g->GetComponent<eng::ConsentRecord>();
  auto& s = engine().store();
  const int firstLaunch = s.GetInt("firstLaunch");
  // The stored flag is inverted: 1 means interstitials are blocked and 0 means they are allowed.
  // Writing 1 here makes a scene begin with the gate closed, whatever SaveTimerInfo stored
  // earlier.
  s.SetInt("allowIntertistialAds", 1);
  // In the first session every scene starts its countdown at 45 s.
  if (firstLaunch == 0) s.SetFloat("allowAdsInTimer", 45);
  allowIntertistialAds = false;
}

// Connects the interstitial handlers ahead of Start, which may request a load, so the outcome of
// that load finds them in place.
void AdsManager::OnEnable() {
  eng::AdNetwork& n = Network();
  Listen(n.InterstitialAdShowSucceededEvent, &AdsManager::InterstitialAdShowSucceededEvent);
  Listen(n.InterstitialAdShowFailedEvent, &AdsManager::InterstitialAdShowFailedEvent);
  Listen(n.InterstitialAdClickedEvent, &AdsManager::InterstitialAdClickedEvent);
  Listen(n.InterstitialAdClosedEvent, &AdsManager::InterstitialAdClosedEvent);
  Listen(n.InterstitialAdReadyEvent, &AdsManager::InterstitialAdReadyEvent);
  Listen(n.InterstitialAdLoadFailedEvent, &AdsManager::InterstitialAdLoadFailedEvent);
  Listen(n.InterstitialAdOpenedEvent, &AdsManager::InterstitialAdOpenedEvent);
}

// Prepares the ads, connects the rewarded-video handlers, then picks the pacing pair for this
// scene. The pair is chosen once here, so an interstitial shown later in the scene does not switch
// it; the next Start does.
void AdsManager::Start() {
  eng::AdNetwork& n = Network();
  // An interstitial that is already loaded is kept, and a new load is requested only when none is
  // ready.
  if (!n.IsInterstitialReady()) n.LoadInterstitial();
  ShowBannerBrav();
  Listen(n.RewardedVideoAdOpenedEvent, &AdsManager::RewardedVideoAdOpenedEvent);
  Listen(n.RewardedVideoAdClosedEvent, &AdsManager::RewardedVideoAdClosedEvent);
  Listen(n.RewardedVideoAvailabilityChangedEvent, &AdsManager::RewardedVideoAvailabilityChangedEvent);
  Listen(n.RewardedVideoAdStartedEvent, &AdsManager::RewardedVideoAdStartedEvent);
  Listen(n.RewardedVideoAdEndedEvent, &AdsManager::RewardedVideoAdEndedEvent);
  Listen(n.RewardedVideoAdRewardedEvent, &AdsManager::RewardedVideoAdRewardedEvent);
  Listen(n.RewardedVideoAdShowFailedEvent, &AdsManager::RewardedVideoAdShowFailedEvent);

  auto& s = engine().store();
  levelsPlayedInSession = s.GetInt("levelsPlayedInSession");
  firstIntertistialOfSession = s.GetInt("firstIntertistialOfSession");
  // AnalyticsManager sets firstLaunch to 1 when the game loses focus, pauses or quits, so 0 holds
  // only until the first of these.
  const int firstLaunch = s.GetInt("firstLaunch");
  eng::Log::Info("#adsmanager first launch " + std::to_string(firstLaunch));
  eng::Log::Info("#adsmanager levels played   " + std::to_string(levelsPlayedInSession));

  std::string line;
  // Two stored values pick one of four pairs. With the default limits, a fresh install (0, 0) gets
  // 1 level and 45 s; after one interstitial in that session (0, 1) the next scene gets 3 levels
  // and 50 s. In a later session the pairs are 2 levels and 45 s, then 1 level and 30 s.
  if (firstLaunch == 0 && firstIntertistialOfSession == 0) {
    allowAdsSetLevels = fstIntLvlDL;
    allowAdsSettingTimer = fstIntScndDL;
    s.SetInt("allowIntertistialAds", 1);
    allowIntertistialAds = false;
    line = "#adsmanager levels played first session  ";
  } else if (firstLaunch == 0) {
    allowAdsSetLevels = intLvlDL;
    allowAdsSettingTimer = intScndDL;
    line = "#adsmanager I all reaady saw first ad in this session levels played first session  ";
  } else if (firstIntertistialOfSession == 0) {
    allowAdsSetLevels = fstIntLvlDS;
    allowAdsSettingTimer = fstIntScndDS;
    line = "#adsmanager levels played second and more session  ";
  } else {
    allowAdsSetLevels = intLvlDS;
    allowAdsSettingTimer = intScndDS;
    line = "#adsmanager I all reaady saw first ad in this session levels played second and more session  ";
  }
  eng::Log::Info(line + std::to_string(s.GetInt("levelsPlayedInSession")));
  // Has to come after the choice above, because LoadTimerInfo copies allowAdsSetLevels into the
  // active limit.
  LoadTimerInfo();
}

// Runs the countdown while the gate is closed and handles the K key, which mimics key pickups
// followed by a pancake flip.
void AdsManager::Update() {
  if (!allowIntertistialAds) {
    allowAdsInTimer -= time().deltaTime();
    // The test is strict, so a countdown at exactly 0 is still closed. With 0.01 s left, a 0.02 s
    // frame gives -0.01 and opens the gate. The value then rests there until a reset; if it is
    // saved and loaded again like that, the first Update of the next scene opens the gate.
    if (allowAdsInTimer < 0) {
      allowIntertistialAds = true;
      allowAdsLevel = allowAdsSetLevels;
    }
  }
  if (engine().input().GetKeyDown(eng::Key::K)) {
    GameManager* gm = GameManager::_Ins();
    if (!gm) return;
    for (int i = 0; i < 3; ++i) {
      // The flag is set again before each UpdateKeys call, so the three passes act as three
      // separate pickups.
      gm->keyPickedUp = true;
      if (UIControll* ui = _uIControll.get()) ui->UpdateKeys();
    }
    gm->OnPankakeFlippedInvoker();
  }
}

// Stores the remaining time so the countdown can go on in the next scene; in the first session
// Awake replaces it with 45 s.
void AdsManager::OnDestroy() { SaveTimerInfo(); }

void AdsManager::OnApplicationPause(bool paused) { Network().OnApplicationPause(paused); }

// Builds the state text shared by the pacing logs. firstLaunch is read from the store, while the
// other values are the members, which can differ from what is stored at that moment.
std::string AdsManager::Diagnostics() const {
  return std::to_string(engine().store().GetInt("firstLaunch")) + " levelsPlayedInSession " +
         std::to_string(levelsPlayedInSession) + " firstIntertistialOfSession " +
         std::to_string(firstIntertistialOfSession) + " allowAdsInTimer " + std::to_string(allowAdsInTimer) +
         " allowAdsSettingTimer " + std::to_string(allowAdsSettingTimer) + " allowAdsLevel " +
         std::to_string(allowAdsLevel) + " allowAdsSetLevels " + std::to_string(allowAdsSetLevels) +
         " allowAdsCounter " + std::to_string(allowAdsCounter) + " allowIntertistialAds " +
         (allowIntertistialAds ? "true" : "false");
}

// Restores countdown, level counter and gate from the store, and takes the active level limit from
// allowAdsSetLevels, which Start must have set by then.
void AdsManager::LoadTimerInfo() {
  auto& s = engine().store();
  allowAdsInTimer = s.GetFloat("allowAdsInTimer");
  allowAdsCounter = s.GetInt("allowAdsCounter");
  allowAdsLevel = allowAdsSetLevels;
  // Undoes the inverted storage: a stored 0 gives true, a stored 1 gives false.
  allowIntertistialAds = s.GetInt("allowIntertistialAds") == 0;
  eng::Log::Info("#adsmanager LoadTimerInfo  if 0 it's first session if 1 it not first session " +
                 Diagnostics());
}

// Writes the countdown and the inverted gate flag. The level counter is not written here because
// IncreaseLevelsPlayedCount and ResetIntertistialAdsTimer store it as they change it.
void AdsManager::SaveTimerInfo() {
  auto& s = engine().store();
  s.SetFloat("allowAdsInTimer", allowAdsInTimer);
  s.SetInt("allowIntertistialAds", allowIntertistialAds ? 0 : 1);
  eng::Log::Info(" I saved info for timer");
}

// Called by AnalyticsManager when a level is completed, with or without analytics consent. It
// raises the session total and the pacing counter and stores both at once, so they survive a scene
// load.
void AdsManager::IncreaseLevelsPlayedCount() {
  auto& s = engine().store();
  s.SetInt("levelsPlayedInSession", ++levelsPlayedInSession);
  s.SetInt("allowAdsCounter", ++allowAdsCounter);
  // The gate opens on the completion that makes the counter equal the limit: with a limit of 3 and
  // a loaded count of 2, this call makes it 3 and opens it, even if the countdown still has time
  // left.
  if (allowAdsLevel == allowAdsCounter) {
    allowIntertistialAds = true;
    s.SetInt("allowAdsCounter", 0);  // the next scene counts from 0; this one keeps its count
  }
  eng::Log::Info("#adsmanager IncreaseLevelsPlayedCount if 0 it's first session if 1 it not first session " +
                 Diagnostics());
}

// Shows an interstitial if the gate is open and otherwise does nothing but log, so callers may
// call it at every possible break.
void AdsManager::Showintertistial() {
  eng::Log::Info("#adsmanager Showintertistial if 0 it's first session if 1 it not first session " +
                 Diagnostics());
  if (!allowIntertistialAds) return;
  eng::Log::Info("#ADS PRIKAZUJEM Intertistial");
  Network().ShowInterstitial();
  // Closes the gate straight after the request, so a second call cannot show another interstitial
  // until the countdown or the level count opens it again.
  ResetIntertistialAdsTimer();
  // Storing a count above 0 makes the next Start choose the pair meant for after the session's
  // first interstitial.
  engine().store().SetInt("firstIntertistialOfSession", ++firstIntertistialOfSession);
  // Reported when the interstitial is requested; the Interstitial:Watched event waits for the
  // network's success callback.
  if (AnalyticsManager* a = Analytics()) a->WatchedIS();
}

// Closes the gate and restarts the countdown from the pair Start chose. Rewarded videos call it
// too, so an interstitial does not follow closely on a video the player has just watched.
void AdsManager::ResetIntertistialAdsTimer() {
  allowIntertistialAds = false;
  allowAdsInTimer = allowAdsSettingTimer;
  allowAdsLevel = allowAdsSetLevels;
  engine().store().SetInt("allowAdsCounter", 0);
  eng::Log::Info("#adsmanager ResetIntertistialAdsTimer if 0 it's first session if 1 it not first session " +
                 Diagnostics());
}

void AdsManager::LoadBanner() { Network().LoadBanner(); }

// The banner needs an accepted consent record, but not the analytics switch that DesignEvent also
// asks for.
void AdsManager::ShowBannerBrav() {
  const eng::ConsentRecord* c = consent.get();
  if (c && c->accepted) Network().DisplayBanner();
}

// Reads the eight limits from remote config, with fallbacks equal to the header's defaults. Pacing
// sees new values only when Start next copies a pair, so a countdown already running is not
// changed. std::stoi and std::stof accept a number followed by other text, so "3x" reads as 3.
void AdsManager::SetAdTimers() {
  const eng::GameAnalytics& ga = *eng::ServiceSet::Get().analytics;
  auto number = [&](const char* key, const char* fallback) { return ga.GetRemoteConfigValue(key, fallback); };
  try {
    fstIntLvlDL = std::stoi(number("fstIntLvlDL", "1"));
    fstIntScndDL = std::stof(number("fstIntScndDL", "45"));
    intLvlDL = std::stoi(number("intLvlDL", "3"));
    intScndDL = std::stof(number("intScndDL", "50"));
    fstIntLvlDS = std::stoi(number("fstIntLvlDS", "2"));
    fstIntScndDS = std::stof(number("fstIntScndDS", "45"));
    intLvlDS = std::stoi(number("intLvlDS", "1"));
    intScndDS = std::stof(number("intScndDS", "30"));
  } catch (const std::exception&) {
    // A value that is not a number ends the read; the ones before it stand.
  }
}

// Shows the video for `purpose`: true when one was requested.
bool AdsManager::ShowRewarded(const std::string& purpose, bool checkAvailable, bool store) {
  // The purpose is recorded before the request, so a callback finds it. The reward and close
  // callbacks read the stored copy, while the show-failed callback reads this member. Both are set
  // even when no video is available and the result is false.
  rewardVideoType = purpose;
  if (store) engine().store().SetString("rewardVideoType", purpose);
  eng::AdNetwork& n = Network();
  if (checkAvailable && !n.IsRewardedVideoAvailable()) return false;
  n.ShowRewardedVideo(purpose);
  return true;
}

void AdsManager::ShowDoubleProgress() {
  eng::Log::Info("prikazujem doubleProgress reward #ads");
  ShowRewarded("doubleProgress", true, true);
}

void AdsManager::ShowBonusChest() {
  eng::Log::Info("prikazujem bonusChest reward #ads");
  ShowRewarded("bonusChest", true, true);
}

// When no video is available, the level goes on without the bonus: the diamonds are counted and
// phase 3 starts. When one was requested, the callbacks take over those steps.
void AdsManager::ShowRewardVideoAd5x() {
  eng::Log::Info("prikazujem d5x reward #ads");
  if (ShowRewarded("5xReward", true, true)) return;
  if (UIControll* ui = _uIControll.get()) ui->CountDiamonds();
  if (GameManager* gm = GameManager::_Ins()) gm->InitiateStartPhase3();
}

// Grants the fivefold stars without a video. The continue button is hidden because postoneMyAd
// moves the level on by itself.
void AdsManager::Fake5xReward() {
  UIControll* ui = _uIControll.get();
  if (ui) {
    ui->Get5XmoreStars();
    if (eng::GameObject* b = ui->bonusCanvasContinueButton.get()) b->SetActive(false);
  }
  // Started by name, so this string has to match the method name given in Register.
  StartCoroutine("postoneMyAd");
}

// Waits 0.3 s, then does what closing a real 5x video does: spawns the stars and starts phase 3.
// The UI and the game manager are looked up after the wait, so either may have gone in the
// meantime.
eng::Sequence AdsManager::postoneMyAd() {
  eng::Log::Info("postoneMyAd pozvan");
  co_await eng::WaitSeconds{0.3f};
  if (UIControll* ui = _uIControll.get()) ui->StartStarsSpawningAndCountint();
  if (GameManager* gm = GameManager::_Ins()) gm->InitiateStartPhase3();
}

// Without an available video the player is taken down the same path as declining the offer, so the
// level-end screen does not get stuck; ShowRewardVideoForPan works the same way.
void AdsManager::ShowRewardVideoForPipa() {
  if (ShowRewarded("pipaReward", true, true)) return;
  if (UIControll* ui = _uIControll.get()) ui->LevelFinishedNoThanks();
}

void AdsManager::ShowRewardVideoForPan() {
  if (ShowRewarded("panReward", true, true)) return;
  if (UIControll* ui = _uIControll.get()) ui->LevelFinishedNoThanks();
}

// Skips the availability check, so the request goes to the network even when no video is ready.
void AdsManager::ShowRewardVideoShopPanel1() {
  eng::Log::Info("#ads Shop pannel 1 clicked");
  ShowRewarded("pannel1Reward", false, true);
}

// Panels 2 to 4 request no video.
void AdsManager::ShowRewardVideoShopPanel2() {
  eng::Log::Info("#ads Shop pannel 2 clicked");
  rewardVideoType = "pannel2Reward";
}
void AdsManager::ShowRewardVideoShopPanel3() {
  eng::Log::Info("#ads Shop pannel 3 clicked");
  rewardVideoType = "pannel3Reward";
}
void AdsManager::ShowRewardVideoShopPanel4() {
  eng::Log::Info("#ads Shop pannel 4 clicked");
  rewardVideoType = "pannel4Reward";
}

// Pays the reward for the purpose in the store; the placement argument is not used. An unknown
// purpose pays nothing but is still reported and still resets the interstitial pacing.
void AdsManager::RewardedVideoAdRewardedEvent(std::string /*placement*/) {
  auto& s = engine().store();
  const std::string purpose = s.GetString("rewardVideoType");
  eng::Log::Info("#ads dobijen nazad je " + purpose);
  UIControll* ui = _uIControll.get();
  // Gives the stars and hides the continue button, but does not start phase 3;
  // RewardedVideoAdClosedEvent does that once the video is off the screen.
  if (purpose == "5xReward") {
    eng::Log::Info("#ads give 5x bonus");
    if (ui) {
      ui->Get5XmoreStars();
      if (eng::GameObject* b = ui->bonusCanvasContinueButton.get()) b->SetActive(false);
    }
  } else if (purpose == "pipaReward") {
    eng::Log::Info("#ads give pipa bonus");
    if (ui) ui->LevelFinishedGetNewItem();
  } else if (purpose == "panReward") {
    eng::Log::Info("#ads give pan bonus");
    if (ui) ui->LevelFinishedGetNewPan();
  } else if (purpose == "pannel1Reward") {
    eng::Log::Info("#ad +150 crystals");
    // Adds 150 to the current total, so 200 becomes 350; without a game manager or its data
    // nothing is added.
    if (GameManager* gm = GameManager::_Ins())
      if (GameDataClass* data = gm->gameData.get()) data->StarsCount(data->StarsCount() + 150);
  } else if (purpose == "doubleProgress") {
    eng::Log::Info("#ad double progress rewarded");
    if (ui) ui->DoubleTheProgress();
  } else if (purpose == "bonusChest") {
    eng::Log::Info("#ad double bonusChest rewarded");
    if (GameManager* gm = GameManager::_Ins())
      if (ZolvoSauce::ChestRoom* room = gm->chestRoomRef.get()) room->RefillKeys(true);
  }
  // The stored flag makes the first-watched event a one-time event across sessions.
  if (s.GetInt("firstRwardWatdhed") == 0) {
    DesignEvent("Rewarded:FirstWatched:" + purpose);
    s.SetInt("firstRwardWatdhed", 1);
  }
  DesignEvent("Rewarded:" + purpose + ":Watched");
  ResetIntertistialAdsTimer();
  if (AnalyticsManager* a = Analytics()) a->WatchedRV(purpose);
}

// Moves the level on after a 5x video, whether or not the reward callback came. Other purposes
// need no step on closing.
void AdsManager::RewardedVideoAdClosedEvent() {
  const std::string purpose = engine().store().GetString("rewardVideoType");
  eng::Log::Info("#ads closed dobijen nazad je " + purpose);
  if (purpose != "5xReward") return;
  eng::Log::Info("#ads closed give 5x bonus");
  if (UIControll* ui = _uIControll.get()) ui->StartStarsSpawningAndCountint();
  if (GameManager* gm = GameManager::_Ins()) gm->InitiateStartPhase3();
}

// Keeps the level from stalling when a video cannot be shown. A 5x request still gets its stars
// and goes straight to phase three, since no close step is counted on; the pipa and pan offers end
// as if declined. Other purposes just reset the pacing.
void AdsManager::RewardedVideoAdShowFailedEvent(std::string /*error*/) {
  UIControll* ui = _uIControll.get();
  if (rewardVideoType == "5xReward") {
    eng::Log::Info("#ads give 5x bonus FAILD");
    if (ui) ui->Get5XmoreStars();
    if (GameManager* gm = GameManager::_Ins()) gm->StartPhaseThree();
  } else if (rewardVideoType == "pipaReward") {
    eng::Log::Info("#ads give pipa bonus FAILD");
    if (ui) ui->LevelFinishedNoThanks();
  } else if (rewardVideoType == "panReward") {
    eng::Log::Info("#ads give pan bonus FAILD");
    if (ui) ui->LevelFinishedNoThanks();
  }
  ResetIntertistialAdsTimer();
}

// These callbacks are connected in Start but change no state, so pacing and rewards do not depend
// on them.
void AdsManager::RewardedVideoAdOpenedEvent() {}
void AdsManager::RewardedVideoAvailabilityChangedEvent(bool) {}
void AdsManager::RewardedVideoAdStartedEvent() {}
void AdsManager::RewardedVideoAdEndedEvent() {}

void AdsManager::InterstitialAdReadyEvent() {}
void AdsManager::InterstitialAdLoadFailedEvent(std::string) {}
void AdsManager::InterstitialAdOpenedEvent() {}
void AdsManager::InterstitialAdShowSucceededEvent() { DesignEvent("Interstitial:Watched"); }
void AdsManager::InterstitialAdShowFailedEvent(std::string) { DesignEvent("Interstitial:Failed"); }
void AdsManager::InterstitialAdClickedEvent() {
  eng::Log::Info("#ads kliknut intertistial");
  DesignEvent("Interstitial:Clicked");
}
void AdsManager::InterstitialAdClosedEvent() {
  eng::Log::Info("#ads zatvoren intertistial");
  DesignEvent("Interstitial:Closed");
}

// Drops the event unless a consent record exists, is accepted and has analytics switched on.
void AdsManager::DesignEvent(const std::string& name) {
  const eng::ConsentRecord* c = consent.get();
  if (c && c->accepted && c->analyticsOn) eng::ServiceSet::Get().analytics->NewDesignEvent(name);
}

// Returns null when there is no game manager or it has no analytics manager, so callers test the
// result.
AnalyticsManager* AdsManager::Analytics() const {
  GameManager* gm = GameManager::_Ins();
  return gm ? gm->_analyticsManager.get() : nullptr;
}

// The strings are the names under which fields and methods are known to the registry; renaming a
// C++ member does not change them.
void AdsManager::Register(eng::TypeRegistry& r) {
  r.Component<AdsManager>("AdsManager")
      .field("fstIntLvlDL", &AdsManager::fstIntLvlDL)
      .field("fstIntScndDL", &AdsManager::fstIntScndDL)
      .field("intLvlDL", &AdsManager::intLvlDL)
      .field("intScndDL", &AdsManager::intScndDL)
      .field("fstIntLvlDS", &AdsManager::fstIntLvlDS)
      .field("fstIntScndDS", &AdsManager::fstIntScndDS)
      .field("intLvlDS", &AdsManager::intLvlDS)
      .field("intScndDS", &AdsManager::intScndDS)
      .field("_uIControll", &AdsManager::_uIControll)
      .method("IncreaseLevelsPlayedCount", &AdsManager::IncreaseLevelsPlayedCount)
      .method("Showintertistial", &AdsManager::Showintertistial)
      .method("ResetIntertistialAdsTimer", &AdsManager::ResetIntertistialAdsTimer)
      .method("LoadBanner", &AdsManager::LoadBanner)
      .method("SetAdTimers", &AdsManager::SetAdTimers)
      .method("ShowDoubleProgress", &AdsManager::ShowDoubleProgress)
      .method("ShowBonusChest", &AdsManager::ShowBonusChest)
      .method("ShowRewardVideoAd5x", &AdsManager::ShowRewardVideoAd5x)
      .method("Fake5xReward", &AdsManager::Fake5xReward)
      .method("postoneMyAd", &AdsManager::postoneMyAd)
      .method("ShowRewardVideoForPipa", &AdsManager::ShowRewardVideoForPipa)
      .method("ShowRewardVideoForPan", &AdsManager::ShowRewardVideoForPan)
      .method("ShowRewardVideoShopPanel1", &AdsManager::ShowRewardVideoShopPanel1)
      .method("ShowRewardVideoShopPanel2", &AdsManager::ShowRewardVideoShopPanel2)
      .method("ShowRewardVideoShopPanel3", &AdsManager::ShowRewardVideoShopPanel3)
      .method("ShowRewardVideoShopPanel4", &AdsManager::ShowRewardVideoShopPanel4);
}
