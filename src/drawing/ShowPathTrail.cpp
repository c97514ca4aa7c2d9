/*
 * Marks the line being painted with one of two trail children and sends guide trackers out from
 * the rider. SetStartReferences has to run first: it fills the tracker pool, finds the two trails
 * and subscribes to the rider's and game manager's events. From then on LateUpdate reuses one
 * tracker a second, while the spline-changed event swaps the trails at the new line's start. Phase
 * two switches the whole object off.
 */
#include "drawing/ShowPathTrail.h"

#include "drawing/GuideShowPathTrail.h"
#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "game/SetActive.h"
#include "platform/core/Engine.h"

namespace {
constexpr int kTrackers = 5;
}  // namespace

void ShowPathTrail::SetStartReferences() {
  SplineRiderControll* rider = splineRider.get();
  eng::SplinePath* path = rider ? rider->CurrentPath() : nullptr;
  trackers.clear();
  if (trail_GuideObjectsFireAndForget) {
    const eng::vec3 at =
        path ? path->GetPointAtDistance(rider->distanceTravelled, eng::EndOfPathInstruction::Loop)
             : transform().position();
    // A failed copy still takes a slot, so LateUpdate tests the tracker it picks for null.
    for (int i = 0; i < kTrackers; ++i) {
      eng::GameObject* t = eng::Instantiate(*trail_GuideObjectsFireAndForget.get(), at, eng::Identity());
      if (t && t->transform().childCount() > 0) t->transform().GetChild(0)->gameObject()->SetActive(false);
      trackers.emplace_back(t);
    }
  }
  trail01 = transform().childCount() > 0 ? transform().GetChild(0)->gameObject() : nullptr;
  trail02 = transform().childCount() > 1 ? transform().GetChild(1)->gameObject() : nullptr;
  endOfPathInstruction = eng::EndOfPathInstruction::Stop;
  // SetStartReferences may be called again; without this test each event would then run its
  // handler twice.
  if (!listening()) {
    Listen(SplineRiderControll::OnSplineChangedHandler, &ShowPathTrail::OnPathChangedResetDistance);
    Listen(GameManager::OnPhaseTwoStartedHandler, &ShowPathTrail::DisableOnPhaseTwo);
  }
  SetActive(trail01, false);
  SetActive(trail02, false);
  if (path) transform().position(path->GetPointAtDistance(0, endOfPathInstruction));
  // Both trails stay off while the object is moved to the line's start; EnableTrail shows the
  // first one 0.1 s later.
  StartCoroutine("EnableTrail");
}

eng::Sequence ShowPathTrail::EnableTrail() {
  co_await eng::WaitSeconds{0.1f};
  SetActive(trail01, true);
  SetActive(trail02, false);
}

void ShowPathTrail::LateUpdate() {
  const float now = time().time();
  if (nextTracker >= now) return;
  // The timer is set before the path test, so a second without a path is skipped, not made up for
  // later.
  nextTracker = now + 1.0f;
  SplineRiderControll* rider = splineRider.get();
  eng::SplinePath* path = rider ? rider->CurrentPath() : nullptr;
  if (!path || trackers.empty()) return;
  const eng::vec3 at = path->GetPointAtDistance(rider->distanceTravelled, eng::EndOfPathInstruction::Loop);
  // The pool is used as a ring: with five trackers the counter runs 0 to 4, and 5 becomes 0, which
  // takes back the tracker launched longest ago.
  if (int_trackerCounter >= static_cast<int>(trackers.size())) int_trackerCounter = 0;
  if (eng::GameObject* t = trackers[static_cast<size_t>(int_trackerCounter)].get()) {
    t->transform().position(at);
    if (auto* g = t->GetComponent<GuideShowPathTrail>()) {
      g->splineRider = rider;
      g->SetDistance();
      g->splineNumber = rider->splineCounter;
    }
  }
  ++int_trackerCounter;
}

// The rider raises its line counter before it sends this event, so ExchangePaths already sees the
// new line.
void ShowPathTrail::OnPathChangedResetDistance() {
  CancelInvoke("OnPathChangedResetDistance");
  ExchangePaths();
}

void ShowPathTrail::ExchangePaths() {
  eng::GameObject* a = trail01.get();
  const bool firstActive = a && a->activeSelf();
  // The order matters: the shown trail goes off, the object moves, then the other trail comes on
  // at the new place. If neither is active, trail01 is shown.
  SetActive(firstActive ? trail01 : trail02, false);
  SplineRiderControll* rider = splineRider.get();
  if (eng::SplinePath* path = rider ? rider->CurrentPath() : nullptr)
    transform().position(path->GetPointAtDistance(0, eng::EndOfPathInstruction::Stop));
  SetActive(firstActive ? trail02 : trail01, true);
}

void ShowPathTrail::DisableOnPhaseTwo() { gameObject()->SetActive(false); }

void ShowPathTrail::Register(eng::TypeRegistry& r) {
  r.Component<ShowPathTrail>("ShowPathTrail")
      .field("splineRider", &ShowPathTrail::splineRider)
      .field("trail_GuideObjectsFireAndForget", &ShowPathTrail::trail_GuideObjectsFireAndForget)
      .method("SetStartReferences", &ShowPathTrail::SetStartReferences)
      .method("EnableTrail", &ShowPathTrail::EnableTrail)
      .method("OnPathChangedResetDistance", &ShowPathTrail::OnPathChangedResetDistance)
      .method("ExchangePaths", &ShowPathTrail::ExchangePaths)
      .method("DisableOnPhaseTwo", &ShowPathTrail::DisableOnPhaseTwo);
}
