// The shipped content is clean, and the command line says so.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Setup.h"

namespace {

TEST(GameContent, TheShippedContentIsClean) {
  eng::ContentErrors errors;
  EXPECT_TRUE(app::LoadGameContent(PANCAKE_SOURCE_DIR "/content", {}, errors)) << errors.Text();
  EXPECT_TRUE(eng::Content::Main().HasScene());
  for (const char* t : {"Apple_Spline", "Apple", "RiderRig", "PanRig", "CameraRig"})
    EXPECT_NE(eng::Content::Main().FindTemplate(t), nullptr) << t;
}

int RunPancake(const std::string& args) {
  const std::string cmd = std::string(PANCAKE_EXE) + " " + args + " >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(GameContent, CheckContentExitsZeroWhenCleanAndTwoWhenBroken) {
  EXPECT_EQ(RunPancake("--check-content --content " PANCAKE_SOURCE_DIR "/content"), 0);
  const auto broken = std::filesystem::temp_directory_path() / ("broken-content-" + std::to_string(getpid()));
  std::filesystem::remove_all(broken);
  std::filesystem::copy(PANCAKE_SOURCE_DIR "/content", broken, std::filesystem::copy_options::recursive);
  std::ofstream(broken / "templates" / "RiderRig.json")
      << R"({"name": "RiderRig", "components": [{"type": "Nope"}]})";
  EXPECT_EQ(RunPancake("--check-content --content " + broken.string()), 2);
  std::filesystem::remove_all(broken);
  EXPECT_EQ(RunPancake("--frames"), 2);  // usage errors too
}

}  // namespace

namespace {

TEST(GameContent, AMissingOrBrokenConfigurationIsAUsageError) {
  const auto dir = std::filesystem::temp_directory_path() / ("config-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bad.json") << R"({"ads": {"seconds": "long"}})";
  std::ofstream(dir / "good.json") << R"({"ads": {"rewardedOutcome": "closed"}})";
  const std::string common = "--check-content --content " PANCAKE_SOURCE_DIR "/content --config ";
  EXPECT_EQ(RunPancake(common + (dir / "missing.json").string()), 2);
  EXPECT_EQ(RunPancake(common + (dir / "bad.json").string()), 2);
  EXPECT_EQ(RunPancake(common + (dir / "good.json").string()), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
