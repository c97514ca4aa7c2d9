// Ad pacing and rewarded videos against the local ad network: which pacing
// pair a scene uses, the countdown and the level count that allow an
// interstitial, and how each rewarded-video outcome is paid out.
#include "services/AdsManager.h"

#include <algorithm>

#include "GameFixture.h"
#include "platform/core/Scene.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/EventLog.h"
#include "platform/services/Services.h"

namespace {

// The tests seed the store, create the manager, call it as the game would and let the local
// network answer. Start-up reads the store, so values meant for it must be written before Create.
// Results are read from the manager's fields, the store, the captured log lines and the event log.
// A rewarded video runs from a Show call through FinishAd to the network's events, whose handlers
// pay out. The network belongs to the service set and not to the engine, so a test can configure
// it before the manager exists.
class AdsManagerTest : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The event log is shared by the whole process. Without this, Count and DesignEvents would
    // include events of earlier tests.
    eng::EventLog::Get().Clear();
  }
  // A scene with the consent record and the manager; one frame runs its start-up.
  AdsManager* Create(bool consented = false) {
    auto gdpr = std::make_unique<eng::GameObject>("GDPRManager");
    consent = gdpr->AddComponent<eng::ConsentRecord>();
    engine->scene().Add(std::move(gdpr));
    consent->accepted = consent->analyticsOn = consented;  // after its own load at creation
    auto g = std::make_unique<eng::GameObject>("AdsManager");
    auto* ads = g->AddComponent<AdsManager>();
    engine->scene().Add(std::move(g));
    // This frame also runs the countdown once, so a timer that starts at 45 reads 45 - 1/60 when
    // Create returns.
    Step();
    return ads;
  }
  eng::AdNetwork& network() { return *eng::ServiceSet::Get().ads; }
  bool Logged(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // An empty kind matches events of every kind. Fields that an event lacks read as empty strings,
  // so mixed events can be searched without a check.
  int Count(const std::string& service, const std::string& event, const std::string& kind = "") const {
    int n = 0;
    for (const auto& j : eng::EventLog::Get().lines())
      if (j.value("service", "") == service && j.value("event", "") == event &&
          (kind.empty() || j.value("kind", "") == kind))
        ++n;
    return n;
  }
  // Names come back in the order they were logged, so comparing the whole vector also checks the
  // order of the reports.
  std::vector<std::string> DesignEvents() const {
    std::vector<std::string> names;
    for (const auto& j : eng::EventLog::Get().lines())
      if (j.value("service", "") == "analytics" && j.value("event", "") == "design")
        names.push_back(j.value("name", ""));
    return names;
  }
  // Lets the ad on screen run out; the network closes it by itself.
  void FinishAd() { network().Tick(network().settings().seconds + 0.01f); }

  // Owned by its object in the scene, so it is valid only as long as that engine lives.
  eng::ConsentRecord* consent = nullptr;
};

// firstLaunch 0 is the first session and 1 a later one; a nonzero interstitial count means that an
// ad was already shown. The last row, a later session with 3 ads shown, therefore needs 1 level or
// 30 seconds.
TEST_F(AdsManagerTest, EachSessionAndAdCountPicksItsPacingPair) {
  struct Case {
    int firstLaunch, firstInterstitial, levels;
    float seconds;
    std::string log;
  } cases[] = {
      {0, 0, 1, 45, "#adsmanager levels played first session  2"},
      {0, 1, 3, 50, "#adsmanager I all reaady saw first ad in this session levels played first session  2"},
      {1, 0, 2, 45, "#adsmanager levels played second and more session  2"},
      {1, 3, 1, 30,
       "#adsmanager I all reaady saw first ad in this session levels played second and more session  2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    // Logged searches all captured lines, so a line left by an earlier row could satisfy a later
    // one.
    lines.clear();
    store().SetInt("firstLaunch", c.firstLaunch);
    store().SetInt("firstIntertistialOfSession", c.firstInterstitial);
    store().SetInt("levelsPlayedInSession", 2);
    AdsManager* ads = Create();
    EXPECT_EQ(ads->allowAdsSetLevels, c.levels);
    EXPECT_EQ(ads->allowAdsLevel, c.levels);
    EXPECT_FLOAT_EQ(ads->allowAdsSettingTimer, c.seconds);
    EXPECT_TRUE(Logged(c.log));
    EXPECT_TRUE(Logged("#adsmanager first launch " + std::to_string(c.firstLaunch)));
    EXPECT_TRUE(Logged("#adsmanager levels played   2"));
    // Creation always stores "not allowed".
    EXPECT_FALSE(ads->allowIntertistialAds);
    // The stored flag is the reverse of the field: 1 means not allowed and 0 means allowed.
    EXPECT_EQ(store().GetInt("allowIntertistialAds"), 1);
  }
}

TEST_F(AdsManagerTest, FirstLaunchAllowsTheFirstInterstitialAfterOneLevel) {
  AdsManager* ads = Create();
  EXPECT_TRUE(network().IsInterstitialReady());  // loaded before the first frame
  ads->IncreaseLevelsPlayedCount();
  EXPECT_TRUE(ads->allowIntertistialAds);
  EXPECT_EQ(store().GetInt("levelsPlayedInSession"), 1);
  EXPECT_EQ(store().GetInt("allowAdsCounter"), 0);  // the next scene counts from 0
  EXPECT_EQ(ads->allowAdsCounter, 1);               // this one keeps its count

  ads->Showintertistial();
  EXPECT_TRUE(Logged("#ADS PRIKAZUJEM Intertistial"));
  ASSERT_TRUE(network().showing());
  EXPECT_FALSE(network().showing()->rewarded);
  EXPECT_EQ(Count("ads", "show", "interstitial"), 1);
  EXPECT_FALSE(ads->allowIntertistialAds);
  // The countdown restarts from the 45 seconds chosen at creation. The count stored below would
  // select 50, but only for a manager created afterwards.
  EXPECT_FLOAT_EQ(ads->allowAdsInTimer, 45);
  EXPECT_EQ(store().GetInt("firstIntertistialOfSession"), 1);

  // Not allowed any more: a second call shows nothing.
  FinishAd();
  // The first ad has run out, so it is the missing allowance and not an ad on screen that stops
  // this call.
  ads->Showintertistial();
  EXPECT_EQ(Count("ads", "show", "interstitial"), 1);
}

TEST_F(AdsManagerTest, TheLevelCountAllowsOnlyOnEquality) {
  store().SetInt("firstIntertistialOfSession", 1);  // first session, after an ad: 3 levels
  AdsManager* ads = Create();
  ads->IncreaseLevelsPlayedCount();
  ads->IncreaseLevelsPlayedCount();
  EXPECT_FALSE(ads->allowIntertistialAds);
  ads->IncreaseLevelsPlayedCount();
  EXPECT_TRUE(ads->allowIntertistialAds);
  // Without an ad the in-memory count passes 3 and never meets it again.
  ads->allowIntertistialAds = false;
  for (int i = 0; i < 5; ++i) ads->IncreaseLevelsPlayedCount();
  EXPECT_FALSE(ads->allowIntertistialAds);
  // 3 levels before and 5 in the loop: giving the allowance does not reset the count in memory.
  EXPECT_EQ(ads->allowAdsCounter, 8);
}

TEST_F(AdsManagerTest, TheCountdownRunsOnScaledTimeAndKeepsItsRemainder) {
  // Only a later session goes on from the stored remainder; the first session would start again at
  // 45.
  store().SetInt("firstLaunch", 1);
  store().SetFloat("allowAdsInTimer", 0.5f);
  AdsManager* ads = Create();
  // A later session continues the stored remainder.
  EXPECT_NEAR(ads->allowAdsInTimer, 0.5f - 1.0f / 60, 1e-4);
  // With the time scale at 0 these 60 frames take nothing off the countdown, although they would
  // otherwise be enough to end it.
  engine->time().timeScale(0);
  Step(60);
  EXPECT_FALSE(ads->allowIntertistialAds);
  engine->time().timeScale(1);
  // 0.5 seconds are 30 frames, and Create used one. About 29 more reach zero, and the others leave
  // room for rounding.
  Step(40);
  EXPECT_TRUE(ads->allowIntertistialAds);
  // Copied because the manager is destroyed before the stored value is compared.
  const float remainder = ads->allowAdsInTimer;
  EXPECT_LT(remainder, 0);
  Step(30);
  EXPECT_FLOAT_EQ(ads->allowAdsInTimer, remainder);  // stopped while allowed

  // The manager saves its countdown and flag as it is destroyed; the frame after it lets that
  // finish. The flag is saved as 0 because an ad is allowed at this point.
  engine->scene().Destroy(ads->gameObject());
  Step();
  EXPECT_FLOAT_EQ(store().GetFloat("allowAdsInTimer"), remainder);
  EXPECT_EQ(store().GetInt("allowIntertistialAds"), 0);
  EXPECT_TRUE(Logged(" I saved info for timer"));
}

TEST_F(AdsManagerTest, TheFirstSessionRestartsEachSceneAt45Seconds) {
  // A remainder of 3 would show up as 3 - 1/60 if the first session used it.
  store().SetFloat("allowAdsInTimer", 3);
  AdsManager* ads = Create();
  EXPECT_NEAR(ads->allowAdsInTimer, 45 - 1.0f / 60, 1e-4);
}

TEST_F(AdsManagerTest, APaidVideoResetsThePacingAndIsReportedWithConsent) {
  // The count of 2 here and the 7 seconds below differ from the values after a reset, so the
  // checks for 0 and the full setting cannot pass by chance.
  store().SetInt("allowAdsCounter", 2);
  AdsManager* ads = Create(/*consented=*/true);
  ads->allowAdsInTimer = 7;
  ads->ShowDoubleProgress();
  EXPECT_TRUE(Logged("prikazujem doubleProgress reward #ads"));
  EXPECT_EQ(store().GetString("rewardVideoType"), "doubleProgress");
  ASSERT_TRUE(network().showing());
  // FinishAd ticks the network alone and runs no scene frame, so the countdown still stands at its
  // full setting when it is compared.
  FinishAd();
  EXPECT_FALSE(network().showing());
  EXPECT_TRUE(Logged("#ads dobijen nazad je doubleProgress"));
  EXPECT_TRUE(Logged("#ad double progress rewarded"));
  EXPECT_EQ(store().GetInt("allowAdsCounter"), 0);
  EXPECT_FLOAT_EQ(ads->allowAdsInTimer, ads->allowAdsSettingTimer);
  EXPECT_EQ(store().GetInt("firstRwardWatdhed"), 1);
  EXPECT_EQ(DesignEvents(), (std::vector<std::string>{"Rewarded:FirstWatched:doubleProgress",
                                                      "Rewarded:doubleProgress:Watched"}));
  EXPECT_EQ(Count("ads", "outcome"), 1);

  // The second video is no longer the first.
  eng::EventLog::Get().Clear();
  ads->ShowBonusChest();
  FinishAd();
  EXPECT_EQ(DesignEvents(), (std::vector<std::string>{"Rewarded:bonusChest:Watched"}));
}

TEST_F(AdsManagerTest, WithoutAnalyticsConsentNoDesignEventIsSent) {
  AdsManager* ads = Create(/*consented=*/false);
  ads->ShowRewardVideoForPipa();
  FinishAd();
  EXPECT_TRUE(Logged("#ads give pipa bonus"));
  EXPECT_TRUE(DesignEvents().empty());
  EXPECT_EQ(store().GetInt("firstRwardWatdhed"), 1);  // stored whatever the consent
}

TEST_F(AdsManagerTest, ShopPanelsTwoToFourRequestNoVideo) {
  AdsManager* ads = Create();
  // These calls only set the purpose in memory and log the click. Neither the store nor the
  // network hears of them, which the two checks after the loop show.
  for (auto [show, purpose] : {std::pair{&AdsManager::ShowRewardVideoShopPanel2, "pannel2Reward"},
                               {&AdsManager::ShowRewardVideoShopPanel3, "pannel3Reward"},
                               {&AdsManager::ShowRewardVideoShopPanel4, "pannel4Reward"}}) {
    (ads->*show)();
    EXPECT_EQ(ads->rewardVideoType, purpose);
  }
  EXPECT_EQ(Count("ads", "request", "rewarded"), 0);
  EXPECT_FALSE(store().HasKey("rewardVideoType"));
  EXPECT_TRUE(Logged("#ads Shop pannel 3 clicked"));

  // Panel 1 asks even when the network has no video.
  eng::AdNetwork::Settings none;
  none.rewardedAvailable = false;
  network().Configure(none);
  ads->ShowRewardVideoShopPanel1();
  // The loop above made no request, so the single one counted here is from panel 1.
  EXPECT_EQ(Count("ads", "request", "rewarded"), 1);
  EXPECT_EQ(store().GetString("rewardVideoType"), "pannel1Reward");
}

TEST_F(AdsManagerTest, ACallbackAfterASceneLoadPaysTheStoredPurpose) {
  store().SetString("rewardVideoType", "panReward");
  AdsManager* ads = Create();
  ads->rewardVideoType = "5xReward";  // memory says otherwise; the store wins
  // Raised by hand because this scene has shown no video: the event arrives as it would for a
  // video requested before the scene was loaded.
  network().RewardedVideoAdRewardedEvent.Invoke("panReward");
  EXPECT_TRUE(Logged("#ads dobijen nazad je panReward"));
  EXPECT_TRUE(Logged("#ads give pan bonus"));
  EXPECT_FALSE(Logged("#ads give 5x bonus"));
  // The close handler takes its purpose from the store as well, so it also names panReward and not
  // 5xReward.
  network().RewardedVideoAdClosedEvent.Invoke();
  EXPECT_TRUE(Logged("#ads closed dobijen nazad je panReward"));
  EXPECT_FALSE(Logged("#ads closed give 5x bonus"));
}

TEST_F(AdsManagerTest, AFailedFiveFoldVideoStillPaysAndResetsThePacing) {
  eng::AdNetwork::Settings failing;
  failing.rewardedOutcome = eng::AdNetwork::Outcome::Failed;
  network().Configure(failing);
  store().SetString("rewardVideoType", "pipaReward");  // a show failure reads memory, not the store
  AdsManager* ads = Create();
  ads->allowAdsInTimer = 3;
  // The failure comes back within this call, so no FinishAd is needed. It logs the 5x bonus with
  // its own ending and puts the countdown back from 3 to the full setting.
  ads->ShowRewardVideoAd5x();
  EXPECT_TRUE(Logged("#ads give 5x bonus FAILD"));
  EXPECT_FALSE(Logged("#ads give pipa bonus FAILD"));
  EXPECT_FLOAT_EQ(ads->allowAdsInTimer, ads->allowAdsSettingTimer);
  EXPECT_FALSE(network().showing());
}

TEST_F(AdsManagerTest, AClosedVideoWithoutRewardPaysNothing) {
  eng::AdNetwork::Settings closing;
  closing.rewardedOutcome = eng::AdNetwork::Outcome::Closed;
  network().Configure(closing);
  AdsManager* ads = Create();
  ads->ShowRewardVideoAd5x();
  FinishAd();
  EXPECT_TRUE(Logged("#ads closed give 5x bonus"));
  EXPECT_FALSE(Logged("#ads give 5x bonus"));
  // Without a reward the first-watched mark stays unset, so a later paid video would still count
  // as the first.
  EXPECT_FALSE(store().HasKey("firstRwardWatdhed"));
}

TEST_F(AdsManagerTest, TheBannerNeedsConsent) {
  Create(/*consented=*/false);
  EXPECT_FALSE(network().bannerShown());
  // The network outlasts the engine, so a new engine alone would carry its state into the second
  // half.
  eng::ServiceSet::Get().Reset();
  engine = std::make_unique<eng::Engine>();
  OpenStore();
  Create(/*consented=*/true);
  EXPECT_TRUE(network().bannerShown());
}

}  // namespace
