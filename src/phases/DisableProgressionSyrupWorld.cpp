/*
 * On the first enable, sets syrupLevelActive on the manager and calls the UI's SyrupLevelActive;
 * done_ turns later enables into no-ops.
 */
#include "phases/DisableProgressionSyrupWorld.h"

#include "game/GameManager.h"
#include "ui/UIControll.h"

void DisableProgressionSyrupWorld::OnEnable() {
  if (done_) return;
  done_ = true;
  GameManager* gm = GameManager::_Ins();
  if (!gm) return;
  gm->syrupLevelActive = true;
  if (UIControll* ui = gm->uIControll.get()) ui->SyrupLevelActive();
}

void DisableProgressionSyrupWorld::Register(eng::TypeRegistry& r) {
  r.Component<DisableProgressionSyrupWorld>("DisableProgressionSyrupWorld");
}
