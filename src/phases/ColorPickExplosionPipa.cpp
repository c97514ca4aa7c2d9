/*
 * When a new colour is displayed, ExplodePipa spawns a burst, hides the painting tool and lifts it
 * to kDropFrom; CreatePipa shows it again shortly after and FallFromTheSky drops it to its old
 * height. A picked colour takes a separate path, PipaBlip, which triggers a delayed blip on the
 * parent PipicaControll. The flag exploding_ and f_startHeight tie the steps together: the height
 * is measured only when no burst is in progress.
 */
#include "phases/ColorPickExplosionPipa.h"

#include <algorithm>

#include "drawing/PipicaControll.h"
#include "game/GameManager.h"
#include "game/TapToPlay.h"
#include "phases/PickColorForPancake.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

void ColorPickExplosionPipa::Start() {
  GameManager* gm = GameManager::_Ins();
  // Outside this variant no listener is registered, so neither event reaches this component.
  if (!gm || !gm->pickPancakeColors_AB) return;
  tapToPlay = scene()->FindObjectOfType<TapToPlay>();
  pickColorForPancake = scene()->FindObjectOfType<PickColorForPancake>();
  if (TapToPlay* t = tapToPlay.get()) Listen(t->OnColorPickedHandler, &ColorPickExplosionPipa::PipaBlip);
  if (PickColorForPancake* p = pickColorForPancake.get())
    Listen(p->OnColorDisplayHandler, &ColorPickExplosionPipa::ExplodePipa);
  pipicaControll = gameObject()->GetComponentInParent<PipicaControll>();
}

void ColorPickExplosionPipa::ExplodePipa() {
  // A burst can interrupt an earlier one, so its pending reappearance and running fall are dropped
  // first; otherwise the old fall would go on moving the raised tool.
  CancelInvoke("CreatePipa");
  StopCoroutine("FallFromTheSky");
  eng::GameObject* tool = paintingTool.get();
  if (ps_pipaExplosion)
    eng::Instantiate(*ps_pipaExplosion.get(), transform().position(), eng::quat(1, 0, 0, 0));
  // A burst that comes while the last one is still up or falling keeps the
  // height from before the first: the tool must land where it stood.
  if (tool && !exploding_) f_startHeight = tool->transform().localPosition().y;
  // Stays set when a new burst stops the fall, because only the end of FallFromTheSky clears it.
  // That is what protects f_startHeight.
  exploding_ = true;
  ShowTool(false);
  if (tool) {
    eng::vec3 p = tool->transform().localPosition();
    p.y = kDropFrom;
    tool->transform().localPosition(p);
  }
  // The tool is already at the drop height while hidden, so the jump upwards is not seen.
  Invoke("CreatePipa", 0.2f);
}

void ColorPickExplosionPipa::CreatePipa() {
  ShowTool(true);
  StartCoroutine("FallFromTheSky");
}

eng::Sequence ColorPickExplosionPipa::FallFromTheSky() {
  float counter = 0;
  for (;;) {
    // Fetched again after each wait, since the tool may have gone between frames; the fall then
    // simply ends.
    eng::GameObject* tool = paintingTool.get();
    if (!tool || tool->transform().localPosition().y <= f_startHeight) break;
    counter += time().deltaTime() * lerpSpeed;
    const float t = std::min(counter, 1.0f);
    const eng::vec3 p = tool->transform().localPosition();
    // Only the height changes: it is multiplied by 1 - t, and t itself grows each frame, so the
    // fall speeds up. With steps of 0.25 from height 4 to a start height of 1, it goes 3, 1.5,
    // then 0.375, which is raised to 1.
    eng::vec3 next = p + (eng::vec3(p.x, 0, p.z) - p) * t;
    // It lands where it stood: the last step stops there instead of passing it.
    next.y = std::max(next.y, f_startHeight);
    tool->transform().localPosition(next);
    // At height 0 the fall is over: a start height below it is never reached.
    if (t >= 1 && f_startHeight < 0) break;
    co_await eng::NextFrame{};
  }
  exploding_ = false;
}

void ColorPickExplosionPipa::PipaBlip() { Invoke("InvokedBlip", 0.1f); }

void ColorPickExplosionPipa::InvokedBlip() {
  if (PipicaControll* p = pipicaControll.get()) p->TriggerPipicaBlipOnSplineChange();
}

void ColorPickExplosionPipa::ShowTool(bool on) {
  // Switches the renderers and not their objects, so the tool itself stays active while hidden;
  // only the top part is deactivated as a whole.
  for (auto& r : mshrnd_renderersToDisable)
    if (eng::MeshRenderer* m = r.get()) m->enabled(on);
  if (eng::GameObject* top = pipaTopPartToDisable.get()) top->SetActive(on);
}

void ColorPickExplosionPipa::Register(eng::TypeRegistry& r) {
  r.Component<ColorPickExplosionPipa>("ColorPickExplosionPipa")
      .field("ps_pipaExplosion", &ColorPickExplosionPipa::ps_pipaExplosion)
      .field("mshrnd_renderersToDisable", &ColorPickExplosionPipa::mshrnd_renderersToDisable)
      .field("pipaTopPartToDisable", &ColorPickExplosionPipa::pipaTopPartToDisable)
      .field("paintingTool", &ColorPickExplosionPipa::paintingTool)
      .field("lerpSpeed", &ColorPickExplosionPipa::lerpSpeed)
      .field("f_startHeight", &ColorPickExplosionPipa::f_startHeight)
      .field("pipicaControll", &ColorPickExplosionPipa::pipicaControll)
      .field("tapToPlay", &ColorPickExplosionPipa::tapToPlay)
      .field("pickColorForPancake", &ColorPickExplosionPipa::pickColorForPancake)
      .method("ExplodePipa", &ColorPickExplosionPipa::ExplodePipa)
      .method("CreatePipa", &ColorPickExplosionPipa::CreatePipa)
      .method("FallFromTheSky", &ColorPickExplosionPipa::FallFromTheSky)
      .method("PipaBlip", &ColorPickExplosionPipa::PipaBlip)
      .method("InvokedBlip", &ColorPickExplosionPipa::InvokedBlip);
}
