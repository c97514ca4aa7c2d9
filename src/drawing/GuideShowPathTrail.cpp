/*
 * Moves a marker along the rider's current path by a distance of its own, but only while the
 * rider's splineCounter equals splineNumber. SetDistance starts a run from the rider's own
 * distance, and InvokedActivate shows the first child shortly after. The child goes dark again at
 * the end of the lead or at a spline change.
 */
#include "drawing/GuideShowPathTrail.h"

#include "drawing/SplineRiderControll.h"
#include "platform/core/Engine.h"

// Listens from Start on, not again after a disable.
void GuideShowPathTrail::Start() {
  Listen(SplineRiderControll::OnSplineChangedHandler, &GuideShowPathTrail::DestroyOnPathChange);
}

void GuideShowPathTrail::Update() {
  SplineRiderControll* rider = splineRider.get();
  if (rider && rider->splineCounter == splineNumber) FireTrackers();
}

void GuideShowPathTrail::ShowVisual(bool on) {
  if (transform().childCount() > 0) transform().GetChild(0)->gameObject()->SetActive(on);
}

void GuideShowPathTrail::FireTrackers() {
  SplineRiderControll* rider = splineRider.get();
  if (!rider) return;
  // With the rider at 5, the distance grows until it reaches or just passes 13, then the child is
  // hidden. If the rider moves on, the marker advances again but stays hidden until
  // InvokedActivate runs.
  if (distanceTravelled < rider->distanceTravelled + 8)
    distanceTravelled += speedOfTrail * time().deltaTime();
  else
    ShowVisual(false);
  // Stop keeps the marker at the path's end when the distance exceeds its length.
  if (eng::SplinePath* p = rider->CurrentPath())
    transform().position(p->GetPointAtDistance(distanceTravelled, eng::EndOfPathInstruction::Stop));
}

void GuideShowPathTrail::SetDistance() {
  if (SplineRiderControll* rider = splineRider.get()) distanceTravelled = rider->distanceTravelled;
  // The short delay gives Update time to move the marker to the new distance before it shows.
  Invoke("InvokedActivate", 0.1f);
}

void GuideShowPathTrail::InvokedActivate() { ShowVisual(true); }

void GuideShowPathTrail::DestroyOnPathChange() { ShowVisual(false); }

void GuideShowPathTrail::Register(eng::TypeRegistry& r) {
  r.Component<GuideShowPathTrail>("GuideShowPathTrail")
      .field("speedOfTrail", &GuideShowPathTrail::speedOfTrail)
      .method("FireTrackers", &GuideShowPathTrail::FireTrackers)
      .method("SetDistance", &GuideShowPathTrail::SetDistance)
      .method("InvokedActivate", &GuideShowPathTrail::InvokedActivate)
      .method("DestroyOnPathChange", &GuideShowPathTrail::DestroyOnPathChange);
}
