// The developer's workbench scene: it loads with the content, and a headless
// run shows every tool at work and writes its pictures.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Setup.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/render/Png.h"

namespace {

namespace fs = std::filesystem;

// Tests the workbench scene from two sides: in this process, by loading the content and building
// the scene by name, and from outside, by running the game's executable and looking at what it
// leaves behind. The outside tests use the WorkbenchRun fixture, which gives each of them a fresh
// temporary folder. Run starts the game there and returns its exit code, and Read then fetches the
// captured output or the log.
TEST(Workbench, IsASecondSceneOfTheContent) {
  app::RegisterAllTypes();
  eng::ContentErrors errors;
  ASSERT_TRUE(app::LoadGameContent(PANCAKE_SOURCE_DIR "/content", {}, errors)) << errors.Text();
  const eng::Content& c = eng::Content::Main();
  EXPECT_EQ(c.SceneIndex("game"), 0);
  EXPECT_GT(c.SceneIndex("workbench"), 0);
  EXPECT_EQ(c.SceneIndex("nowhere"), -1);
  // An unknown name gives an empty list and not an error, so the emptiness check must be fatal
  // before roots[0] is used.
  const auto roots = c.BuildScene("workbench");
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots[0]->name, "Workbench");
  EXPECT_TRUE(c.BuildScene("nowhere").empty());
}

class WorkbenchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Leftovers of an earlier
    // process with the same id are removed next, so old pictures cannot satisfy a test.
    dir = fs::temp_directory_path() / ("workbench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Changes into the folder first, so that files the game writes to its working directory, such as
  // the icons, land there. Both output streams go to out.txt, which the next Run in the same test
  // overwrites.
  int Run(const std::string& args) {
    // The run draws through the GL driver, whose thread set-up the leak
    // checker of a sanitizer build would count.
    const std::string cmd = "cd " + dir.string() + " && ASAN_OPTIONS=detect_leaks=0 " + PANCAKE_EXE +
                            " --content " PANCAKE_SOURCE_DIR "/content --data-dir " +
                            (dir / "data").string() + " " + args + " >" + (dir / "out.txt").string() +
                            " 2>&1";
    const int rc = std::system(cmd.c_str());
    // Yields -1 when the shell did not exit normally, a value no test expects.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // A file that cannot be opened reads as an empty text, so a search in it finds nothing and the
  // test fails.
  std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  fs::path dir;
};

TEST_F(WorkbenchRun, HeadlessItWritesTheIconsAndThePaintedPicture) {
  ASSERT_EQ(Run("--scene workbench --headless --frames 190"), 0) << Read(dir / "out.txt");
  for (const char* icon : {"30.png", "31.png", "32.png"}) {
    eng::Texture t;
    std::string error;
    ASSERT_TRUE(eng::LoadPng((dir / icon).string(), t, error)) << icon << ": " << error;
    EXPECT_EQ(t.width(), 2048);
  }
  // With the three icons above, this pins the end of the series: a fourth picture is an error.
  EXPECT_FALSE(fs::exists(dir / "33.png"));
  const fs::path saved = dir / "data" / "savedImage.png";
  EXPECT_TRUE(fs::exists(saved));
  const std::string log = Read(dir / "data" / "game.log");
  EXPECT_NE(log.find(saved.string()), std::string::npos);
  EXPECT_NE(log.find("Detected star mesh + Star"), std::string::npos);
  EXPECT_NE(log.find("Particles triggered me"), std::string::npos);
}

TEST_F(WorkbenchRun, AnUnknownSceneIsAUsageError) {
  EXPECT_EQ(Run("--scene nowhere --headless --frames 1"), 2);
  EXPECT_NE(Read(dir / "out.txt").find("--scene: no scene \"nowhere\""), std::string::npos);
  // The scene exists, so here it is the combination with --autoplay that must be refused.
  EXPECT_EQ(Run("--scene workbench --autoplay 1"), 2);
}

}  // namespace
