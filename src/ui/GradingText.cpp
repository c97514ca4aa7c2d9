/*
 * Shows a randomly chosen localized praise and hides it after a delay. SetGradingText hides the
 * element, has LocalizationUIText look up the new key, shows the element again and schedules
 * DisableGradingText.
 */
#include "ui/GradingText.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "ui/LocalizationUIText.h"

void GradingText::SetGradingText(std::string) {
  // Otherwise the timer of an earlier praise would hide this one too soon.
  CancelInvoke("DisableGradingText");
  eng::GameObject* shown = gradingText.get();
  // Hiding first restarts the element's appearance animation when it shows again.
  if (shown) shown->SetActive(false);
  // With no sentences or no text component the element still pops up, with the words it already
  // had.
  if (LocalizationUIText* text = localizationUiText.get(); text && !gradingSentences.empty()) {
    // The index is valid only because Range leaves out its upper bound: three sentences give 0, 1
    // or 2.
    const int pick = engine().random().Range(0, static_cast<int>(gradingSentences.size()));
    text->key = gradingSentences[static_cast<size_t>(pick)];
    text->SetNewText();
  }
  if (shown) {
    shown->SetActive(true);
    // An animator keeps its place across hiding; the pop plays from its start.
    if (eng::Animator* pop = shown->GetComponent<eng::Animator>())
      for (int layer = 0; layer < static_cast<int>(pop->controller.layers.size()); ++layer)
        pop->Play(pop->controller.layers[static_cast<size_t>(layer)].defaultState, layer, 0.0f);
  }
  Invoke("DisableGradingText", 2.0f);
}

void GradingText::DisableGradingText() {
  // Hides only the referenced element, so this component can still take the next praise.
  if (eng::GameObject* shown = gradingText.get()) shown->SetActive(false);
}

void GradingText::Register(eng::TypeRegistry& r) {
  r.Component<GradingText>("GradingText")
      .field("gradingText", &GradingText::gradingText)
      .field("localizationUiText", &GradingText::localizationUiText)
      .field("gradingSentences", &GradingText::gradingSentences)
      .method("SetGradingText", &GradingText::SetGradingText)
      .method("DisableGradingText", &GradingText::DisableGradingText);
}
