// The bot plays the shipped game from the command line, as a person would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("autoplay-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
