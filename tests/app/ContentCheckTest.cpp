// The shipped content is clean, and the command line says so.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <set>

#include "app/Setup.h"
#include "game/GetPathsFromTemplate.h"
#include "obstacles/EnemiesSelector.h"
#include "obstacles/ModularEnemyController.h"
#include "obstacles/RotatingEnemySelector.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "support/ContentCheck.h"

namespace {

// Checks the game's content in two ways: by loading it into this process and examining the shared
// eng::Content::Main(), or by running the built program and judging its exit code and output. The
// program is expected to return 0 for good content and 2 for a content, configuration or usage
// error. Tests that need broken content damage a copy, so the shipped files stay as they are for
// the other tests. Tests that build templates load the content themselves first and so do not
// depend on the order in which tests run.
TEST(GameContent, TheShippedContentIsClean) {
  eng::ContentErrors errors;
  EXPECT_TRUE(app::LoadGameContent(PANCAKE_SOURCE_DIR "/content", {}, errors)) << errors.Text();
  EXPECT_TRUE(eng::Content::Main().HasScene());
  for (const char* t : {"Apple_Spline", "Apple", "RiderRig", "PanRig", "CameraRig"})
    EXPECT_NE(eng::Content::Main().FindTemplate(t), nullptr) << t;
}

int RunPancake(const std::string& args) {
  const std::string cmd = std::string(PANCAKE_EXE) + " " + args + " >/dev/null 2>&1";
  // std::system returns an encoded wait status, not the exit code, so it has to be unpacked. The
  // -1 for a run that did not exit normally matches neither 0 nor 2, so it fails either
  // expectation.
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(GameContent, CheckContentExitsZeroWhenCleanAndTwoWhenBroken) {
  EXPECT_EQ(RunPancake("--check-content --content " PANCAKE_SOURCE_DIR "/content"), 0);
  const auto broken = std::filesystem::temp_directory_path() / ("broken-content-" + std::to_string(getpid()));
  // A recursive copy without an overwrite option fails on files that already exist, so anything
  // left under the same process number is cleared first.
  std::filesystem::remove_all(broken);
  std::filesystem::copy(PANCAKE_SOURCE_DIR "/content", broken, std::filesystem::copy_options::recursive);
  // The unnamed stream closes at the end of this statement, so the file is completely written
  // before the program reads it.
  std::ofstream(broken / "templates" / "RiderRig.json")
      << R"({"name": "RiderRig", "components": [{"type": "Nope"}]})";
  EXPECT_EQ(RunPancake("--check-content --content " + broken.string()), 2);
  std::filesystem::remove_all(broken);
  EXPECT_EQ(RunPancake("--frames"), 2);  // usage errors too
}

// The store opens while the content loads: --check-content must still
// leave no data folder behind, a run stopped by the content nothing it
// made, and a store that cannot be written still says so in the run's own
// log, written once the log is there.
TEST(GameContent, TheStoreOpensForARunThatPlaysAndOnlyForThat) {
  const auto dir = std::filesystem::temp_directory_path() / ("store-start-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  EXPECT_EQ(RunPancake("--check-content --data-dir " + dir.string()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir));

  // A run stopped by a content error leaves nothing it made: no folder, and
  // in a folder that was there, no store file; a saved store stays.
  testing_support::ContentCopy broken("store-start-content");
  std::ofstream(broken.dir / "templates" / "RiderRig.json")
      << R"({"name": "RiderRig", "components": [{"type": "Nope"}]})";
  // Ends with the option name and a space, so each call below only appends its data folder.
  const std::string stopped = "--headless --frames 3 --content " + broken.dir.string() + " --data-dir ";
  EXPECT_EQ(RunPancake(stopped + dir.string()), 2);
  EXPECT_FALSE(std::filesystem::exists(dir));
  // The same stopped run again, now with the folder already there: it must be left in place and
  // empty, not removed.
  std::filesystem::create_directories(dir);
  EXPECT_EQ(RunPancake(stopped + dir.string()), 2);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_EQ(RunPancake("--headless --frames 3 --data-dir " + dir.string()), 0);
  // This run uses the default content and creates a real store. Its size is the reference for the
  // stopped run that follows, which must neither delete the file nor change its length.
  const auto saved = std::filesystem::file_size(dir / "store.db");
  EXPECT_EQ(RunPancake(stopped + dir.string()), 2);
  // Asserted first because file_size throws when the file is missing.
  ASSERT_TRUE(std::filesystem::exists(dir / "store.db"));
  EXPECT_EQ(std::filesystem::file_size(dir / "store.db"), saved);
  std::filesystem::remove_all(dir);

  // A folder at that path blocks writing even for a user whom file permissions would not stop.
  std::filesystem::create_directories(dir / "store.db");  // a folder where the file should be
  EXPECT_EQ(RunPancake("--headless --frames 3 --data-dir " + dir.string()), 0);
  std::ifstream in(dir / "game.log");
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  // Position 0 means that the log begins with this error, not just that it appears somewhere. The
  // expected text stops at the bracket, so the reason after it is left open.
  EXPECT_EQ(log.find("error: store: " + (dir / "store.db").string() + " cannot be written ("), 0u) << log;
  std::filesystem::remove_all(dir);
}

// The tap-to-play panel of the shipped scene, bound to a method its target lacks.
TEST(GameContent, CheckContentNamesABindingToAMissingMethod) {
  testing_support::ContentCopy broken("unbound-content");
  const auto scene = broken.dir / "scenes" / "game.json";
  std::string text;
  {
    // The block closes the reading stream before the same file is opened for writing below.
    std::ifstream in(scene);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string from = R"("method": "OnPointerDown")";
  const size_t at = text.find(from);
  // Without a match, replace would throw on npos; the assertion reports a changed scene file as a
  // plain failure. Only the first binding found is altered.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), R"("method": "OnPointerDownn")");
  std::ofstream(scene) << text;

  const auto [rc, printed] = testing_support::CheckContent(broken.dir);
  EXPECT_EQ(rc, 2);
  // The start and the end of the reported path are checked separately, so the panel may move among
  // the scene's roots without breaking the test.
  EXPECT_NE(printed.find(scene.string() + ": /roots/"), std::string::npos) << printed;
  EXPECT_NE(printed.find("/fields/onPointerDown/0/method: no method OnPointerDownn on TapToPlay"),
            std::string::npos)
      << printed;
}

}  // namespace

namespace {

TEST(GameContent, AMissingOrBrokenConfigurationIsAUsageError) {
  const auto dir = std::filesystem::temp_directory_path() / ("config-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Well-formed JSON with text as the value of seconds, so it is the content that is refused and
  // not the syntax. The good file sets a single field, which shows that a partial configuration is
  // accepted.
  std::ofstream(dir / "bad.json") << R"({"ads": {"seconds": "long"}})";
  std::ofstream(dir / "good.json") << R"({"ads": {"rewardedOutcome": "closed"}})";
  const std::string common = "--check-content --content " PANCAKE_SOURCE_DIR "/content --config ";
  EXPECT_EQ(RunPancake(common + (dir / "missing.json").string()), 2);
  EXPECT_EQ(RunPancake(common + (dir / "bad.json").string()), 2);
  EXPECT_EQ(RunPancake(common + (dir / "good.json").string()), 0);
  std::filesystem::remove_all(dir);
}

// Looks one level down only: an "Enemy" object nested inside an obstacle is not counted. The
// pointers belong to the drawing and are valid only while it lives.
std::vector<eng::GameObject*> DirectObstacles(eng::GameObject& drawing) {
  std::vector<eng::GameObject*> out;
  for (auto& c : drawing.children())
    if (c->CompareTag("Enemy")) out.push_back(c.get());
  return out;
}

TEST(ObstacleContent, ObstaclesAreTheDrawingsDirectEnemyChildrenAndRampUpFromTheThirdLevel) {
  eng::ContentErrors errors;
  ASSERT_TRUE(app::LoadGameContent(PANCAKE_SOURCE_DIR "/content", {}, errors)) << errors.Text();
  struct Case {
    const char* drawing;
    size_t obstacles;
  };
  for (Case k : {Case{"Smiley_Spline", 0}, Case{"Apple_Spline", 0}, Case{"Donut_Spline", 1},
                 Case{"Blobby_Spline", 1}, Case{"Sun_Spline", 2}, Case{"HeartEyes_Spline", 4}}) {
    // The result of FindTemplate is used unchecked, so every name in the table must exist in the
    // content. The built tree is freed at the end of each round.
    std::unique_ptr<eng::GameObject> d = eng::Content::Main().FindTemplate(k.drawing)->Build();
    EXPECT_EQ(DirectObstacles(*d).size(), k.obstacles) << k.drawing;
    EXPECT_NE(d->GetComponent<GetPathsFromTemplate>(), nullptr) << "still the drawing: " << k.drawing;
  }
}

TEST(ObstacleContent, EveryPatternAndHelperIsUsedByAShippedDrawing) {
  eng::ContentErrors errors;
  ASSERT_TRUE(app::LoadGameContent(PANCAKE_SOURCE_DIR "/content", {}, errors)) << errors.Text();
  // Holds component type names together with labels such as "EnemyType 3", so one set answers all
  // the checks at the end.
  std::set<std::string> used;
  for (const std::string& name : eng::Content::Main().TemplateNames()) {
    // The length is tested first because size() is unsigned: for "Apple", 5 - 7 would wrap to a
    // huge position and substr would throw.
    if (name.size() < 7 || name.substr(name.size() - 7) != "_Spline") continue;
    std::unique_ptr<eng::GameObject> d = eng::Content::Main().FindTemplate(name)->Build();
    for (auto* c : d->GetComponentsInChildren<eng::Component>(true)) {
      if (!c->type()) continue;
      used.insert(c->type()->name);
      if (auto* m = dynamic_cast<ModularEnemyController*>(c))
        used.insert("EnemyType " + std::to_string(static_cast<int>(m->thisEnemyType)));
      // A RotatingEnemySelector is left out here, so its thisObstacleTypes value cannot stand in
      // for one that a plain EnemiesSelector should supply.
      if (auto* s = dynamic_cast<EnemiesSelector*>(c); s && !dynamic_cast<RotatingEnemySelector*>(c))
        used.insert("ObstacleTypes " + std::to_string(static_cast<int>(s->thisObstacleTypes)));
    }
  }
  for (const char* t :
       {"ModularEnemyController", "EnemiesSelector", "RotatingEnemySelector", "PositionOverTime",
        "RotationOverTime", "ScaleOverTime", "SinMovement", "EnemyMovementLogic", "SelectRandomEnemy",
        "DestroyEnemy", "EnemyAttackLogic", "EnemyTipManager"})
    EXPECT_TRUE(used.count(t)) << t;
  // The bounds are written out by hand: a value added to either enum goes unchecked until its loop
  // is extended.
  for (int i = 0; i <= 6; ++i) EXPECT_TRUE(used.count("EnemyType " + std::to_string(i))) << "EnemyType " << i;
  for (int i = 0; i <= 2; ++i)
    EXPECT_TRUE(used.count("ObstacleTypes " + std::to_string(i))) << "ObstacleTypes " << i;
}

TEST(ObstacleContent, AMistakeInADrawingsObstacleFileNamesThatFile) {
  testing_support::ContentCopy broken("broken-obstacles");
  // The first child is a template that exists and the second is not, so the expected path ends in
  // /children/1: the error must point at the faulty entry, not just at the file.
  std::ofstream(broken.dir / "drawings" / "Donut.json")
      << R"({"name": "DonutObstacles", "children": [{"template": "RollingPin"}, {"template": "FlyingSaucer"}]})";
  const auto [rc, text] = testing_support::CheckContent(broken.dir);
  EXPECT_EQ(rc, 2);
  EXPECT_NE(text.find("drawings/Donut.json: /children/1"), std::string::npos) << text;
  EXPECT_NE(text.find("FlyingSaucer"), std::string::npos) << text;
}

// A key spot on a line the drawing lacks, or of the wrong type, is a content
// error of that file: its key level would pass without a key.
TEST(ObstacleContent, AKeySpotOffTheDrawingsLinesNamesItsFileAndField) {
  // The rows cover a line number that is too high, one below zero and one that is text. All three
  // must be reported against the line field, including the first row, which also sets at.
  struct Case {
    const char* fields;
    const char* expected;
  } cases[] = {{R"({"line": 40, "at": 0.5})", "/components/0/fields/line"},
               {R"({"line": -1})", "/components/0/fields/line"},
               {R"({"line": "first"})", "/components/0/fields/line"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    testing_support::ContentCopy broken("broken-key");
    std::ofstream(broken.dir / "drawings" / "Apple.json")
        << R"({"name": "AppleObstacles", "components": [{"type": "KeySpot", "fields": )" << c.fields << "}]}";
    const auto [rc, text] = testing_support::CheckContent(broken.dir);
    EXPECT_EQ(rc, 2);
    EXPECT_NE(text.find(std::string("drawings/Apple.json: ") + c.expected), std::string::npos) << text;
  }
}

}  // namespace
