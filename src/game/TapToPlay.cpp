/*
 * Marks the game as started and hides the panel on a press. Picking a colour runs those same steps
 * first, so its listeners are called after them.
 */
#include "game/TapToPlay.h"

#include "game/GameManager.h"

void TapToPlay::OnPointerDown() {
  if (GameManager* gm = GameManager::_Ins()) gm->gameStarted = true;
  if (eng::GameObject* panel = tapToPlayCanvas.get()) panel->SetActive(false);
}

void TapToPlay::ColorPickStartGame() {
  OnPointerDown();
  OnColorPickedHandler.Invoke();
}

void TapToPlay::Register(eng::TypeRegistry& r) {
  r.Component<TapToPlay>("TapToPlay")
      .field("tapToPlayCanvas", &TapToPlay::tapToPlayCanvas)
      .method("OnPointerDown", &TapToPlay::OnPointerDown)
      .method("ColorPickStartGame", &TapToPlay::ColorPickStartGame);
}
