#pragma once
// The settings screen of the start screen: a button opens it, and it holds
// the language list (bound to LocalizationManager in content) and the
// sound switch. Texts already on screen keep their language until the
// scene loads again, so closing the screen after a new language was chosen
// reloads the scene; at the start screen nothing is lost by that.
#include "platform/core/Component.h"

class LocalizationUIText;

namespace eng {
class TypeRegistry;
}

class SettingsScreen : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> settingsCanvas;
  eng::Ref<eng::GameObject> settingsButton;
  eng::Ref<LocalizationUIText> soundState;  // shows "ON" or "OFF"

  void OpenSettings();
  void CloseSettings();
  void ToggleSound();
  // The level has begun: the way to the settings closes with the start screen.
  void HideSettingsButton();

  static void Register(eng::TypeRegistry& r);

 private:
  void ShowSoundState();

  int languageWhenOpened_ = -1;
};
