/*
 * Copies the wording that LocalizationManager finds for `key` into a text element; the manager has
 * to be awake before Start runs here.
 */
#include "ui/LocalizationUIText.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"
#include "ui/LocalizationManager.h"

void LocalizationUIText::Start() { SetNewText(); }

void LocalizationUIText::SetNewText() {
  LocalizationManager* manager = LocalizationManager::Instance();
  eng::Text* text = GetComponent<eng::Text>();
  // Without a manager or text element the old words stay.
  if (!manager || !text) return;
  text->text = manager->GetText(key);
}

void LocalizationUIText::Register(eng::TypeRegistry& r) {
  r.Component<LocalizationUIText>("LocalizationUIText")
      .field("key", &LocalizationUIText::key)
      .method("SetNewText", &LocalizationUIText::SetNewText);
}
