/*
 * On the first enable only, looks up the scene's star emitter and, through the game manager, tells
 * the HUD that the bonus level is active; a missing scene, manager or HUD skips its step.
 */
#include "phases/BonusWorldManager.h"

#include "game/GameManager.h"
#include "platform/core/Scene.h"
#include "ui/EmmitStars.h"
#include "ui/UIControll.h"

void BonusWorldManager::OnEnable() {
  if (done_) return;
  done_ = true;
  if (eng::Scene* s = scene()) emmitStars = s->FindObjectOfType<EmmitStars>();
  GameManager* gm = GameManager::_Ins();
  if (UIControll* ui = gm ? gm->uIControll.get() : nullptr) ui->BonusLevelActive();
}

void BonusWorldManager::Register(eng::TypeRegistry& r) {
  r.Component<BonusWorldManager>("BonusWorldManager").field("emmitStars", &BonusWorldManager::emmitStars);
}
