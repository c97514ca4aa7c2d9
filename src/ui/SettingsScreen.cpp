/*
 * Shows and hides the settings canvas, flips the sound setting and loads scene 0 when the language
 * id differs between opening and closing. Opening records the id that closing compares, so the two
 * calls work as a pair. The sound label is redrawn from the stored setting on each opening and
 * each switch.
 */
#include "ui/SettingsScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "ui/GameSounds.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationUIText.h"

namespace {
// Gives -1 without a manager, the same value that CloseSettings leaves behind to mean nothing to
// compare.
int CurrentLanguage() {
  const LocalizationManager* m = LocalizationManager::Instance();
  return m ? m->currentLanguageID : -1;
}
}  // namespace

void SettingsScreen::OpenSettings() {
  languageWhenOpened_ = CurrentLanguage();
  if (eng::GameObject* canvas = settingsCanvas.get()) canvas->SetActive(true);
  ShowSoundState();
}

void SettingsScreen::CloseSettings() {
  if (eng::GameObject* canvas = settingsCanvas.get()) canvas->SetActive(false);
  // At -1 the comparison is skipped, so a second close cannot reload; opened at id 1 and closed at
  // 2, it does.
  if (languageWhenOpened_ >= 0 && CurrentLanguage() != languageWhenOpened_) engine().LoadScene(0);
  languageWhenOpened_ = -1;
}

void SettingsScreen::ToggleSound() {
  GameSounds::SoundOn(engine(), !GameSounds::SoundOn(engine()));
  ShowSoundState();
}

void SettingsScreen::ShowSoundState() {
  LocalizationUIText* state = soundState.get();
  if (!state) return;
  state->key = GameSounds::SoundOn(engine()) ? "ON" : "OFF";
  state->SetNewText();
}

void SettingsScreen::HideSettingsButton() {
  if (eng::GameObject* button = settingsButton.get()) button->SetActive(false);
}

void SettingsScreen::Register(eng::TypeRegistry& r) {
  r.Component<SettingsScreen>("SettingsScreen")
      .field("settingsCanvas", &SettingsScreen::settingsCanvas)
      .field("settingsButton", &SettingsScreen::settingsButton)
      .field("soundState", &SettingsScreen::soundState)
      .method("OpenSettings", &SettingsScreen::OpenSettings)
      .method("CloseSettings", &SettingsScreen::CloseSettings)
      .method("ToggleSound", &SettingsScreen::ToggleSound)
      .method("HideSettingsButton", &SettingsScreen::HideSettingsButton);
}
