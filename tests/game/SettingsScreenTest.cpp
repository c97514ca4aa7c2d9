// The settings screen of the real scene: reached from the start screen without
// starting the level, the language chosen there is stored and shown after the
// scene loads again.
#include <filesystem>

#include "platform/core/FieldType.h"
// (the fixture needs the field types first)
#include "SceneFixture.h"
#include "app/Setup.h"
#include "game/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/content/Content.h"
#include "platform/core/Scene.h"
#include "platform/device/SystemLanguage.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/GameSounds.h"
#include "ui/LocalizationManager.h"

namespace {

// Drives the settings screen by tapping elements by their path and reads the outcome from label
// texts, the store, the audio state and the scene's singletons. Each test starts in the loaded
// scene with the device language forced to French, so the expected texts do not depend on the
// machine. A change of the LocalizationManager instance is the sign that the scene was loaded
// again.
class SettingsScreenTest : public game_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // This has to come before the scene loads, because the texts are expected in French from the
    // first check on.
    eng::SetDeviceLanguageOverride("fr_FR.UTF-8");
    LoadGameScene();
  }
  void TearDown() override {
    // The override is not tied to the fixture object, so it is taken off here or it would reach
    // later tests.
    eng::SetDeviceLanguageOverride(std::nullopt);
    SceneFixture::TearDown();
  }
  // Taps an element the way a finger would, then lets a few frames pass.
  void Tap(const std::string& path) {
    // The path is pasted into the JSON as it is, so it must not contain quotes or backslashes.
    eng::ScriptedInput script;
    std::string error;
    ASSERT_TRUE(
        script.LoadText(R"({"events": [{"frame": 1, "type": "press", "path": ")" + path + R"("}]})", error))
        << error;
    for (int f = 1; f <= 4; ++f) {
      // Feeding comes before the step, so the press of frame 1 is waiting when that frame runs;
      // the other three frames give its effects time.
      script.Feed(engine->input(), f, engine->time().unscaledTime());
      Step();
    }
  }
  eng::GameObject* Find(const std::string& path) const { return engine->scene().Find(path); }
  // A missing object or text gives a marker with the path, so a failed comparison names the
  // element instead of crashing on null.
  std::string TextOf(const std::string& path) const {
    eng::GameObject* g = Find(path);
    eng::Text* t = g ? g->GetComponent<eng::Text>() : nullptr;
    return t ? t->text : "<missing " + path + ">";
  }
};

TEST_F(SettingsScreenTest, TheLanguageChosenInTheSettingsShowsAfterTheSceneLoadsAgain) {
  EXPECT_EQ(TextOf("HUD/TapToPlay/TapText"), "TOUCHE POUR JOUER");
  EXPECT_EQ(TextOf("HUD/LevelLabel"), "NIVEAU");
  ASSERT_NE(Find("HUD/Settings/SettingsButton"), nullptr);
  EXPECT_EQ(Find("HUD/Settings/SettingsCanvas"), nullptr) << "closed at start";

  Tap("HUD/Settings/SettingsButton");
  ASSERT_NE(Find("HUD/Settings/SettingsCanvas"), nullptr);
  EXPECT_FALSE(GameManager::_Ins()->gameStarted) << "the settings button is not the tap-to-play panel";
  EXPECT_EQ(TextOf("HUD/Settings/SettingsCanvas/Panel/Title"), "PARAMÈTRES");
  auto* dropDown = Find("HUD/Settings/SettingsCanvas/Panel/LanguageDropdown")->GetComponent<eng::Dropdown>();
  ASSERT_NE(dropDown, nullptr);
  // The value is an index into the ten options: 1 is French here, and item 4, tapped below, is
  // stored as language ID 4.
  EXPECT_EQ(dropDown->value(), 1);
  EXPECT_EQ(TextOf("HUD/Settings/SettingsCanvas/Panel/LanguageDropdown/Caption"), "Français");
  ASSERT_EQ(dropDown->options.size(), 10u);

  Tap("HUD/Settings/SettingsCanvas/Panel/LanguageDropdown");
  Tap("Dropdown List/Panel/Item 4");
  EXPECT_EQ(store().GetInt("currentLanguageID"), 4);
  EXPECT_EQ(store().GetInt("userSetsLanguage"), 1);
  EXPECT_EQ(TextOf("HUD/TapToPlay/TapText"), "TOUCHE POUR JOUER") << "texts on screen keep their language";

  // This pointer is only compared after the reload, never followed, since the object belongs to
  // the scene that goes away.
  LocalizationManager* before = LocalizationManager::Instance();
  Tap("HUD/Settings/SettingsCanvas/Panel/CloseButton");
  EXPECT_NE(LocalizationManager::Instance(), before) << "the scene loaded again";
  EXPECT_EQ(engine->scene().FindObjectsOfType<LocalizationManager>().size(), 1u);
  EXPECT_EQ(TextOf("HUD/TapToPlay/TapText"), "НАЖМИ, ЧТОБЫ ИГРАТЬ");
  EXPECT_EQ(TextOf("HUD/LevelLabel"), "УРОВЕНЬ");
  EXPECT_EQ(Find("HUD/Settings/SettingsCanvas"), nullptr);
  EXPECT_FALSE(GameManager::_Ins()->gameStarted);
}

TEST_F(SettingsScreenTest, ClosingWithoutAChoiceKeepsTheScene) {
  LocalizationManager* before = LocalizationManager::Instance();
  Tap("HUD/Settings/SettingsButton");
  Tap("HUD/Settings/SettingsCanvas/Panel/CloseButton");
  // The same instance means that closing did not load the scene again.
  EXPECT_EQ(LocalizationManager::Instance(), before);
  EXPECT_EQ(Find("HUD/Settings/SettingsCanvas"), nullptr);
  // The key must be absent, not just 0: opening and closing the screen may not count as a choice
  // of language.
  EXPECT_FALSE(store().HasKey("userSetsLanguage"));
}

// The switch shows the state it will leave, mutes at once, and the choice
// is what the next start reads.
TEST_F(SettingsScreenTest, TheSoundSwitchMutesShowsItsStateAndIsStored) {
  const std::string sw = "HUD/Settings/SettingsCanvas/Panel/SoundRow/Switch";
  Tap("HUD/Settings/SettingsButton");
  EXPECT_EQ(TextOf(sw + "/Label"), "ACTIVÉ");
  EXPECT_FALSE(engine->audio().muted());
  Tap(sw);
  EXPECT_EQ(TextOf(sw + "/Label"), "DÉSACTIVÉ");
  EXPECT_TRUE(engine->audio().muted());
  // The key stores "off", so it is the reverse of the switch: 1 while muted, 0 once the sound is
  // on again.
  EXPECT_EQ(store().GetInt(GameSounds::kSoundOffKey), 1);
  Tap("HUD/Settings/SettingsCanvas/Panel/CloseButton");
  Tap("HUD/Settings/SettingsButton");
  EXPECT_EQ(TextOf(sw + "/Label"), "DÉSACTIVÉ") << "opened again, it shows the stored state";
  Tap(sw);
  EXPECT_EQ(TextOf(sw + "/Label"), "ACTIVÉ");
  EXPECT_FALSE(engine->audio().muted());
  EXPECT_EQ(store().GetInt(GameSounds::kSoundOffKey), 0);
}

TEST_F(SettingsScreenTest, StartingTheLevelTakesTheSettingsButtonAway) {
  Tap("HUD/TapToPlay");
  EXPECT_TRUE(GameManager::_Ins()->gameStarted);
  // Find gives null for the button once the level runs, though the first test finds it on the
  // start screen.
  EXPECT_EQ(Find("HUD/Settings/SettingsButton"), nullptr);
}

}  // namespace
