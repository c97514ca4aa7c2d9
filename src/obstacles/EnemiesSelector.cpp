/*
 * Runs one of three obstacle patterns. Start stores the pattern's method in cpm, measures the
 * distance between the markers and hides them; Update then calls cpm whenever no pause is running.
 * The travelling pattern moves its part to targetToGO and swaps the target on arrival. The bar
 * patterns measure the tip, set grow from that distance and let ScaleBar change the length.
 */
#include "obstacles/EnemiesSelector.h"

#include <glm/gtx/norm.hpp>

#include "obstacles/ModularEnemyController.h"
#include "platform/core/Engine.h"

using eng::vec3;

void EnemiesSelector::Start() { SetUpPattern(); }

void EnemiesSelector::SetUpPattern() {
  AssignProperMovement(thisObstacleTypes);
  eng::GameObject* from = fromObject.get();
  eng::GameObject* to = toObject.get();
  if (to) {
    targetToGO = to->transform().localPosition();
    targetTORotate = to->transform().localRotation();
  }
  // Needs targetToGO from the step above: markers at x 0 and x 6 give 6.
  if (from) totalDistance = glm::distance(from->transform().localPosition(), targetToGO);
  if (from) from->SetActive(false);
  if (to) to->SetActive(false);
  if (thisObstacleTypes == ObstacleTypes::ForwardBackward)
    if (eng::GameObject* part = movablePart.get()) {
      eng::Transform& t = part->transform();
      t.localPosition(vec3(0, 0, 1.6f));
      t.Rotate(vec3(-180, 0, 0));
      t.localScale(vec3(t.localScale().x, t.localScale().y, 1.5f));
    }
}

void EnemiesSelector::Update() {
  // The pause is set by the travelling pattern alone, so the bars do not rest.
  if (actionIntervalBreak < time().time() && cpm) cpm();
}

void EnemiesSelector::AssignProperMovement(ObstacleTypes type) {
  switch (type) {
    case ObstacleTypes::ForwardBackward:
      cpm = [this] { MoveLeftRight(); };
      break;
    case ObstacleTypes::ScaleNSlide:
      cpm = [this] { ScaleNSlide(); };
      break;
    case ObstacleTypes::ScalingEnemy:
      cpm = [this] { ScalingEnemy(); };
      break;
  }
}

void EnemiesSelector::MoveLeftRight() {
  eng::GameObject* part = forwardBackwardPart.get();
  if (!part) return;
  eng::Transform& t = part->transform();
  const vec3 here = t.localPosition(), to = targetToGO - here;
  const float step = speed * time().deltaTime(), left = glm::length(to);
  // Capping the last step prevents overshoot: with a step of 0.3 and 0.2 left, the part lands
  // exactly on the target. It also avoids dividing by zero when nothing is left.
  t.localPosition(left <= step ? targetToGO : here + to / left * step);
  if (eng::GameObject* facing = toObject.get()) {
    const vec3 look = facing->transform().position() - t.position();
    // Standing on the marker itself there is no direction to face.
    if (glm::length2(look) > 1e-10f) t.LookAt(facing->transform().position());
  }
  if (glm::distance(t.localPosition(), targetToGO) <= 0.00001f) {
    ChangeTargetTOGO(targetToGO);
    // Arriving at time 10 with a pause of 2, the part moves again once the time has passed 12.
    actionIntervalBreak = time().time() + pause;
  }
}

void EnemiesSelector::ChangeTargetTOGO(vec3 target) {
  eng::GameObject* from = fromObject.get();
  eng::GameObject* to = toObject.get();
  if (!from || !to) return;
  // Exact comparison works because the target was copied from a marker. If neither marker matches,
  // the target stays.
  if (target == from->transform().localPosition()) {
    targetToGO = to->transform().localPosition();
    targetTORotate = to->transform().localRotation();
  } else if (target == to->transform().localPosition()) {
    targetToGO = from->transform().localPosition();
    targetTORotate = from->transform().localRotation();
  }
}

float EnemiesSelector::MeasureTip() {
  eng::GameObject* t = tip.get();
  eng::GameObject* base = t ? t->parent() : nullptr;
  tipToTODistance = base ? glm::distance(t->transform().position(), base->transform().position()) : 0.0f;
  return tipToTODistance;
}

void EnemiesSelector::ScaleBar() {
  eng::GameObject* part = movablePart.get();
  if (!part) return;
  // Speed counts twice, in the growth and in the scale: from 0, a speed of 2 over 0.1 s gives 0.2
  // here and a z scale of 0.4.
  clampingNum += (grow ? speed : -speed) * time().deltaTime();
  eng::Transform& t = part->transform();
  t.localScale(vec3(t.localScale().x, t.localScale().y, clampingNum * speed));
}

void EnemiesSelector::ScaleNSlide() {
  eng::GameObject* part = movablePart.get();
  if (!part || !tip) return;
  if (MeasureTip() >= totalDistance) {
    // Turn over onto the far end: the bar now lies from there back to the start.
    const vec3 end = tip->transform().position();
    // Turning the part also moves the tip, so its position had to be read beforehand.
    part->transform().Rotate(vec3(0, 180, 0));
    part->transform().position(end);
    grow = false;
  }
  if (MeasureTip() <= 0.5f) grow = true;
  ScaleBar();
}

void EnemiesSelector::ScalingEnemy() {
  if (!movablePart || !tip) return;
  // Between the two limits grow keeps its value. With a total of 5 and the default regrow
  // distance, the bar grows to 5, then shrinks to 0.2.
  if (MeasureTip() >= totalDistance) grow = false;
  if (MeasureTip() <= ScalingRegrowDistance()) grow = true;
  ScaleBar();
}

void EnemiesSelector::BreakEnemies() { BreakObstacle(*this); }

void EnemiesSelector::DisableEnemyNow() { gameObject()->SetActive(false); }

void EnemiesSelector::Register(eng::TypeRegistry& r) {
  r.Enum<ObstacleTypes>("ObstacleTypes", {{"ForwardBackward", 0}, {"ScaleNSlide", 1}, {"ScalingEnemy", 2}});
  auto b = r.Component<EnemiesSelector>("EnemiesSelector");
  RegisterMembers(b);
}
