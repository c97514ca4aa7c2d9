#include "game/PaintHint.h"

#include "drawing/SplineRiderControll.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "game/StartHelpers.h"
#include "game/TapToPlay.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "ui/LocalizationUIText.h"

void PaintHint::OnEnable() { Listen(SplineRiderControll::OnDistanceChangedHandler, &PaintHint::Painted); }

void PaintHint::Start() {
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  const bool firstLevel = data && data->Level() == 0 && !gm->bonusLevel;
  const bool drag = gm && gm->drawSplines;
  if (eng::Text* t = hintText.get()) {
    t->text = drag ? dragText : holdText;  // as it reads without language data
    if (auto* l = t->GetComponent<LocalizationUIText>()) {
      l->key = drag ? kDragKey : kHoldKey;
      l->SetNewText();
    }
  }
  // The hand presses and holds, or presses and drags along.
  if (drag)
    if (auto* a = GetComponent<eng::Animator>()) a->Play("Drag");
  // In colour-pick mode the first colour buttons come first; the hint waits
  // for the pick so the two do not cover each other.
  if (firstLevel && gm->pickPancakeColors_AB)
    if (TapToPlay* tap = scene()->FindObjectOfType<TapToPlay>()) {
      waitingForColour_ = true;
      Listen(tap->OnColorPickedHandler, &PaintHint::ColourPicked);
      Show(false);
      return;
    }
  Show(firstLevel);
}

void PaintHint::ColourPicked() {
  if (!waitingForColour_) return;
  waitingForColour_ = false;
  Show(true);
}

namespace {
// A tap already paints a little; the hint stays (while the finger is up)
// until a real stretch of line has been painted.
constexpr float kLearnedDistance = 1.5f;
}  // namespace

void PaintHint::Painted(float distance, bool painting) {
  if (shown && painting && distance >= kLearnedDistance) Show(false);
}

void PaintHint::Show(bool on) {
  shown = on;
  if (auto* hint = GetComponent<OnOfInstructions>()) {
    hint->enableInstruction = on;
    hint->Update();  // at once, not a frame late
  }
}

void PaintHint::Register(eng::TypeRegistry& r) {
  r.Component<PaintHint>("PaintHint")
      .field("hintText", &PaintHint::hintText)
      .field("holdText", &PaintHint::holdText)
      .field("dragText", &PaintHint::dragText)
      .field("shown", &PaintHint::shown);
}
