#pragma once
// The real game scene from content/, booted headless on a fresh data folder,
// with the interface running beside it (and the animation where a suite
// starts it). The content is loaded once a suite.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

  static inline bool loaded_ = false;
  std::unique_ptr<eng::UiSystem> ui;
  std::unique_ptr<eng::AnimSystem> anim;  // started by the suites that need it
};

}  // namespace game_test
