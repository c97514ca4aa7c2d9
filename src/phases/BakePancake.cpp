/*
 * StartBaking waits, then runs a coroutine that eases the pancake's colour towards lerpToColor
 * frame by frame. RevertColorOnFlip stops that coroutine and starts one that eases from white to
 * the colour remembered in oldBackupMat. Both write through Tint, and both end once the colours
 * are nearly equal.
 */
#include "phases/BakePancake.h"

#include <cmath>

#include "game/GameMath.h"
#include "platform/core/Engine.h"

namespace {
constexpr float kFlashReturnRate = 8.0f;

// Colours this close count as equal, so the exponential approach ends.
bool Approximately(const eng::Color& a, const eng::Color& b) {
  // The test holds for each channel separately: 0.5005 matches 0.5, while 0.502 does not.
  constexpr float kEps = 1e-3f;
  return std::abs(a.r - b.r) < kEps && std::abs(a.g - b.g) < kEps && std::abs(a.b - b.b) < kEps &&
         std::abs(a.a - b.a) < kEps;
}
}  // namespace

void BakePancake::Tint(const eng::Color& c) {
  if (eng::MeshRenderer* r = oldMaterial.get())
    if (auto m = r->material()) m->color = c;
}

void BakePancake::StartBaking() { Invoke("InvokedBaking", 0.8f); }

void BakePancake::InvokedBaking() { StartCoroutine("BakingPhaseEffect"); }

eng::Sequence BakePancake::BakingPhaseEffect() {
  eng::MeshRenderer* r = oldMaterial.get();
  auto shared = r ? r->sharedMaterial() : nullptr;
  if (!shared) co_return;
  // Must be read before the first Tint, since this is the colour the flip returns to.
  oldBackupMat = shared->color;
  eng::Color copy = shared->color;
  while (!Approximately(copy, lerpToColor)) {
    copy = EaseTowards(copy, lerpToColor, time().deltaTime(), speedColorChange);
    Tint(copy);
    co_await eng::NextFrame{};
  }
}

void BakePancake::RevertColorOnFlip() {
  // Both effects tint the same material, so the baking loop has to stop or the two would pull the
  // colour in opposite directions.
  StopCoroutine("BakingPhaseEffect");
  StartCoroutine("RevertColorEffect");
}

eng::Sequence BakePancake::RevertColorEffect() {
  if (!oldMaterial) co_return;
  // Starting from white instead of the current colour makes the flash. If oldBackupMat is still
  // white, the loop ends without tinting.
  eng::Color copy = eng::Color::White();
  while (!Approximately(copy, oldBackupMat)) {
    copy = EaseTowards(copy, oldBackupMat, time().deltaTime(), kFlashReturnRate);
    Tint(copy);
    co_await eng::NextFrame{};
  }
}

void BakePancake::Register(eng::TypeRegistry& r) {
  r.Component<BakePancake>("BakePancake")
      .field("oldMaterial", &BakePancake::oldMaterial)
      .field("lerpToColor", &BakePancake::lerpToColor)
      .field("speedColorChange", &BakePancake::speedColorChange)
      .field("oldBackupMat", &BakePancake::oldBackupMat)
      .method("StartBaking", &BakePancake::StartBaking)
      .method("InvokedBaking", &BakePancake::InvokedBaking)
      .method("BakingPhaseEffect", &BakePancake::BakingPhaseEffect)
      .method("RevertColorOnFlip", &BakePancake::RevertColorOnFlip)
      .method("RevertColorEffect", &BakePancake::RevertColorEffect);
}
