/*
 * Waits for the flip event, then fetches the TheWorld component of the current world, enables the
 * order picture's animator and puts the world's active texture into the picture.
 */
#include "phases/ColorPickOrderMatchupSystem.h"

#include "game/GameManager.h"
#include "game/TheWorld.h"
#include "platform/ui/Image.h"

void ColorPickOrderMatchupSystem::Start() {
  Listen(GameManager::OnPancakeFlippedHandler, &ColorPickOrderMatchupSystem::GetTheOrderPaperAndMatchup);
}

void ColorPickOrderMatchupSystem::GetTheOrderPaperAndMatchup() {
  GameManager* gm = GameManager::_Ins();
  eng::GameObject* world = gm ? gm->GetCurrentWorld() : nullptr;
  // Looked up at the flip and not at Start, so the picture comes from the world in play at that
  // moment. Without a manager or a world this becomes null and the picture keeps its texture.
  theWoldScript = world ? world->GetComponent<TheWorld>() : nullptr;
  if (eng::Animator* a = anim_OrderImagerAnimator.get()) a->enabled(true);
  if (eng::RawImage* img = rwimg_orderImage.get())
    if (TheWorld* w = theWoldScript.get()) img->texture = w->GetActiveTexture();
}

void ColorPickOrderMatchupSystem::Register(eng::TypeRegistry& r) {
  r.Component<ColorPickOrderMatchupSystem>("ColorPickOrderMatchupSystem")
      .field("anim_OrderImagerAnimator", &ColorPickOrderMatchupSystem::anim_OrderImagerAnimator)
      .field("rwimg_orderImage", &ColorPickOrderMatchupSystem::rwimg_orderImage)
      .field("theWoldScript", &ColorPickOrderMatchupSystem::theWoldScript)
      .method("GetTheOrderPaperAndMatchup", &ColorPickOrderMatchupSystem::GetTheOrderPaperAndMatchup);
}
