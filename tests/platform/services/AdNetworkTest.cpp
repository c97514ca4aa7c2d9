// The local ad network and the configuration that drives it: what a shown
// ad answers, when it may be closed, and which configurations are refused.
#include "platform/services/AdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/EventLog.h"
#include "platform/services/ServiceConfig.h"

namespace {

// Listens to six events of the network and notes each in `calls`, so a test can compare which
// callbacks came and in what order. The listeners hold `this`, which works because the network is
// a member of the same object and ends with it.
class AdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole process, so entries from earlier tests would otherwise show
    // up among the lines read here.
    eng::EventLog::Get().Clear();
    // Only the address is used, as the listener's identity; the value is never read.
    static int key;
    // Builds a listener for a fixed word. It keeps just the pointer, so the word must outlive it,
    // as a string literal does.
    auto note = [this](const char* what) { return [this, what] { calls.push_back(what); }; };
    net.RewardedVideoAdOpenedEvent.Add(&key, note("opened"));
    net.RewardedVideoAdEndedEvent.Add(&key, note("ended"));
    net.RewardedVideoAdClosedEvent.Add(&key, note("closed"));
    net.RewardedVideoAdRewardedEvent.Add(&key, [this](std::string p) { calls.push_back("rewarded " + p); });
    net.RewardedVideoAdShowFailedEvent.Add(&key, [this](std::string) { calls.push_back("failed"); });
    net.InterstitialAdClosedEvent.Add(&key, note("interstitial closed"));
  }
  // Ads last 2 seconds here, and the tick lengths in the tests are chosen around that number.
  void Configure(eng::AdNetwork::Outcome outcome, bool closeByItself = false) {
    eng::AdNetwork::Settings s;
    s.rewardedOutcome = outcome;
    s.seconds = 2;
    s.closeByItself = closeByItself;
    net.Configure(s);
  }
  eng::AdNetwork net;
  std::vector<std::string> calls;
};

// Closing early still reports "ended"; what sets it apart from a rewarded video is the missing
// reward, which otherwise carries the placement's name. A failed ad never opens, so it reports the
// failure alone.
TEST_F(AdNetworkTest, ARewardedVideoAnswersAsConfigured) {
  using O = eng::AdNetwork::Outcome;
  struct Case {
    O outcome;
    std::vector<std::string> calls;
  } cases[] = {
      {O::Rewarded, {"opened", "ended", "rewarded p", "closed"}},
      {O::Closed, {"opened", "ended", "closed"}},
      {O::Failed, {"failed"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    Configure(c.outcome, /*closeByItself=*/true);
    net.ShowRewardedVideo("p");
    // 1.9 seconds fall short of 2 and 1.9 + 0.2 = 2.1 pass it, so the ad has to add up time across
    // ticks. It then closes without a call to Close.
    net.Tick(1.9f);
    net.Tick(0.2f);
    EXPECT_EQ(calls, c.calls);
    EXPECT_FALSE(net.showing());
  }
}

TEST_F(AdNetworkTest, TheCardClosesOnlyOnceItsTimeIsUp) {
  Configure(eng::AdNetwork::Outcome::Rewarded);
  net.ShowRewardedVideo("p");
  net.ShowRewardedVideo("q");  // one ad at a time
  net.Tick(5);
  ASSERT_TRUE(net.showing());  // waits for the player
  // The second request was dropped: it neither replaced the ad on screen nor changed its
  // placement.
  EXPECT_EQ(net.showing()->placement, "p");
  EXPECT_TRUE(net.Close());
  EXPECT_FALSE(net.Close());  // nothing on screen any more
  EXPECT_EQ(calls.back(), "closed");

  Configure(eng::AdNetwork::Outcome::Rewarded);
  net.ShowRewardedVideo("p");
  // Only 1 of the 2 seconds has passed, so Close must refuse.
  net.Tick(1);
  EXPECT_FALSE(net.Close());
}

TEST_F(AdNetworkTest, InterstitialsNeedALoadAndAreRecorded) {
  Configure(eng::AdNetwork::Outcome::Rewarded, true);
  net.ShowInterstitial();  // nothing loaded
  EXPECT_FALSE(net.showing());
  net.LoadInterstitial();
  EXPECT_TRUE(net.IsInterstitialReady());
  net.ShowInterstitial();
  // Showing uses up the loaded ad, so the next one needs another load.
  EXPECT_FALSE(net.IsInterstitialReady());
  net.Tick(3);
  // The whole list is compared, so the attempt with nothing loaded must have called none of the
  // listeners. It does leave a trace in the event log, checked below.
  EXPECT_EQ(calls, std::vector<std::string>{"interstitial closed"});
  std::vector<std::string> events;
  // Reads with a default, so a line that lacks one of these fields gives an empty text instead of
  // an exception.
  for (const auto& j : eng::EventLog::Get().lines())
    if (j.value("service", "") == "ads") events.push_back(j.value("event", "") + " " + j.value("kind", ""));
  EXPECT_EQ(events, (std::vector<std::string>{"showFailed interstitial", "request interstitial",
                                              "show interstitial", "outcome interstitial"}));
}

TEST(ServiceConfigTest, ReadsTheShippedShapeAndRefusesBadValues) {
  eng::ServiceConfig c;
  std::string error;
  ASSERT_TRUE(eng::ServiceConfig::Parse(
      R"({"adMediationAppKey": "0a1b2c3d", "attributionKey": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
          "privacyPolicyUrl": "https://x.example/p", "ads": {"rewardedAvailable": false, "seconds": 0.5,
          "rewardedOutcome": "failed"}, "remoteConfig": {"intLvlDL": "4", "intScndDS": 12}})",
      c, error))
      << error;
  EXPECT_EQ(c.adMediationAppKey, "0a1b2c3d");
  EXPECT_FALSE(c.ads.rewardedAvailable);
  EXPECT_FLOAT_EQ(c.ads.seconds, 0.5f);
  EXPECT_EQ(c.ads.rewardedOutcome, eng::AdNetwork::Outcome::Failed);
  EXPECT_EQ(c.remoteValues.at("intLvlDL"), "4");
  // Remote values are kept as text whichever way they are written: the number 12 is read back as
  // "12".
  EXPECT_EQ(c.remoteValues.at("intScndDS"), "12");

  struct Case {
    const char* text;
    const char* error;
  } bad[] = {
      {"{", "not valid JSON"},
      {"[]", "/: must be an object"},
      {R"({"adMediationAppKey": "0A1B2C3D"})",
       "/adMediationAppKey: must be 8 lower-case hexadecimal characters"},
      {R"({"adMediationAppKey": "0a1b2c3"})",
       "/adMediationAppKey: must be 8 lower-case hexadecimal characters"},
      {R"({"attributionKey": "short"})", "/attributionKey: must be 32 upper-case letters and digits"},
      {R"({"privacyPolicyUrl": 3})", "/privacyPolicyUrl: must be a string"},
      {R"({"ads": {"seconds": -1}})", "/ads: \"ads.seconds\" must be a number from 0 to 120"},
      {R"({"ads": {"rewardedOutcome": "maybe"}})",
       "/ads: \"ads.rewardedOutcome\" must be \"rewarded\", \"closed\" or \"failed\""},
      {R"({"ads": {"rewardedAvailable": 1}})", "/ads: \"ads.rewardedAvailable\" must be true or false"},
      {R"({"remoteConfig": {"a": []}})", "/remoteConfig/a: must be a string or a number"},
  };
  for (const Case& b : bad) {
    // A refused configuration must leave the target as it was, so a marker is put in first and
    // looked for afterwards. Errors begin with the path of the bad value inside the JSON, with a
    // bare "/" for the root.
    eng::ServiceConfig untouched;
    untouched.adMediationAppKey = "keep";
    EXPECT_FALSE(eng::ServiceConfig::Parse(b.text, untouched, error)) << b.text;
    EXPECT_EQ(error, b.error) << b.text;
    EXPECT_EQ(untouched.adMediationAppKey, "keep");
  }
  EXPECT_FALSE(eng::ServiceConfig::Load("/nonexistent/config.json", c, error));
  EXPECT_EQ(error, "/nonexistent/config.json: cannot be read");
}

}  // namespace
