// The prize wheel: the prize under the top, the amounts on the icons, a whole
// spin, and the daily cooldown against the world clock.
#include "collections/SpinWheel.h"
#include "collections/SpinWheelScreen.h"

#include <httplib.h>

#include <thread>

#include "GameFixture.h"
#include "platform/core/Scene.h"
#include "platform/device/WebGet.h"
#include "platform/services/Services.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using eng::DateTime;
using ZolvoSauce::SpinWheel;
using ZolvoSauce::SpinWheelCooldown;
using ZolvoSauce::SpinWheelReward;
using ZolvoSauce::TimeManager;

class SpinWheelTest : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The current time is a static that outlives a test. MinValue stands for "no time fetched
    // yet", so it is restored on both sides of every test.
    TimeManager::CurrentDateTime = DateTime::MinValue();
  }
  void TearDown() override {
    TimeManager::CurrentDateTime = DateTime::MinValue();
    GameFixture::TearDown();
  }
  // An icon with an amount text.
  eng::TemplateRef Icon() {
    // The lambda builds a fresh icon each time the template is used, so the segments don't share
    // objects. The label starts empty, which lets a test tell an amount that was never written
    // from one that was.
    return game_test::MakeTemplate("Icon", [] {
      auto g = std::make_unique<eng::GameObject>("Icon");
      g->AddComponent<eng::RectTransform>();
      auto label = std::make_unique<eng::GameObject>("Amount");
      label->AddComponent<eng::Text>()->text = "";
      g->AddChild(std::move(label));
      return g;
    });
  }
  SpinWheel* Wheel(int segments) {
    auto g = std::make_unique<eng::GameObject>("Wheel");
    g->AddComponent<eng::RectTransform>();
    SpinWheel* w = g->AddComponent<SpinWheel>();
    // Segment 0 is the pen and the others are stars. The amounts grow with the index.
    for (int i = 0; i < segments; ++i) w->rewards.push_back({i == 0 ? "Pen" : "Stars", 1, 1 + i, 0, Icon()});
    engine->scene().Add(std::move(g));
    return w;
  }
};

TEST_F(SpinWheelTest, ThePrizeIsTheSegmentNearestTheTop) {
  SpinWheel* w = Wheel(8);
  // Eight segments take 45 degrees each and are centred on their angle, so segment 0 reaches from
  // 337.5 over 0 to just below 22.5. A border belongs to the higher segment: 22.5 is already 1. At
  // 180, (180 + 22.5) / 45 = 4.5 gives prize 4, and at 337.5 the sum reaches 360 and wraps to 0.
  for (auto [angle, prize] : {std::pair{337.5f, 0},
                              {0.0f, 0},
                              {22.4f, 0},
                              {22.5f, 1},
                              {67.4f, 1},
                              {67.5f, 2},
                              {180.0f, 4},
                              {337.4f, 7},
                              {359.9f, 0}})
    EXPECT_EQ(w->PrizeIndex(angle), prize) << angle;
}

TEST_F(SpinWheelTest, IconsGoRoundTheWheelAndShowAmountsAboveOne) {
  SpinWheel* w = Wheel(4);
  w->rewards[1].amountMin = w->rewards[1].amountMax = 1;
  // The expected text "2" relies on the upper bound never being drawn: from 2 up to but not
  // including 3 leaves one possible amount.
  w->rewards[2].amountMin = 2;
  w->rewards[2].amountMax = 3;
  w->StartSpinWheel();
  Step();
  ASSERT_EQ(w->gameObject()->children().size(), 4u);
  auto amount = [&](int i) {
    return w->gameObject()
        ->children()[static_cast<size_t>(i)]
        ->FindChild("Amount")
        ->GetComponent<eng::Text>()
        ->text;
  };
  EXPECT_EQ(amount(1), "");
  EXPECT_EQ(amount(2), "2");
  // Four segments lie 90 degrees apart and go clockwise from the top, so index 1 points right.
  const eng::vec2 right =
      w->gameObject()->children()[1]->GetComponent<eng::RectTransform>()->anchoredPosition();
  EXPECT_NEAR(right.x, 50, 1e-3);  // the second of four sits at three o'clock
  EXPECT_NEAR(right.y, 0, 1e-3);
  // Preparing again replaces the icons.
  w->StartSpinWheel();
  // The frame between the call and the count lets the old icons go, so four are expected and not
  // eight.
  Step();
  EXPECT_EQ(w->gameObject()->children().size(), 4u);
}

TEST_F(SpinWheelTest, ASpinStopsAndPaysTheTopPrizeTwoSecondsLater) {
  SpinWheel* w = Wheel(8);
  w->StartSpinWheel();
  std::vector<std::string> prizes;
  static int key;
  w->OnSpinFinished.Add(&key,
                        [&](SpinWheelReward r) { prizes.push_back(r.name + std::to_string(r.amount)); });
  w->Spin();
  EXPECT_TRUE(w->spinning());
  // The time is stored when the spin starts, so leaving during the spin still uses up the turn.
  // The parsed value is thrown away; the temporary lives to the end of the statement, long enough
  // for Parse to write into it.
  EXPECT_TRUE(DateTime::Parse(store().GetString("lastSpinWheel"), *std::make_unique<DateTime>()));
  w->Spin();  // ignored while turning
  int f = 0;
  // At 60 frames a second the limit is ten seconds.
  for (; f < 600 && w->spinning(); ++f) Step();
  EXPECT_FALSE(w->spinning());
  EXPECT_GT(f, 60);  // at least the full-speed half second and the slowing
  // Read after the wheel has stopped, because the angle keeps changing until then.
  const int expected = w->PrizeIndex(w->angle());
  // The two-second delay is bracketed: 110 frames are 1.83 s and must pay nothing, and 15 more
  // make 2.08 s, by which time exactly one prize has come.
  Step(110);
  EXPECT_TRUE(prizes.empty());
  Step(15);
  ASSERT_EQ(prizes.size(), 1u);
  EXPECT_EQ(prizes[0], w->rewards[static_cast<size_t>(expected)].name +
                           std::to_string(w->rewards[static_cast<size_t>(expected)].amount));
}

// The screen can be left before a spin, not during one; the spin takes the
// day's turn, so the menu button goes with it.
TEST_F(SpinWheelTest, TheScreenStaysUpWhileTheWheelTurns) {
  SpinWheel* w = Wheel(8);
  w->StartSpinWheel();
  // The menu button stands outside the screen's object, so it can be seen while the screen is
  // closed. The spin and close buttons are children of the screen.
  eng::GameObject* menu = engine->scene().Add(std::make_unique<eng::GameObject>("Menu"));
  auto g = std::make_unique<eng::GameObject>("Screen");
  // Inactive until Open, so the four references below are in place before the screen first becomes
  // active.
  g->SetActive(false);
  auto* screen = g->AddComponent<ZolvoSauce::SpinWheelScreen>();
  eng::GameObject* root = engine->scene().Add(std::move(g));
  eng::GameObject* spin = engine->scene().Add(std::make_unique<eng::GameObject>("Spin"), root);
  eng::GameObject* close = engine->scene().Add(std::make_unique<eng::GameObject>("Close"), root);
  screen->wheel = w;
  screen->openButton = menu;
  screen->spinButton = spin;
  screen->closeButton = close;

  screen->Open();
  EXPECT_TRUE(root->activeSelf());
  EXPECT_TRUE(spin->activeSelf());
  EXPECT_TRUE(close->activeSelf());
  w->Spin();
  // The test tells the screen about the spin itself, after starting the wheel, since no button is
  // wired up here.
  screen->Spun();
  EXPECT_FALSE(menu->activeSelf());
  EXPECT_FALSE(spin->activeSelf());
  EXPECT_FALSE(close->activeSelf());
  screen->Close();  // ignored while the wheel turns
  EXPECT_TRUE(root->activeSelf());
  // Waits for the close button rather than for the wheel, because the button returns with the
  // prize, some two seconds after the wheel stops.
  for (int f = 0; f < 600 && !close->activeSelf(); ++f) Step();
  EXPECT_FALSE(w->spinning());
  EXPECT_TRUE(close->activeSelf());  // the prize is in
  screen->Close();
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(SpinWheelTest, ThePeriodRunsFromOne8PmToTheNext) {
  struct Case {
    DateTime lastSpin, now;
    bool offered;
  } cases[] = {
      {{2026, 12, 23, 19, 59, 0}, {2026, 12, 23, 20, 1, 0}, true},
      {{2026, 12, 23, 20, 1, 0}, {2026, 12, 24, 19, 59, 0}, false},
      {{2026, 12, 23, 20, 1, 0}, {2026, 12, 24, 20, 0, 0}, true},
      {{2026, 12, 31, 21, 0, 0}, {2027, 1, 1, 8, 0, 0}, false},
      {DateTime::MinValue(), {2026, 1, 1, 0, 0, 0}, true},
  };
  // A spin is due when the latest 8 pm at or before now lies after the last spin. At 19:59 on the
  // 24th that moment is 20:00 on the 23rd, and a spin at 20:01 on the 23rd is later, so the wheel
  // is not offered. At exactly 20:00 the new period has begun. The fourth case looks back across
  // the year's end.
  for (const Case& c : cases)
    EXPECT_EQ(SpinWheelCooldown::ResetMoment(c.now) > c.lastSpin, c.offered)
        << c.lastSpin.ToText() << " " << c.now.ToText();
}

TEST_F(SpinWheelTest, WorldClockAnswersAreReadFromTheirTimeText) {
  DateTime t;
  EXPECT_TRUE(TimeManager::ParseAnswer(eng::LocalWorldClockAnswer(), t));
  EXPECT_GT(t.year, 2000);
  // Two kinds of bad answer: a text that is not JSON at all, and proper JSON whose time text
  // cannot be read. Both must return false.
  EXPECT_FALSE(TimeManager::ParseAnswer("<html>502 Bad Gateway</html>", t));
  EXPECT_FALSE(TimeManager::ParseAnswer(R"({"currentDateTime":"soon","utcOffset":"0"})", t));
}

TEST_F(SpinWheelTest, TheCooldownOffersTheWheelByTheServedTime) {
  httplib::Server server;
  std::string answer = R"({"$id":"1","currentDateTime":"2026-12-24T15:30-05:00","utcOffset":"-05:00:00"})";
  server.Get("/api/json/est/now", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(answer, "application/json");
  });
  // The port has to be known before the address below is put together, so binding happens here and
  // the blocking listen loop runs on its own thread.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  eng::ServiceSet::Get().config.worldClockUrl = "http://127.0.0.1:" + std::to_string(port);

  // The last spin is written month first. A text that is no date leaves the wheel hidden, while a
  // missing one counts as never spun and offers it.
  struct Case {
    const char* lastSpin;  // empty: never spun
    bool offered;
  } cases[] = {
      {"", true}, {"01/01/2020 10:00:00", true}, {"12/31/2099 10:00:00", false}, {"not a date", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastSpin);
    // Each case gets a new engine and store, so no button or cooldown from the case before is
    // still running.
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    if (*c.lastSpin) store().SetString("lastSpinWheel", c.lastSpin);
    auto b = std::make_unique<eng::GameObject>("WheelButton");
    b->SetActive(false);
    eng::GameObject* button = engine->scene().Add(std::move(b));
    auto g = std::make_unique<eng::GameObject>("Cooldown");
    g->AddComponent<SpinWheelCooldown>()->showSpinWheelBtn = button;
    engine->scene().Add(std::move(g));
    // The answer arrives in real time over a socket while Step advances game time, so each frame
    // also sleeps a little. A case that is not offered uses all 300 frames, which gives a wrong
    // offer time to appear.
    for (int f = 0; f < 300 && !button->activeSelf(); ++f) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(button->activeSelf(), c.offered);
  }
  // The clock must hold the served moment itself, not the time of the machine running the test.
  DateTime served;
  ASSERT_TRUE(DateTime::ParseIso("2026-12-24T15:30-05:00", served));
  EXPECT_EQ(TimeManager::CurrentDateTime, served);
  // The listen loop has to be stopped first; join would otherwise wait for it without end.
  server.stop();
  serving.join();
}

TEST_F(SpinWheelTest, WithoutAnyTimeFetchedTheWheelIsNotOffered) {
  eng::ServiceSet::Get().config.worldClockUrl = "http://127.0.0.1:1";  // nobody listens
  auto b = std::make_unique<eng::GameObject>("WheelButton");
  b->SetActive(false);
  eng::GameObject* button = engine->scene().Add(std::move(b));
  auto g = std::make_unique<eng::GameObject>("Cooldown");
  g->AddComponent<SpinWheelCooldown>()->showSpinWheelBtn = button;
  engine->scene().Add(std::move(g));
  // There is no early exit: the button must stay hidden for the whole wait, during which the
  // request has time to fail.
  for (int f = 0; f < 200; ++f) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(button->activeSelf());
  // A failed request leaves the time at MinValue, and an unknown time must not be taken for a new
  // day.
  EXPECT_EQ(TimeManager::CurrentDateTime, DateTime::MinValue());
}

}  // namespace
