// The bot plays the shipped game from the command line, as a person would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "store/KeyValueStore.h"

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
  int Pancake(const std::string& args) {
    const std::string cmd =
        std::string(PANCAKE_EXE) + " --headless --data-dir " + dir.string() + " " + args + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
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

TEST_F(AutoplayTest, RunningOutOfFramesIsAFailure) { EXPECT_EQ(Pancake("--autoplay 1 --frames 100"), 1); }

}  // namespace
