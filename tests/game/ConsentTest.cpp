// The consent screen's paths, what each button stores in consent.json, and
// the banner and analytics that follow.
#include "services/Consent.h"

#include <filesystem>
#include <fstream>

#include "GameFixture.h"
#include "game/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/device/WebPage.h"
#include "platform/services/EventLog.h"
#include "platform/services/Services.h"
#include "platform/ui/Selectable.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"

namespace {

// Drives the consent screen through its click handlers and reads the results from three places:
// which panels are active, the JSON file in the test's directory, and the shared event log. Create
// builds the record, the managers, the panels and the toggles, links them to a Consent component
// and runs a frame. A test that needs a stored record must therefore write the file before calling
// Create. The web address test at the end stands apart and needs only the log.
class ConsentTest : public game_test::GameFixture {
 protected:
  // The log is reached through a global accessor, so entries from an earlier test would otherwise
  // be counted here. The record's path is set before any ConsentRecord is created.
  void SetUp() override {
    GameFixture::SetUp();
    eng::EventLog::Get().Clear();
    eng::ConsentRecord::SetPath((dir / "consent.json").string());
    eng::SetWebPagesHeadless(true);
  }
  // The registered GameManager and the record path are static state that would outlast this test,
  // so both are reset before the base fixture tears down.
  void TearDown() override {
    GameManager::_Ins(nullptr);
    eng::ConsentRecord::SetPath("");
    GameFixture::TearDown();
  }
  eng::GameObject* Add(const char* name, eng::GameObject* parent = nullptr) {
    return engine->scene().Add(std::make_unique<eng::GameObject>(name), parent);
  }
  // Needs canvas, so Create may call it only after the canvas exists. The starting value is set
  // without notifying listeners, so it does not count as a player's choice.
  eng::GameObject* AddToggle(const char* name, ConsentToggle::Flag flag, bool on) {
    eng::GameObject* g = Add(name, canvas);
    g->AddComponent<eng::Toggle>()->SetIsOnWithoutNotify(on);
    g->AddComponent<ConsentToggle>()->flag = flag;
    return g;
  }
  // The screen with its panels, the record, and the managers it calls.
  void Create(bool personalised = true, bool analytics = true) {
    eng::GameObject* gdpr = Add("GDPRManager");
    record = gdpr->AddComponent<eng::ConsentRecord>();
    auto* a = Add("AdsManager");
    ads = a->AddComponent<AdsManager>();
    auto* am = Add("Analytics");
    analyticsManager = am->AddComponent<AnalyticsManager>();
    auto g = std::make_unique<eng::GameObject>("GameManager");
    // The object stays inactive throughout: the tests need only its links to the two managers, and
    // it is registered by hand below.
    g->SetActive(false);
    gm = g->AddComponent<GameManager>();
    gm->_adsManager = ads;
    gm->_analyticsManager = analyticsManager;
    engine->scene().Add(std::move(g));
    GameManager::_Ins(gm);

    canvas = Add("GDPR");
    // Each name is paired with the address of a member, so the loop fills the four panel pointers.
    // All panels start hidden, so one that shows later was opened by the code under test.
    for (auto [name, into] :
         {std::pair{"First", &first}, {"Second", &second}, {"Third", &third}, {"Fourth", &fourth}}) {
      *into = Add(name, canvas);
      (*into)->SetActive(false);
    }
    settings = Add("Settings");
    settings->SetActive(false);
    eng::GameObject* age = AddToggle("Age", ConsentToggle::Flag::Age, true);
    eng::GameObject* pers = AddToggle("Personalised", ConsentToggle::Flag::PersonalisedAds, personalised);
    eng::GameObject* anal = AddToggle("Analytics", ConsentToggle::Flag::Analytics, analytics);
    auto* c = Add("Consent")->AddComponent<Consent>();
    c->persistantData = gdpr;
    c->firstWindow = first;
    c->secondWindow = second;
    c->thirdWindow = third;
    c->fourthWindow = fourth;
    c->settings = settings;
    c->gdprCanvas = canvas;
    c->toggleAge = age;
    c->togglePersonalisedAds = pers;
    c->toggleAnalytics = anal;
    consent = c;
    // Tests look at the panels straight after Create, so a frame runs once every link is set.
    Step();
  }
  nlohmann::json Saved() const {
    std::ifstream in(dir / "consent.json");
    // A missing file gives a null value, and malformed text gives a discarded value instead of an
    // exception; neither equals the objects the tests expect.
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  }
  int BannerRequests() const {
    int n = 0;
    // The defaults passed to value let log lines without these keys be skipped instead of
    // throwing.
    for (const auto& j : eng::EventLog::Get().lines())
      if (j.value("service", "") == "ads" && j.value("event", "") == "request" &&
          j.value("kind", "") == "banner")
        ++n;
    return n;
  }
  // Keeps the log's order, so the last element is the newest design event.
  std::vector<std::string> Design() const {
    std::vector<std::string> out;
    for (const auto& j : eng::EventLog::Get().lines())
      if (j.value("service", "") == "analytics" && j.value("event", "") == "design")
        out.push_back(j.value("name", ""));
    return out;
  }

  Consent* consent = nullptr;
  eng::ConsentRecord* record = nullptr;
  AdsManager* ads = nullptr;
  AnalyticsManager* analyticsManager = nullptr;
  GameManager* gm = nullptr;
  eng::GameObject *canvas = nullptr, *first = nullptr, *second = nullptr, *third = nullptr, *fourth = nullptr,
                  *settings = nullptr;
};

TEST_F(ConsentTest, PlayWithAnalyticsOnAcceptsAndLoadsTheBanner) {
  // The two flags differ, so a record that swapped them would not match.
  Create(/*personalised=*/false, /*analytics=*/true);
  EXPECT_TRUE(first->activeSelf());
  // Cleared after Create, so the single banner request counted below comes from the click.
  eng::EventLog::Get().Clear();
  consent->ClickedPlay();
  // Compares the whole object: an extra or missing key fails as well as a wrong value.
  EXPECT_EQ(Saved(), (nlohmann::json{{"accepted", true}, {"personalisedAds", false}, {"analyticsOn", true}}));
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_TRUE(settings->activeSelf());
  EXPECT_EQ(BannerRequests(), 1);
  EXPECT_TRUE(eng::ServiceSet::Get().analytics->initialized());
}

TEST_F(ConsentTest, PlayWithAnalyticsOffShowsTheFourthPanelAndStoresNothing) {
  Create(/*personalised=*/true, /*analytics=*/false);
  eng::EventLog::Get().Clear();
  consent->ClickedPlay();
  EXPECT_FALSE(std::filesystem::exists(dir / "consent.json"));
  EXPECT_TRUE(canvas->activeSelf());
  EXPECT_TRUE(fourth->activeSelf());
  EXPECT_EQ(BannerRequests(), 1);  // loaded all the same
  EXPECT_FALSE(eng::ServiceSet::Get().analytics->initialized());

  // Only this second click writes the record and closes the screen.
  consent->ClickIUnderstand();
  EXPECT_EQ(Saved(), (nlohmann::json{{"accepted", true}, {"personalisedAds", true}, {"analyticsOn", false}}));
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_TRUE(settings->activeSelf());
  EXPECT_FALSE(eng::ServiceSet::Get().analytics->initialized());  // the next start decides
}

TEST_F(ConsentTest, PanelsFollowTheirButtons) {
  Create();
  consent->ClickedMoreInfoFirstWindow();
  EXPECT_TRUE(second->activeSelf());
  EXPECT_FALSE(first->activeSelf());
  consent->ClickedBackSecondWindow();
  EXPECT_TRUE(first->activeSelf());
  consent->ClickedMoreInfoFirstWindow();
  consent->ClickedMoreInfoSecondWindow();
  EXPECT_TRUE(third->activeSelf());
  // Nothing has been accepted yet, so saving leads back to the first panel and the canvas is not
  // closed.
  consent->ClickOnSave();
  EXPECT_FALSE(third->activeSelf());
  EXPECT_TRUE(first->activeSelf());  // back where play is
}

TEST_F(ConsentTest, SavingSettingsSendsTheChoiceWithoutConsent) {
  Create(/*personalised=*/true, /*analytics=*/false);
  consent->ClickOnSave();
  // The log has not been cleared since SetUp, so this also requires that Create sends no design
  // event.
  EXPECT_EQ(Design(), std::vector<std::string>{"Player:Chose:Personalised"});
  // Changed on the record while the toggle is left alone, so the event and the file below are
  // expected to follow the record.
  record->personalisedAds = false;
  consent->ClickOnSave();
  EXPECT_EQ(Design().back(), "Player:Chose:NonPersonalised");
  // The default of true makes a missing key fail too.
  EXPECT_FALSE(Saved().value("personalisedAds", true));
}

TEST_F(ConsentTest, AnAcceptedRecordSkipsTheScreen) {
  // The temporary stream closes at the end of this statement, so the file is complete before
  // Create reads it.
  std::ofstream(dir / "consent.json")
      << R"({"accepted": true, "personalisedAds": true, "analyticsOn": false})";
  // Both toggles start opposite to the stored values, so the checks below can tell which side won.
  Create(/*personalised=*/false, /*analytics=*/true);
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(settings->activeSelf());
  // The toggles show the record, not their own defaults.
  EXPECT_TRUE(record->personalisedAds);
  EXPECT_FALSE(record->analyticsOn);
  // The log is not cleared after Create, because the message to the ads service is expected while
  // the screen is being set up.
  bool told = false;
  for (const auto& j : eng::EventLog::Get().lines())
    told = told || (j.value("service", "") == "ads" && j.value("event", "") == "consent" &&
                    j.value("personalised", false));
  EXPECT_TRUE(told);
  // Once consent is accepted, settings reopen the canvas directly on the third panel.
  consent->ClickOnSettings();
  EXPECT_TRUE(canvas->activeSelf());
  EXPECT_TRUE(third->activeSelf());
}

TEST_F(ConsentTest, AnUnreadableRecordIsMovedAsideAndReadsAsNotAccepted) {
  std::ofstream(dir / "consent.json") << "{ not json";
  Create();
  EXPECT_FALSE(record->accepted);
  // The bad file is renamed, not deleted, so its contents remain and the normal path is free for a
  // new record.
  EXPECT_TRUE(std::filesystem::exists(dir / "consent.json.corrupt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "consent.json"));
  EXPECT_FALSE(errors.empty());
  EXPECT_TRUE(first->activeSelf());
}

// Runs without the fixture, so it sets headless mode and clears the log itself.
TEST(WebPageTest, OnlyWebAddressesAreOpened) {
  eng::SetWebPagesHeadless(true);
  eng::EventLog::Get().Clear();
  EXPECT_TRUE(eng::OpenWebPage("https://pancake-painter.example/privacy"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.example/a b", "--help", ""})
    EXPECT_FALSE(eng::OpenWebPage(bad)) << bad;
  // One line for six calls means the refused addresses leave no entry; the assertion also guards
  // the index below.
  ASSERT_EQ(eng::EventLog::Get().lines().size(), 1u);
  EXPECT_EQ(eng::EventLog::Get().lines()[0].value("url", ""), "https://pancake-painter.example/privacy");
}

}  // namespace
