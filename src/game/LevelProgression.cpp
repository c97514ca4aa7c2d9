/*
 * Turns the rider's distance events into one running total for the progress bar. A level start
 * finds the rider and sums its lines, each distance event adjusts the total, and a change of line
 * restarts the per-line distance.
 */
#include "game/LevelProgression.h"

#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "ui/UIControll.h"

// Listens from Awake on, not again after a disable.
void LevelProgression::Awake() {
  Listen(GameManager::OnLevelStartedHandler, &LevelProgression::GetCurrentSplineRider);
  Listen(SplineRiderControll::OnDistanceChangedHandler, &LevelProgression::UpdateLevelProgression);
  Listen(SplineRiderControll::OnSplineChangedHandler, &LevelProgression::SplineChanged);
}

void LevelProgression::Fill() {
  if (GameManager* gm = GameManager::_Ins())
    if (UIControll* ui = gm->uIControll.get())
      ui->FillLevelProgressionImage(currentDistanceTraveled, totalDistance);
}

// The last cumulative length of a path is its full length, so lines of 3 and 5 give a total of 8;
// empty paths add nothing. Without a world or rider the total stays 0.
void LevelProgression::GetCurrentSplineRider() {
  GameManager* gm = GameManager::_Ins();
  eng::GameObject* world = gm ? gm->GetCurrentWorld() : nullptr;
  splineRider = world ? world->GetComponentInChildren<SplineRiderControll>() : nullptr;
  totalDistance = currentDistanceTraveled = distanceOnCurrentLine = 0;
  if (gm)
    if (UIControll* ui = gm->uIControll.get()) ui->FillLevelProgressionImage(0, 0);
  if (SplineRiderControll* rider = splineRider.get())
    for (auto& p : rider->splinePaths)
      if (eng::SplinePath* path = p.get())
        totalDistance += path->cumulativeLengths().empty() ? 0 : path->cumulativeLengths().back();
}

// Otherwise the new line's first distance would be compared with the old line's last one: 1 after
// 5 would take 4 away.
void LevelProgression::SplineChanged() { distanceOnCurrentLine = 0; }

void LevelProgression::UpdateLevelProgression(float distance, bool reset) {
  GameManager* gm = GameManager::_Ins();
  if (gm && gm->levelFinished) return;
  if (reset) {
    // Events carry the distance along the line, so only the growth is added: 2 and then 5 adds 2
    // and 3.
    const float d = distance - distanceOnCurrentLine;
    if (distance > 0)
      currentDistanceTraveled += d;
    else
      currentDistanceTraveled -= d;
    Fill();
    distanceOnCurrentLine = distance;
  } else {
    // Takes back this line's share only: 8 in total with 3 on this line returns to 5.
    currentDistanceTraveled -= distanceOnCurrentLine;
    Fill();
    distanceOnCurrentLine = 0;
    ++enemyHitNumber;
  }
}

void LevelProgression::Register(eng::TypeRegistry& r) {
  r.Component<LevelProgression>("LevelProgression")
      .method("GetCurrentSplineRider", &LevelProgression::GetCurrentSplineRider)
      .method("SplineChanged", &LevelProgression::SplineChanged);
}
