// The consent record on disk and the local services' reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/services/ConsentRecord.h"
#include "platform/services/EventLog.h"
#include "platform/services/Services.h"

namespace fs = std::filesystem;

namespace {

// A record reads the file as it is added to an object: the second component shows the saved
// answers without a call to Load.
TEST(ConsentRecordTest, SavesAtomicallyAndReadsBack) {
  const fs::path dir = fs::temp_directory_path() / ("consent-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The path is shared by the records, so it must be set before the first component is added.
  eng::ConsentRecord::SetPath((dir / "consent.json").string());
  eng::Engine engine;
  auto* rec = engine.scene().CreateGameObject("GDPRManager")->AddComponent<eng::ConsentRecord>();
  EXPECT_FALSE(rec->accepted);  // no record yet: nothing was given
  rec->accepted = rec->analyticsOn = true;
  ASSERT_TRUE(rec->Save());
  // A save may not leave its temporary neighbour behind.
  EXPECT_FALSE(fs::exists(dir / "consent.json.tmp"));
  auto* again = engine.scene().CreateGameObject("Other")->AddComponent<eng::ConsentRecord>();
  EXPECT_TRUE(again->accepted);
  EXPECT_TRUE(again->analyticsOn);
  EXPECT_FALSE(again->personalisedAds);
  // A damaged record reads as no consent.
  std::ofstream(dir / "consent.json") << "{ broken";
  // The flags were true before this call, so a failed load has to reset them and not just return
  // false.
  EXPECT_FALSE(again->Load());
  EXPECT_FALSE(again->accepted);
  // Wrong types and deep nesting too: no consent, never an abort.
  for (std::string text : {std::string(R"({"accepted": "yes", "analyticsOn": 1, "personalisedAds": null})"),
                           R"({"accepted": true, "analyticsOn": [)" + std::string(100000, '[') +
                               std::string(100001, ']') + "}"}) {
    // The nested text opens 1 + 100000 arrays and closes 100001, so it is well formed and differs
    // from an ordinary record only in its depth and type.
    std::ofstream(dir / "consent.json") << text;
    again->Load();
    EXPECT_FALSE(again->accepted || again->analyticsOn || again->personalisedAds) << text.substr(0, 60);
  }
  // The path outlives this test, so it must stop naming the folder that is about to be removed.
  eng::ConsentRecord::SetPath("");
  fs::remove_all(dir);
}

// Until the configuration is ready a lookup returns the caller's default, even though the value is
// already stored.
TEST(ServicesTest, RemoteValuesArriveOneFrameAfterInitialisation) {
  eng::GameAnalytics ga;
  ga.remoteValues["intLvlDL"] = "4";
  int updates = 0;
  static int key;
  ga.OnRemoteConfigUpdated.Add(&key, [&] { ++updates; });
  EXPECT_EQ(ga.GetRemoteConfigValue("intLvlDL", "3"), "3");
  ga.Tick();
  EXPECT_EQ(updates, 0);  // not initialised: nothing comes
  ga.Initialize();
  EXPECT_FALSE(ga.IsRemoteConfigReady());
  // Two ticks must give a single update: the arrival is announced once, not on each frame.
  ga.Tick();
  ga.Tick();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(ga.GetRemoteConfigValue("intLvlDL", "3"), "4");
  EXPECT_EQ(ga.GetRemoteConfigValue("missing", "x"), "x");
}

TEST(ServicesTest, ReportsGoToTheEventLogFile) {
  const fs::path file = fs::temp_directory_path() / ("events-" + std::to_string(getpid()) + ".jsonl");
  eng::EventLog& log = eng::EventLog::Get();
  log.Clear();
  ASSERT_TRUE(log.Open(file.string()));
  eng::Haptics().Play(eng::HapticKind::HeavyImpact);
  eng::GameAnalytics().NewDesignEvent("Progression:Levels:0:0:Started", 1.5f);
  // Closed before the file is read back, so that what was written is in it. The lines in memory
  // remain after closing.
  log.Close();
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0]["event"], "HeavyImpact");
  std::ifstream in(file);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_NE(first.find("\"service\":\"haptics\""), std::string::npos);
  EXPECT_NE(second.find("Progression:Levels:0:0:Started"), std::string::npos);
  fs::remove(file);
  log.Clear();
}

}  // namespace
