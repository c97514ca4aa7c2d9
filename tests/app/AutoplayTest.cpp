// The bot plays the shipped game from the command line, as a person would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a slash: one folder, not a folder in a folder left behind.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir = fs::temp_directory_path() / ("autoplay-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the game on `dir`; what it writes to standard error goes to `err`.
  int Pancake(const std::string& args, std::string* err = nullptr) {
    const fs::path errFile = fs::temp_directory_path() / ("autoplay-" + std::to_string(getpid()) + ".err");
    const std::string cmd = std::string(PANCAKE_EXE) + " --headless --data-dir " + dir.string() + " " + args +
                            " >/dev/null 2>" + errFile.string();
    const int rc = std::system(cmd.c_str());
    if (err) {
      std::ifstream in(errFile);
      err->assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(errFile);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  int Stored(const std::string& key) {
    eng::KeyValueStore s;
    s.Open((dir / "store.db").string());
    return s.GetInt(key, -1);
  }
  fs::path dir;
};

TEST_F(AutoplayTest, EachRunCompletesOneLevelAndTheNextContinuesFromTheSave) {
  for (int run = 1; run <= 3; ++run) {
    ASSERT_EQ(Pancake("--autoplay 1"), 0) << "run " << run;
    EXPECT_EQ(Stored("Level"), run);
  }
}

TEST_F(AutoplayTest, PlaysOnThroughTheBonusAndStackingLevelsInOneRun) {
  ASSERT_EQ(Pancake("--autoplay 5"), 0);
  EXPECT_EQ(Stored("Level"), 5);
  EXPECT_EQ(Stored("CurrentKitchen"), 1);  // the stacking world moved the kitchens on
  EXPECT_EQ(Stored("BonusLevel"), 1);
}

TEST_F(AutoplayTest, FingerDrawingModeCompletesALevelToo) {
  ASSERT_EQ(Pancake("--autoplay 1 --set GameManager:GameManager.drawSplines=true"), 0);
  EXPECT_EQ(Stored("Level"), 1);
}

TEST_F(AutoplayTest, EachConsentAnswerLeavesItsRecordAndTheGamePlaysOn) {
  struct Case {
    const char* policy;
    bool analytics;
    bool choiceSent;  // saved on the settings panel
  } cases[] = {{"accept", true, false}, {"analytics-off", false, true}, {"settings", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.policy);
    fs::remove_all(dir);
    ASSERT_EQ(Pancake(std::string("--autoplay 1 --bot-consent ") + c.policy), 0);
    std::ifstream in(dir / "consent.json");
    const auto record = nlohmann::json::parse(in, nullptr, false);
    EXPECT_EQ(record.value("accepted", false), true);
    EXPECT_EQ(record.value("analyticsOn", !c.analytics), c.analytics);
    bool choice = false, banner = false, design = false;
    std::ifstream events(dir / "events.jsonl");
    for (std::string line; std::getline(events, line);) {
      const auto j = nlohmann::json::parse(line, nullptr, false);
      const std::string name = j.value("name", "");
      choice = choice || name == "Player:Chose:Personalised";
      banner = banner || (j.value("service", "") == "ads" && j.value("kind", "") == "banner");
      design = design || (j.value("event", "") == "design" && name.rfind("Progression:", 0) == 0);
    }
    EXPECT_EQ(choice, c.choiceSent);
    // The service keys of the configuration are secrets: never written out.
    std::ifstream configFile(PANCAKE_SOURCE_DIR "/content/config.json");
    const auto config = nlohmann::json::parse(configFile, nullptr, false);
    for (const char* file : {"game.log", "events.jsonl"}) {
      std::ifstream f(dir / file);
      const std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      for (const char* key : {"adMediationAppKey", "attributionKey"})
        EXPECT_EQ(all.find(config.value(key, "?")), std::string::npos) << key << " in " << file;
    }
    EXPECT_TRUE(banner);
    EXPECT_EQ(design, c.analytics);  // no analytics without consent to them
  }
}

// Every variant plays through; in the colour-pick ones (4 to 7) the bot taps
// the colour buttons on screen, by either colour policy.
TEST_F(AutoplayTest, EveryVariantPlaysThrough) {
  for (int variant = 0; variant <= 7; ++variant) {
    for (const char* colours : {"design", "random"}) {
      const bool colourPick = variant >= 4;
      if (!colourPick && std::string(colours) == "random") continue;
      SCOPED_TRACE(std::to_string(variant) + " " + colours);
      fs::remove_all(dir);
      ASSERT_EQ(Pancake(std::string("--autoplay 4 --bot-colours ") + colours +
                        " --set ABTestManager:ABTestManager.aB_Tests=" + std::to_string(variant)),
                0);
      EXPECT_EQ(Stored("Level"), 4);
      std::ifstream log(dir / "game.log");
      const std::string text((std::istreambuf_iterator<char>(log)), {});
      EXPECT_EQ(text.find("autoplay: tapped colour") != std::string::npos, colourPick);
    }
  }
}

// Past the second round of the main list every level still has a drawing.
TEST_F(AutoplayTest, LongPlayGoesOnPastTheEndOfTheLevelList) {
  struct Row {
    int from, levels;
  };
  for (Row r : {Row{55, 6}, Row{90, 1}, Row{200, 1}}) {
    fs::create_directories(dir);
    {
      eng::KeyValueStore s;
      ASSERT_TRUE(s.Open((dir / "store.db").string()));
      s.SetInt("Level", r.from);
    }
    ASSERT_EQ(Pancake("--autoplay " + std::to_string(r.levels)), 0) << "from level " << r.from;
    EXPECT_EQ(Stored("Level"), r.from + r.levels);
  }
}

TEST_F(AutoplayTest, ALogThatCannotBeOpenedIsReportedAndPlayGoesOn) {
  fs::create_directories(dir / "game.log");  // a folder where the log should be
  std::string err;
  ASSERT_EQ(Pancake("--autoplay 1", &err), 0);
  EXPECT_NE(err.find("cannot open " + (dir / "game.log").string()), std::string::npos) << err;
  EXPECT_EQ(Stored("Level"), 1);
}

TEST_F(AutoplayTest, RunningOutOfFramesIsAFailure) { EXPECT_EQ(Pancake("--autoplay 1 --frames 100"), 1); }

}  // namespace

namespace {

TEST_F(AutoplayTest, AReplayedScriptStartsTheLevelAndPaints) {
  fs::create_directories(dir);
  const fs::path script = dir / "input.json";
  std::ofstream(script) << R"({"events": [
      {"frame": 5, "type": "press", "path": "HUD/TapToPlay"},
      {"frame": 10, "type": "down", "x": 270, "y": 480},
      {"frame": 200, "type": "up"}]})";
  ASSERT_EQ(Pancake("--frames 220 --input " + script.string()), 0);
  // Painting pulses the light haptic now and then; each pulse is reported.
  std::ifstream events(dir / "events.jsonl");
  std::string line;
  int pulses = 0;
  while (std::getline(events, line)) pulses += line.find("\"LightImpact\"") != std::string::npos;
  EXPECT_GT(pulses, 5);
  EXPECT_EQ(Stored("Level"), 0);  // not finished yet
}

TEST_F(AutoplayTest, ABrokenScriptIsAUsageError) {
  fs::create_directories(dir);
  std::ofstream(dir / "bad.json") << R"({"events": [{"frame": 1, "type": "jump"}]})";
  EXPECT_EQ(Pancake("--frames 10 --input " + (dir / "bad.json").string()), 2);
  EXPECT_EQ(Pancake("--frames 10 --input " + (dir / "missing.json").string()), 2);
}

}  // namespace

namespace {

class ObstacleAutoplayTest : public AutoplayTest {
 protected:
  // Starts the save on an ordinary level with obstacles (the main list's
  // fifth drawing: a travelling knife and a swinging spatula).
  void OnTheKnifeLevel() {
    fs::create_directories(dir);
    eng::KeyValueStore s;
    s.Open((dir / "store.db").string());
    s.SetInt("Level", 4);
    s.SetInt("BonusLevel", 1);
    s.SetInt("StackingLevel", 1);
  }
  int Hits() {
    std::ifstream in(dir / "events.jsonl");
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find("\"HeavyImpact\"") != std::string::npos;
    return n;
  }
};

TEST_F(ObstacleAutoplayTest, TheCarelessBotIsHitMoreOftenThanTheCarefulOneAndBothFinish) {
  OnTheKnifeLevel();
  ASSERT_EQ(Pancake("--autoplay 1"), 0);
  EXPECT_EQ(Stored("Level"), 5);
  const int careful = Hits();
  TearDown();
  OnTheKnifeLevel();
  ASSERT_EQ(Pancake("--autoplay 1 --careless"), 0);
  EXPECT_EQ(Stored("Level"), 5);
  const int careless = Hits();
  EXPECT_GT(careless, careful);
  EXPECT_GE(careless, 2);
}

int Count(const fs::path& file, const std::string& needle) {
  std::ifstream in(file);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) n += line.find(needle) != std::string::npos;
  return n;
}

TEST_F(AutoplayTest, APersonTapsThroughTheFirstLevelAndItsScreensToTheNext) {
  // Taps to play, holds to paint, taps to flip, taps the level-finish
  // screen's continue button where it stands, then starts the next level.
  const std::string script = std::string(PANCAKE_SOURCE_DIR) + "/tests/app/scripts/first_level_by_hand.json";
  ASSERT_EQ(Pancake("--frames 2250 --input " + script), 0);
  EXPECT_EQ(Stored("Level"), 1);
  eng::KeyValueStore s;
  s.Open((dir / "store.db").string());
  EXPECT_GT(s.GetFloat("RewardJuice"), 0.0f);  // the reward bar took its share
  EXPECT_EQ(Count(dir / "game.log", "#ads test Phase three start"), 1);
  // Continue asked for the first interstitial; once it closed, the next level was painted.
  std::ifstream events(dir / "events.jsonl");
  std::string line;
  bool closed = false;
  int later = 0;
  while (std::getline(events, line)) {
    closed = closed || line.find("\"kind\":\"interstitial\",\"result\":\"closed\"") != std::string::npos;
    later += closed && line.find("\"LightImpact\"") != std::string::npos;
  }
  EXPECT_TRUE(closed);
  EXPECT_GT(later, 3);
}

TEST_F(AutoplayTest, APersonTapsThroughABonusLevelAndTheStackingLevelAfterIt) {
  // Level 8 with the bonus due: paints the bonus drawing until its bar
  // fills, says no thanks to the five-times video, holds to pour syrup over
  // the stack, and continues to the next ordinary level.
  fs::create_directories(dir);
  {
    eng::KeyValueStore s;
    s.Open((dir / "store.db").string());
    for (const auto& [key, value] :
         {std::pair{"FirstPlay", 1}, {"Level", 8}, {"BonusLevel", 0}, {"StackingLevel", 0}})
      s.SetInt(key, value);
  }
  const std::string script =
      std::string(PANCAKE_SOURCE_DIR) + "/tests/app/scripts/bonus_and_stacking_by_hand.json";
  ASSERT_EQ(Pancake("--frames 2400 --input " + script), 0);
  EXPECT_EQ(Stored("Level"), 8) << "neither special level raises the level";
  EXPECT_GT(Stored("StarsCount"), 0) << "the bonus paid its stars";
  EXPECT_EQ(Stored("CurrentKitchen"), 1) << "the stacking world moved the kitchens on";
  EXPECT_EQ(Stored("OrderProgression"), 1) << "one order done";
  // Continue reloaded the scene into the ordinary level 8, which sets the flags again.
  EXPECT_EQ(Stored("BonusLevel"), 1);
  EXPECT_EQ(Stored("StackingLevel"), 1);
  EXPECT_EQ(Count(dir / "game.log", "#ads test Phase three start"), 1);
}

TEST_F(AutoplayTest, ThreeGroupsFromAFreshStorePassTwoBonusAndTwoStackingLevels) {
  ASSERT_EQ(Pancake("--seed 3 --autoplay 12 --bot-policy decline"), 0);
  EXPECT_EQ(Stored("Level"), 12);
  // The flip onto level 12 armed the next bonus level.
  EXPECT_EQ(Stored("BonusLevel"), 0);
  EXPECT_EQ(Stored("StackingLevel"), 0);
  EXPECT_EQ(Count(dir / "game.log", "autoplay: holding to pour"), 2);
  EXPECT_EQ(Count(dir / "game.log", "autoplay: poured"), 2);
  EXPECT_EQ(Stored("OrderProgression"), 2);
  EXPECT_EQ(Stored("PanLevel"), 1) << "the welcome pan of the first stacking level";
  EXPECT_GT(Stored("StarsCount"), 0) << "both bonus levels paid";
  EXPECT_EQ(Count(dir / "game.log", "autoplay: stuck"), 0);
}

struct PolicyCase {
  const char* policy;
  bool videos;
};

class AutoplayPolicy : public AutoplayTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(AutoplayPolicy, TwelveLevelsThroughTheScreens) {
  const PolicyCase& c = GetParam();
  const int status = Pancake(std::string("--seed 3 --autoplay 12 --bot-policy ") + c.policy);
  if (status != 0) {
    std::ifstream log(dir / "game.log");
    std::string line, tail;
    while (std::getline(log, line))
      if (line.rfind("autoplay:", 0) == 0) tail = line;
    FAIL() << "status " << status << ", last autoplay line: " << tail;
  }
  EXPECT_EQ(Stored("Level"), 12);
  EXPECT_EQ(Count(dir / "game.log", " of 12 completed"), 12);
  const fs::path events = dir / "events.jsonl";
  const int shown = Count(events, "\"event\":\"show\",\"kind\":\"rewarded\"");
  EXPECT_EQ(shown > 0, c.videos);
  // Two bonus levels paid their stars, five times over with the videos.
  EXPECT_EQ(Count(events, "\"placement\":\"5xReward\"") > 0, c.videos);
  EXPECT_GE(Stored("StarsCount"), c.videos ? 2 * 6 * 20 : 2 * 20);
  EXPECT_EQ(Count(dir / "game.log", "autoplay: pressed HUD/BonusCanvas/Card/"), 2);
  if (c.videos) {
    EXPECT_GT(Count(events, "\"placement\":\"doubleProgress\""), 0);
    EXPECT_GE(Stored("RewardUnlocked"), 1);
  } else {
    EXPECT_GT(Count(events, "\"kind\":\"interstitial\""), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Policies, AutoplayPolicy,
                         ::testing::Values(PolicyCase{"take", true}, PolicyCase{"decline", false}),
                         [](const auto& info) { return std::string(info.param.policy); });

// A key level with two keys saved: the bot paints through the key, which
// opens the chest room; it opens a chest a key, and three more after the
// key video when it takes videos.
TEST_P(AutoplayPolicy, TheKeyOfAKeyLevelOpensTheChestRoom) {
  const PolicyCase& c = GetParam();
  {
    fs::create_directories(dir);
    eng::KeyValueStore s;
    ASSERT_TRUE(s.Open((dir / "store.db").string()));
    s.SetInt("Level", 5);
    s.SetInt("NextKeyLevel", 5);
    s.SetInt("ChestKeys", 2);
  }
  ASSERT_EQ(Pancake(std::string("--seed 5 --autoplay 1 --bot-policy ") + c.policy), 0);
  EXPECT_EQ(Stored("ChestKeys"), 0);  // three saved, then spent on the room
  EXPECT_EQ(Stored("LastKeyOrderNumber"), 1);
  EXPECT_GE(Stored("NextKeyLevel"), 9);
  EXPECT_LE(Stored("NextKeyLevel"), 11);
  EXPECT_EQ(Count(dir / "game.log", "#chest skidam kljuc i dajem reward"), c.videos ? 6 : 3);
  EXPECT_EQ(Count(dir / "events.jsonl", "bonusChest") > 0, c.videos);
  EXPECT_GE(Stored("StarsCount"), 3 * 25);
  EXPECT_EQ(Stored("Level"), 6);
}

// With the last spin before the latest 20:00 the main menu offers the wheel;
// the bot spins it, and the spin is the period's last. Without an answer
// from the world clock the wheel is not offered and the game plays on.
TEST_F(AutoplayTest, TheOfferedWheelIsSpunOnceAndPaysItsPrize) {
  struct Case {
    const char* clock;
    int spins;
  } cases[] = {{"local", 1}, {"http://127.0.0.1:9", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      eng::KeyValueStore s;
      ASSERT_TRUE(s.Open((dir / "store.db").string()));
      s.SetInt("FirstPlay", 1);
      s.SetString("lastSpinWheel", "01/01/2020 10:00:00");
    }
    std::ifstream in(fs::path(PANCAKE_SOURCE_DIR) / "content" / "config.json");
    auto config = nlohmann::json::parse(in);
    config["worldClockUrl"] = c.clock;
    std::ofstream(dir / "config.json") << config.dump();
    ASSERT_EQ(Pancake("--seed 2 --autoplay 2 --config " + (dir / "config.json").string()), 0);
    EXPECT_EQ(Count(dir / "game.log", "autoplay: pressed HUD/SpinWheelCanvas/Card/SpinButton"), c.spins);
    EXPECT_EQ(Count(dir / "game.log", "autoplay: pressed HUD/SpinWheelCanvas/Card/CloseButton"), c.spins);
    eng::KeyValueStore s;
    s.Open((dir / "store.db").string());
    EXPECT_EQ(s.GetString("lastSpinWheel") != "01/01/2020 10:00:00", c.spins > 0);
    if (c.spins == 0) continue;
    bool pen = false;
    for (char i = '1'; i <= '7'; ++i) pen = pen || s.HasKey(std::string("shopItem_0") + i);
    EXPECT_TRUE(pen || s.GetInt("StarsCount") >= 10);  // the smallest prize
  }
}

TEST_F(AutoplayTest, AnUnknownBotPolicyIsAUsageError) {
  EXPECT_EQ(Pancake("--autoplay 1 --bot-policy maybe"), 2);
}

}  // namespace

TEST_F(AutoplayTest, ShopVisitsUnlockAndChooseAPenThatTheLevelsPaintWith) {
  ASSERT_EQ(Pancake("--frames 2"), 0);  // the first launch sets the stars up
  {
    eng::KeyValueStore s;
    s.Open((dir / "store.db").string());
    s.SetInt("StarsCount", 1000);
  }
  ASSERT_EQ(Pancake("--autoplay 3 --bot-shop"), 0);
  eng::KeyValueStore s;
  s.Open((dir / "store.db").string());
  EXPECT_EQ(s.GetInt("Level"), 3);
  // 1000 stars pay for two random unlocks of 500; the third visit cannot pay.
  int owned = 0;
  for (int i = 0; i < 10; ++i) owned += s.HasKey("shopItem_0" + std::to_string(i)) ? 1 : 0;
  EXPECT_EQ(owned, 3);
  const std::string pen = s.GetString("ChosenItem");
  EXPECT_NE(pen, "00");
  EXPECT_TRUE(s.HasKey("shopItem_" + pen));
  EXPECT_EQ(s.GetString("selectedShopItem"), pen);
}

TEST_F(AutoplayTest, ShopVisitsWithoutStarsLeaveThePenAsItIs) {
  ASSERT_EQ(Pancake("--autoplay 1 --bot-shop"), 0);
  EXPECT_EQ(Stored("Level"), 1);
  eng::KeyValueStore s;
  s.Open((dir / "store.db").string());
  EXPECT_EQ(s.GetString("ChosenItem"), "00");
}
