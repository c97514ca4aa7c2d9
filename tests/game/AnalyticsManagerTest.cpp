// The analytics reports under consent, the play time, the session
// boundaries and the remote configuration handed to the ad pacing.
#include "services/AnalyticsManager.h"

#include <algorithm>

#include "GameFixture.h"
#include "game/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/services/EventLog.h"
#include "platform/services/Services.h"
#include "services/AdsManager.h"

namespace {

// The tests call the analytics manager's reporting methods and compare what reaches the event log,
// the store and the ads manager. The analytics manager finds the ads manager through GameManager's
// static instance, so Create must set that instance before the first frame. Consent is also fixed
// by then, because start-up decides on it whether the analytics service is initialised. Tests that
// look only at their own reports clear the event log after Create, since start-up writes to it
// too.
class AnalyticsManagerTest : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    eng::EventLog::Get().Clear();
  }
  void TearDown() override {
    // The static instance points into this test's scene and would dangle in the next test, so it
    // goes first.
    GameManager::_Ins(nullptr);
    GameFixture::TearDown();
  }
  // The consent record, an ads manager reached through a (dormant) game
  // manager, and the analytics manager; one frame runs their start-up.
  AnalyticsManager* Create(bool consented) {
    auto gdpr = std::make_unique<eng::GameObject>("GDPRManager");
    consent = gdpr->AddComponent<eng::ConsentRecord>();
    engine->scene().Add(std::move(gdpr));
    // Set after the record is in the scene, because its creation loads a state of its own that
    // would replace these values.
    consent->accepted = consent->analyticsOn = consented;

    auto a = std::make_unique<eng::GameObject>("AdsManager");
    ads = a->AddComponent<AdsManager>();
    engine->scene().Add(std::move(a));
    auto g = std::make_unique<eng::GameObject>("GameManager");
    g->SetActive(false);  // only its references are needed
    gm = g->AddComponent<GameManager>();
    gm->_adsManager = ads;
    engine->scene().Add(std::move(g));
    GameManager::_Ins(gm);

    auto m = std::make_unique<eng::GameObject>("Analytics");
    auto* analytics = m->AddComponent<AnalyticsManager>();
    engine->scene().Add(std::move(m));
    Step();
    return analytics;
  }
  // Gives the name of an event, or its event type if it has no name, in logged order. An empty
  // event argument takes in everything the service logged.
  std::vector<std::string> Sent(const std::string& service, const std::string& event = "") const {
    std::vector<std::string> out;
    for (const auto& j : eng::EventLog::Get().lines())
      if (j.value("service", "") == service && (event.empty() || j.value("event", "") == event))
        out.push_back(j.value("name", j.value("event", "")));
    return out;
  }
  bool Logged(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  eng::ConsentRecord* consent = nullptr;
  AdsManager* ads = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(AnalyticsManagerTest, WithoutConsentALevelStillCountsForAdsAndTheRatePrompt) {
  AnalyticsManager* a = Create(false);
  EXPECT_TRUE(Logged("ga was not yet approved"));
  eng::EventLog::Get().Clear();
  a->Track_Analytic_Level_Started();
  a->Track_Analytic_LeveledUp();
  a->EnemyHit();
  a->ButtonClickSubmit("Play");
  EXPECT_TRUE(Sent("analytics").empty());
  EXPECT_TRUE(Sent("appEvents", "appEvent").empty());
  // The calls above together count one level for the ads and one for the rate prompt, though no
  // analytics report leaves.
  EXPECT_EQ(ads->levelsPlayedInSession, 1);
  EXPECT_EQ(eng::ServiceSet::Get().ratePrompt->counter, 1);
  EXPECT_EQ(a->hitCount, 0);  // not counted before consent
  EXPECT_FALSE(store().HasKey("FirstButtonClicked"));
}

TEST_F(AnalyticsManagerTest, WithConsentEachReportHasItsName) {
  // Both numbers return in the names: world 1 and level 4 give "Progression:Levels:1:4:Started",
  // while an obstacle hit carries only the level.
  store().SetInt("Level", 4);
  store().SetInt("WorldCount", 1);
  AnalyticsManager* a = Create(true);
  eng::EventLog::Get().Clear();
  a->Track_Analytic_Level_Started();
  a->Track_Analytic_LeveledUp();
  a->EnemyHit();
  a->EnemyHit();
  a->RewardRVOffered("PipaReward", "pipaReward");
  a->RewardVideoOffered("5xReward");
  a->UnlockPipa("Pen3");
  a->UnlockPan("Pan2");
  // The same button twice: the first click stores FirstButtonClicked, and that key turns the
  // second report into ButtonClickedAgain.
  a->ButtonClickSubmit("Play");
  a->ButtonClickSubmit("Play");
  a->Track_Unlocks("Oven", 2);
  a->Track_Analytic_Skin_Bougth("Pen3");
  a->Track_Analytic_Watched_Advertising("rv");
  // The 13 calls give 13 design events in call order, so a report that is dropped, doubled or
  // moved breaks the comparison.
  EXPECT_EQ(
      Sent("analytics", "design"),
      (std::vector<std::string>{"Progression:Levels:1:4:Started", "Progression:Levels:1:4:Completed",
                                "Progression:Levels:4:ObstacleHit", "Progression:Levels:4:ObstacleHit",
                                "Rewarded:PipaReward:pipaReward:Displayed", "Rewarded:5xReward:Displayed",
                                "Skins:Pipas:Pen3:Unlocked", "Skins:Pans:Pan2:Unlocked",
                                "FirstButtonClicked:Play", "ButtonClickedAgain:Play", "game:upgraded:Oven:2",
                                "game:skin:bought:Pen3", "game:ads:watched:rv"}));
  EXPECT_EQ(a->hitCount, 2);
  EXPECT_EQ(store().GetInt("FirstButtonClicked"), 1);
  EXPECT_TRUE(Logged("RV OFFERED Rewarded:PipaReward:pipaReward:Displayed"));
  EXPECT_EQ(Sent("appEvents", "appEvent"),
            (std::vector<std::string>{"levelStart", "fb_mobile_level_achieved", "fb_mobile_content_view",
                                      "fb_mobile_level_achieved", "fb_mobile_content_view",
                                      "fb_mobile_spent_credits", "fb_mobile_content_view"}));
}

TEST_F(AnalyticsManagerTest, StartUpConnectsTheServicesInOrder) {
  Create(true);
  std::vector<std::string> order;
  for (const auto& j : eng::EventLog::Get().lines()) {
    const std::string s = j.value("service", ""), e = j.value("event", "");
    // Other services log in between and are left out. An event without a kind keeps the joining
    // space at its end, which is why the expected strings end in one.
    if (s == "attribution" || s == "ads") order.push_back(s + " " + e + " " + j.value("kind", ""));
  }
  // After the ads manager's own start: attribution, the network, then the banner.
  const auto from = std::find(order.begin(), order.end(), "attribution connect ");
  ASSERT_NE(from, order.end());
  EXPECT_EQ(std::vector<std::string>(from, order.end()),
            (std::vector<std::string>{"attribution connect ", "ads init ", "ads adaptersDebug ",
                                      "ads validateIntegration ", "ads request banner"}));
}

TEST_F(AnalyticsManagerTest, PlayTimeAndSessionBoundaries) {
  store().SetFloat("GameplayTime", 100);
  store().SetInt("levelsPlayedInSession", 3);
  store().SetInt("firstIntertistialOfSession", 2);
  AnalyticsManager* a = Create(false);
  // Create has already run one frame, so 59 more make 60, which is one second on top of the stored
  // 100.
  Step(59);
  EXPECT_NEAR(a->GameplayTime, 101, 1e-3);
  a->OnApplicationFocus(true);  // gaining focus starts a new session, the first one goes on
  EXPECT_EQ(store().GetInt("levelsPlayedInSession"), 0);
  EXPECT_EQ(store().GetInt("firstIntertistialOfSession"), 0);
  // Gaining focus clears the session counts but leaves the first launch open; the pause below is
  // what stores it as over.
  EXPECT_FALSE(store().HasKey("firstLaunch"));
  a->OnApplicationPause(true);
  EXPECT_EQ(store().GetInt("firstLaunch"), 1);
  EXPECT_NEAR(store().GetFloat("GameplayTime"), 101, 1e-3);
  // A value unlike the stored 101, so that the reload on resuming can be seen.
  a->GameplayTime = 5;
  a->OnApplicationPause(false);  // resumed: the stored time wins
  EXPECT_NEAR(a->GameplayTime, 101, 1e-3);
  // The closing frame still adds its time before the manager saves, so the stored total ends above
  // 101.
  engine->scene().Destroy(a->gameObject());
  Step();
  EXPECT_GT(store().GetFloat("GameplayTime"), 101);
}

TEST_F(AnalyticsManagerTest, RemoteValuesReachTheAdPacingUntilOneIsNotANumber) {
  auto& remote = eng::ServiceSet::Get().analytics->remoteValues;
  // The third value cannot be read as a number. The two before it are applied; intLvlDL keeps 3,
  // and intScndDL keeps 50 although its 99 is valid.
  remote = {{"fstIntLvlDL", "4"}, {"fstIntScndDL", "12.5"}, {"intLvlDL", "x7"}, {"intScndDL", "99"}};
  Create(true);
  Step();  // the remote values arrive one frame after initialisation
  EXPECT_EQ(ads->fstIntLvlDL, 4);
  EXPECT_FLOAT_EQ(ads->fstIntScndDL, 12.5f);
  EXPECT_EQ(ads->intLvlDL, 3);  // the bad value ends the update here
  EXPECT_FLOAT_EQ(ads->intScndDL, 50);

  // This replaces the first set entirely. Names that are now missing fall back to their defaults,
  // so fstIntLvlDL returns from 4 to 1 in the log below.
  remote = {{"fstIntScndDS", "40"}, {"fstIntLvlDS", "6"}};
  lines.clear();
  eng::ServiceSet::Get().analytics->OnRemoteConfigUpdated.Invoke();
  EXPECT_EQ(ads->fstIntLvlDS, 6);
  std::vector<std::string> logged;
  // Keeps only lines that begin with the prefix. It is 36 characters long, so the cut leaves just
  // "name = value".
  for (const auto& l : lines)
    if (l.rfind("GAREMOTE event retrived config data ", 0) == 0) logged.push_back(l.substr(36));
  EXPECT_EQ(logged, (std::vector<std::string>{"fstIntLvlDL = 1", "fstIntScndDL = 45", "intLvlDL = 3",
                                              "intScndDL = 50", "fstIntScndDS = 40", "fstIntLvlDS = 6",
                                              "intLvlDS = 1", "intScndDS = 30"}));
}

TEST_F(AnalyticsManagerTest, RetrievingBeforeTheValuesArriveDoesNothing) {
  eng::ServiceSet::Get().analytics->remoteValues = {{"fstIntLvlDL", "9"}};
  // The values are there, but the service was never started, so the call below logs that it is not
  // ready and leaves the default of 1.
  AnalyticsManager* a = Create(false);  // not initialised without consent
  a->RetriveRemoteConfig();
  EXPECT_TRUE(Logged("GA retrived config data not ready"));
  EXPECT_EQ(ads->fstIntLvlDL, 1);
}

}  // namespace
