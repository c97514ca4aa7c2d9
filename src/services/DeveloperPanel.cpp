/*
 * Lets Tab open and close a panel whose drop-down selects the A/B variant. Start hides the panel
 * and lends the drop-down to the A/B manager, which is then told to load on opening and to apply
 * on a change.
 */
#include "services/DeveloperPanel.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"
#include "services/ABTestManager.h"

void DeveloperPanel::Start() {
  if (eng::GameObject* p = panel.get()) p->SetActive(false);
  eng::Dropdown* d = variants.get();
  if (!d) return;
  if (ABTestManager* ab = ABTestManager::_Ins()) ab->dropDownTest = variants;
  Listen(d->valueChanged, &DeveloperPanel::VariantChosen);
}

// The index is ignored, as the manager holds the drop-down itself.
void DeveloperPanel::VariantChosen(int) {
  if (ABTestManager* ab = ABTestManager::_Ins()) ab->SetNewTest();
}

void DeveloperPanel::Update() {
  if (engine().input().GetKeyDown(eng::Key::Tab)) Toggle();
}

void DeveloperPanel::Toggle() {
  eng::GameObject* p = panel.get();
  if (!p) return;
  const bool open = !p->activeSelf();
  // Loading comes before the panel is shown, and closing loads nothing.
  if (open)
    if (ABTestManager* ab = ABTestManager::_Ins()) ab->LoadNewTest();
  p->SetActive(open);
}

void DeveloperPanel::Register(eng::TypeRegistry& r) {
  r.Component<DeveloperPanel>("DeveloperPanel")
      .field("panel", &DeveloperPanel::panel)
      .field("variants", &DeveloperPanel::variants)
      .method("Toggle", &DeveloperPanel::Toggle);
}
