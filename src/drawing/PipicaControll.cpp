/*
 * Drives the dispenser through two stages. While painting, Update eases its local position down or
 * up with the pointer, and each release sets off a nod and a colour fade. Once GamePhase leaves 0,
 * finalStarted latches and GoToTheBasket tweens the object to its final place. Update then watches
 * the distance: within 1 unit the model is cut loose as a physics body, and at the exact spot
 * RotateMe turns the object. SetStartReferences must come first, since it finds the animator, the
 * rider and the final place.
 */
#include "drawing/PipicaControll.h"

#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "game/GameMath.h"
#include "phases/ColorPickerSPlines.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

using eng::vec3;

namespace {
constexpr float kLiftOffThePancake = 1.6f;
}  // namespace

// Resolves the Ref at every call. Update refreshes the raw finalPlace pointer through this each
// frame, so it does not use a transform whose object has gone.
eng::Transform* PipicaControll::FinalPlace() const {
  eng::GameObject* g = finalPlaceObject_.get();
  return g ? &g->transform() : nullptr;
}

void PipicaControll::SetStartReferences() {
  animator = GetComponent<eng::Animator>();
  splineRider = scene()->FindObjectOfType<SplineRiderControll>();
  finalPlaceObject_ = scene()->FindWithTag("PipicaFinalLocation");
  finalPlace = FinalPlace();
  if (!listening())
    Listen(SplineRiderControll::OnSplineChangedHandler, &PipicaControll::TriggerPipicaBlipOnSplineChange);
  transform().localPosition(pipicaUpPosition);
  StartCoroutine("PipicaBlip");
}

void PipicaControll::Update() {
  GameManager* gm = GameManager::_Ins();
  // Nothing moves before the game has started or during a syrup level.
  if (!gm || gm->syrupLevelActive || !gm->gameStarted) return;
  finalPlace = FinalPlace();
  const float now = time().time(), dt = time().deltaTime();
  // finalStarted keeps this branch in force even if the phase returns to 0, and lets GoToTheBasket
  // run just once.
  if (gm->GamePhase() != 0 || finalStarted) {
    if (!finalStarted) {
      finalStarted = true;
      GoToTheBasket();
    }
    // The turn waits for the exact end position of the tween, not for the looser 1 unit that
    // counts as arrival below.
    if (finalPlace && transform().position() == finalPlace->position() && !rotationDOne) {
      rotationDOne = true;
      RotateMe();
    }
  } else if (engine().input().GetPointer()) {
    const vec3 p = transform().localPosition();
    transform().localPosition(EaseTowards(p, pipicaDownPosition, dt, speedDown));
    // Arms the release branch, so its nod and flash run once for each press and not on every frame
    // with the finger up.
    ableToTrigger = true;
  } else {
    const vec3 p = transform().localPosition();
    transform().localPosition(EaseTowards(p, pipicaUpPosition, dt, speedUp));
    if (ableToTrigger) {
      lerpBackTimer = now + 0.01f;
      if (eng::Animator* a = animator.get()) a->SetTrigger("Bling");
      // The running fade is stopped first; otherwise two coroutines would write the same colour in
      // turn.
      StopCoroutine("PipicaBlip");
      StartCoroutine("PipicaBlip");
      if (transform().childCount() > 0) {
        eng::Transform* model = transform().GetChild(0);
        // Multiplying on the right tilts the model about its own x axis, 5 degrees on from its
        // present rotation.
        const eng::quat nod = model->localRotation() * glm::angleAxis(glm::radians(5.0f), vec3(1, 0, 0));
        engine().tweens().RotateLocal(model->gameObject(), nod, 0.2f, eng::EaseType::OutSine);
      }
      Invoke("RotateBack", 1.0f);
      ableToTrigger = false;
    }
  }
  if (lerpBackTimer < now && !finalStarted) RotateBack();
  if (finalPlace && glm::distance(transform().position(), finalPlace->position()) < 1.0f) arrived = true;
  if (arrived && !doneArrived) {
    // arrived stays true from then on, so this second flag keeps the collider and body from being
    // added again.
    doneArrived = true;
    if (transform().childCount() > 0) {
      eng::GameObject* model = transform().GetChild(0)->gameObject();
      // The model leaves its parent before it gets a body, so it can fall on its own while this
      // object's tween carries on to the basket.
      model->SetParent(nullptr, true);
      auto* capsule = model->AddComponent<eng::CapsuleCollider>();
      capsule->height = 4.82f;
      capsule->center = vec3(0, -1.66f, 0);
      capsule->radius = 0.8f;
      auto* body = model->AddComponent<eng::Rigidbody>();
      body->useGravity = true;
      body->isKinematic = false;
      body->mass = 100;
    }
  }
}

eng::Sequence PipicaControll::PipicaBlip() {
  // White remains the target when the rider, its path or the path's material is missing. The fade
  // below then starts at its goal and ends at once.
  eng::Color target = eng::Color::White();
  if (SplineRiderControll* rider = splineRider.get())
    if (eng::SplinePath* p = rider->CurrentPath())
      if (auto* pick = p->GetComponent<ColorPickerSPlines>())
        if (pick->splineMat) target = pick->splineMat->color;
  eng::GameObject* part = pipicaColor.get();
  auto* r = part ? part->GetComponent<eng::MeshRenderer>() : nullptr;
  if (!r || !r->sharedMaterial()) co_return;
  std::shared_ptr<eng::Material> m = r->material();
  m->color = eng::Color::White();
  // Each pass eases one frame's share of the way. The shared pointer keeps the material alive
  // between frames, even if the renderer goes.
  while (!SameColor(m->color, target)) {
    m->color = EaseTowards(m->color, target, time().deltaTime(), speedColorChange);
    co_await eng::NextFrame{};
  }
}

void PipicaControll::TriggerPipicaBlipOnSplineChange() {
  StopCoroutine("PipicaBlip");
  StartCoroutine("PipicaBlip");
}

void PipicaControll::GoToTheBasket() {
  eng::GameObject* place = finalPlaceObject_.get();
  if (!place) return;
  // Up first, then across: the baked pancake appears under the dispenser,
  // which must not be seen standing on it.
  const vec3 basket = place->transform().position();
  // The second move starts from the first one's callback, 0.2 seconds later, when the object may
  // be gone; hence the Ref and its check. The whole trip takes 0.2 + 0.6 = 0.8 seconds.
  eng::Ref<eng::GameObject> self(gameObject());
  eng::Tweens* tweens = &engine().tweens();
  tweens->Move(gameObject(), transform().position() + vec3(0, kLiftOffThePancake, 0), 0.2f,
               eng::EaseType::OutSine, [self, basket, tweens] {
                 if (eng::GameObject* g = self.get()) tweens->Move(g, basket, 0.6f);
               });
  // Without its tag the place is no longer found by a later search for "PipicaFinalLocation". This
  // object still reaches it through finalPlaceObject_.
  place->tag = "Untagged";
  if (eng::Animator* a = animator.get()) a->SetBool("Final", true);
}

void PipicaControll::RotateMe() {
  engine().tweens().Rotate(gameObject(), eng::EulerDegrees(finalRotation), 0.6f);
}

// One call is one frame's step towards startROtation, so the full return relies on Update calling
// it again and again. After the model has been cut loose there may be no child left to turn.
void PipicaControll::RotateBack() {
  if (transform().childCount() < 1) return;
  eng::Transform* model = transform().GetChild(0);
  model->localRotation(
      EaseTowards(model->localRotation(), startROtation, time().deltaTime(), rotateBackSpeed));
}

void PipicaControll::Register(eng::TypeRegistry& r) {
  r.Component<PipicaControll>("PipicaControll")
      .field("pipicaUpPosition", &PipicaControll::pipicaUpPosition)
      .field("pipicaDownPosition", &PipicaControll::pipicaDownPosition)
      .field("speedUp", &PipicaControll::speedUp)
      .field("speedDown", &PipicaControll::speedDown)
      .field("pipicaColor", &PipicaControll::pipicaColor)
      .field("speedColorChange", &PipicaControll::speedColorChange)
      .field("startROtation", &PipicaControll::startROtation)
      .field("rotateBackSpeed", &PipicaControll::rotateBackSpeed)
      .field("finalRotation", &PipicaControll::finalRotation)
      .method("SetStartReferences", &PipicaControll::SetStartReferences)
      .method("PipicaBlip", &PipicaControll::PipicaBlip)
      .method("TriggerPipicaBlipOnSplineChange", &PipicaControll::TriggerPipicaBlipOnSplineChange)
      .method("GoToTheBasket", &PipicaControll::GoToTheBasket)
      .method("RotateMe", &PipicaControll::RotateMe)
      .method("RotateBack", &PipicaControll::RotateBack);
}
