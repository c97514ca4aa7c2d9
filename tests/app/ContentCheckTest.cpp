// The shipped content is clean, and the command line says so.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// The tap-to-play panel of the shipped scene, bound to a method its target lacks.
TEST(GameContent, CheckContentNamesABindingToAMissingMethod) {
  const auto broken =
      std::filesystem::temp_directory_path() / ("unbound-content-" + std::to_string(getpid()));
  std::filesystem::remove_all(broken);
  std::filesystem::copy(PANCAKE_SOURCE_DIR "/content", broken, std::filesystem::copy_options::recursive);
  const auto scene = broken / "scenes" / "game.json";
  std::string text;
  {
    std::ifstream in(scene);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string from = R"("method": "OnPointerDown")";
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), R"("method": "OnPointerDownn")");
  std::ofstream(scene) << text;

  const auto out = broken / "out.txt";
  const std::string cmd = std::string(PANCAKE_EXE) + " --check-content --content " + broken.string() + " >" +
                          out.string() + " 2>&1";
  const int rc = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 2);
  std::ifstream in(out);
  const std::string printed((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(printed.find(scene.string() + ": /roots/"), std::string::npos) << printed;
  EXPECT_NE(printed.find("/fields/onPointerDown/0/method: no method OnPointerDownn on TapToPlay"),
            std::string::npos)
      << printed;
  std::filesystem::remove_all(broken);
}

}  // namespace
