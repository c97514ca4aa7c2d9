/*
 * Holds the registered particle systems and runs two effects on them: a pop and flash of one
 * system, and a shrink of the whole list that ends in deactivation. AddMeToList fills the list,
 * and SetScalableParticle takes from the rider the system that the next StartEffect works on. A
 * phase change leads through ScaleDownAllSystems to ScaleDownAction. Awake empties the list, so a
 * system registered before it is forgotten.
 */
#include "drawing/ParticleMasterControll.h"

#include <algorithm>

#include "drawing/BatterFill.h"
#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "game/GameMath.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {
// How far the flash starts from the line's own colour towards highlightColor: 0 is the own colour,
// 1 the full highlight.
constexpr float kOutlineFlash = 1.0f;
constexpr float kFillFlash = 0.35f;
}  // namespace

void ParticleMasterControll::Awake() {
  allParticleSystems.clear();
  splineRider = scene()->FindObjectOfType<SplineRiderControll>();
}

void ParticleMasterControll::SetStartReferences() {
  splineRider = scene()->FindObjectOfType<SplineRiderControll>();
  SetScalableParticle();
  // SetStartReferences may run more than once; the guard keeps it from subscribing twice.
  if (!listening()) Listen(GameManager::OnPhaseChangedHandler, &ParticleMasterControll::ScaleDownAllSystems);
}

void ParticleMasterControll::Update() {
  // The B key starts the shrink at once, without the delay that a phase change gets.
  if (engine().input().GetKeyDown(eng::Key::B)) ScaleDownAction();
}

void ParticleMasterControll::SetScalableParticle() {
  SplineRiderControll* rider = splineRider.get();
  eng::ParticleSystem* ps = rider ? rider->drawParticleInUse.get() : nullptr;
  // Without a rider or a system in use both references become null, and the pop and the flash then
  // do nothing.
  lastOneIn = ps;
  lastParticleScalable = ps ? ps->gameObject() : nullptr;
}

void ParticleMasterControll::StartEffect() {
  BlingScale();
  // The pop comes at every call, the flash only once at least three systems are registered.
  if (allParticleSystems.size() > 2) StartCoroutine("EndOfTheLineEffect");
}

void ParticleMasterControll::BlingScale() {
  if (eng::GameObject* g = lastParticleScalable.get()) {
    const eng::vec3 s = g->transform().localScale();
    // Jumps to double size and eases back to the scale read before the jump: from 1 to 2, then to
    // 1 again within 0.2 seconds.
    g->transform().localScale(s * 2.0f);
    engine().tweens().Scale(g, s, 0.2f);
  }
  // The switch to the rider's system in use waits a second, so the pop and the flash still work on
  // the line just finished.
  Invoke("SetScalableParticle", 1.0f);
}

eng::Sequence ParticleMasterControll::EndOfTheLineEffect() {
  eng::ParticleSystem* ps = lastOneIn.get();
  auto* r = ps ? ps->GetComponent<eng::ParticleSystemRenderer>() : nullptr;
  if (!r || !r->sharedMaterial) co_return;
  const eng::Color target = r->sharedMaterial->color;
  // The flash changes a copy, so other users of the shared material keep their colour.
  std::shared_ptr<eng::Material> flash = r->sharedMaterial->Copy();
  // The flash brightens the line's own colour. A fill covers much of the
  // picture, so it brightens less: a fully lit dough would read as an egg.
  const float amount = ps->GetComponent<BatterFill>() ? kFillFlash : kOutlineFlash;
  // With the default highlight, a fill whose red is 0.2 starts at 0.2 + 0.35 * (1 - 0.2) = 0.48,
  // while an outline starts at 1.
  flash->color = eng::Lerp(target, highlightColor, amount);
  r->material(flash);
  // After a wait the renderer or its object may be gone, so the loop touches only the copied
  // material, which the coroutine itself keeps alive.
  while (!SameColor(flash->color, target)) {
    flash->color = EaseTowards(flash->color, target, time().deltaTime(), speedColorChange);
    co_await eng::NextFrame{};
  }
}

void ParticleMasterControll::ScaleDownAllSystems() { Invoke("ScaleDownAction", 0.2f); }

void ParticleMasterControll::ScaleDownAction() {
  // The tweens may outlast this component, so their callbacks hold a Ref and check it.
  eng::Ref<ParticleMasterControll> self(this);
  for (auto& entry : allParticleSystems)
    if (eng::ParticleSystem* ps = entry.get())
      engine().tweens().Scale(ps->gameObject(), eng::vec3(0.0f), 0.1f, eng::EaseType::Linear, [self] {
        // The first tween to finish switches off the whole list; the callbacks of the others then
        // find the work done.
        if (ParticleMasterControll* m = self.get()) m->DestroyAllSystems();
      });
}

void ParticleMasterControll::AddMeToList(eng::ParticleSystem* system) {
  allParticleSystems.emplace_back(system);
}

void ParticleMasterControll::DestroyAllSystems() {
  // The objects are deactivated, not destroyed, and their entries stay in the list, so StartEffect
  // still counts them.
  for (size_t i = allParticleSystems.size(); i-- > 0;)
    if (eng::ParticleSystem* ps = allParticleSystems[i].get()) ps->gameObject()->SetActive(false);
}

void ParticleMasterControll::Register(eng::TypeRegistry& r) {
  r.Component<ParticleMasterControll>("ParticleMasterControll")
      .field("highlightColor", &ParticleMasterControll::highlightColor)
      .field("speedColorChange", &ParticleMasterControll::speedColorChange)
      .method("SetStartReferences", &ParticleMasterControll::SetStartReferences)
      .method("SetScalableParticle", &ParticleMasterControll::SetScalableParticle)
      .method("StartEffect", &ParticleMasterControll::StartEffect)
      .method("BlingScale", &ParticleMasterControll::BlingScale)
      .method("EndOfTheLineEffect", &ParticleMasterControll::EndOfTheLineEffect)
      .method("ScaleDownAllSystems", &ParticleMasterControll::ScaleDownAllSystems)
      .method("ScaleDownAction", &ParticleMasterControll::ScaleDownAction)
      .method("DestroyAllSystems", &ParticleMasterControll::DestroyAllSystems);
}
