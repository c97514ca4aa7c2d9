#include "ui/SettingsScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "ui/LocalizationManager.h"

namespace {
int CurrentLanguage() {
  const LocalizationManager* m = LocalizationManager::Instance();
  return m ? m->currentLanguageID : -1;
}
}  // namespace

void SettingsScreen::OpenSettings() {
  languageWhenOpened_ = CurrentLanguage();
  if (eng::GameObject* canvas = settingsCanvas.get()) canvas->SetActive(true);
}

void SettingsScreen::CloseSettings() {
  if (eng::GameObject* canvas = settingsCanvas.get()) canvas->SetActive(false);
  if (languageWhenOpened_ >= 0 && CurrentLanguage() != languageWhenOpened_) engine().LoadScene(0);
  languageWhenOpened_ = -1;
}

void SettingsScreen::HideSettingsButton() {
  if (eng::GameObject* button = settingsButton.get()) button->SetActive(false);
}

void SettingsScreen::Register(eng::TypeRegistry& r) {
  r.Component<SettingsScreen>("SettingsScreen")
      .field("settingsCanvas", &SettingsScreen::settingsCanvas)
      .field("settingsButton", &SettingsScreen::settingsButton)
      .method("OpenSettings", &SettingsScreen::OpenSettings)
      .method("CloseSettings", &SettingsScreen::CloseSettings)
      .method("HideSettingsButton", &SettingsScreen::HideSettingsButton);
}
