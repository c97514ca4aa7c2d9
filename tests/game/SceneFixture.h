#pragma once
// The real game scene from content/, booted headless on a fresh data folder,
// with the interface running beside it (and the animation where a suite
// starts it). The content is loaded once a suite.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FieldType.h"
// (the fixture needs the field types first)
#include "GameFixture.h"
#include "app/Setup.h"
#include "platform/anim/AnimSystem.h"
#include "platform/content/Content.h"
#include "platform/services/ConsentRecord.h"
#include "platform/ui/UiSystem.h"

namespace game_test {

inline const std::string& ContentDir() {
  static const std::string dir = (std::filesystem::path(PANCAKE_SOURCE_DIR) / "content").string();
  return dir;
}

class SceneFixture : public GameFixture {
 protected:
  static void SetUpTestSuite() {
    eng::ContentErrors errors;
    loaded_ = app::LoadGameContent(ContentDir(), {}, errors);
    for (auto& e : errors.list()) ADD_FAILURE() << e.Text();
  }
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_TRUE(loaded_);
    ui = std::make_unique<eng::UiSystem>(*engine);
  }
  void TearDown() override {
    // Level data goes back to what the content says, newest change first.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
      eng::ContentErrors errs;
      eng::Content::Main().ApplyOverride(*it, errs);
    }
    undo_.clear();
    eng::ConsentRecord::SetPath("");
    anim.reset();
    ui.reset();
    GameFixture::TearDown();
  }
  // A player who answered the consent screen before.
  void Consented() {
    std::ofstream(dir / "consent.json")
        << R"({"accepted": true, "personalisedAds": true, "analyticsOn": true})";
    eng::ConsentRecord::SetPath((dir / "consent.json").string());
  }
  void LoadGameScene(int frames = 3) {
    eng::Content::Main().RegisterScenes(*engine);
    ASSERT_TRUE(engine->LoadSceneNow(0));
    Step(frames);
  }

  // Changes a level-data field for this test only ("Object:Component.field=JSON");
  // `undo` is the override that puts the content's value back.
  void Override(const std::string& set, const std::string& undo) {
    eng::ContentErrors errs;
    ASSERT_TRUE(eng::Content::Main().ApplyOverride(set, errs)) << set;
    undo_.push_back(undo);
  }
  // A saved game at `level`, past its first launch, that has just finished a
  // bonus level: the stacking level comes up when `stacking` is on.
  void BootAfterBonus(int level, bool stacking, int frames = 2) {
    store().SetInt("FirstPlay", 1);
    store().SetInt("Level", level);
    store().SetInt("BonusLevel", 1);
    Override(std::string("GameManager:GameManager.playSyrup=") + (stacking ? "true" : "false"),
             "GameManager:GameManager.playSyrup=false");
    LoadGameScene(frames);
  }

  static inline bool loaded_ = false;
  std::vector<std::string> undo_;
  std::unique_ptr<eng::UiSystem> ui;
  std::unique_ptr<eng::AnimSystem> anim;  // started by the suites that need it
};

}  // namespace game_test
