/*
 * Takes the rider through a list of lines and, after the last, waits for the touch that flips the
 * result. SetStartReferences must run before the first Update, as it gathers the paths, effects
 * and first road. While drawing, PhaseOneDrawing either glides to a line's start or paints along
 * it, depending on changeLanes. splineCounter selects the line for movement, paint and roads
 * alike, and distanceTravelled is shared by riding, finger drawing and the push-back after a hit.
 * Other objects follow the progress through the static events.
 */
#include "drawing/SplineRiderControll.h"

#include <algorithm>

#include "drawing/ParticleMasterControll.h"
#include "game/CallByName.h"
#include "game/GameManager.h"
#include "game/GameMath.h"
#include "game/GetPathsFromTemplate.h"
#include "phases/ColorPickerSPlines.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/services/Services.h"
#include "platform/spline/RoadMeshBuilder.h"
#include "services/AnalyticsManager.h"

using eng::vec3;

namespace {
void Haptic() { eng::ServiceSet::Get().haptics->Play(eng::HapticKind::LightImpact); }

// Switching off ends emission without stopping the system. Play is called only on a system that is
// not playing, so switching on every frame does not restart it.
void SetEmission(eng::ParticleSystem* ps, bool on) {
  if (!ps) return;
  ps->EmissionEnabled(on);
  if (on && !ps->isPlaying()) ps->Play();
}

// Without a material the renderer keeps the one it has.
void GiveMaterial(eng::ParticleSystem* ps, const std::shared_ptr<eng::Material>& m) {
  if (!ps || !m) return;
  if (auto* r = ps->GetComponent<eng::ParticleSystemRenderer>()) r->material(m);
}

// Gives null both for a missing path and for a path without a picker, so callers need a single
// test.
ColorPickerSPlines* Picker(eng::SplinePath* p) { return p ? p->GetComponent<ColorPickerSPlines>() : nullptr; }

// The guide road's sizes, and how many of a line's vertices of the next
// road are laid each frame while the line is painted.
constexpr float kRoadWidth = 0.1f;
// The width and thickness go both to the road made ahead and to the builder that adopts it, so the
// two agree in size.
constexpr float kRoadThickness = 0.02f;
constexpr size_t kRoadVerticesPerFrame = 16;
}  // namespace

eng::Input& SplineRiderControll::In() const { return engine().input(); }
float SplineRiderControll::Now() const { return time().time(); }
float SplineRiderControll::Dt() const { return time().deltaTime(); }

eng::SplinePath* SplineRiderControll::CurrentPath() const {
  if (splineCounter < 0 || static_cast<size_t>(splineCounter) >= splinePaths.size()) return nullptr;
  return splinePaths[static_cast<size_t>(splineCounter)].get();
}

// The search is case-sensitive and matches anywhere in the parent's name: "InnerFill2" counts,
// "infill" does not. An index out of range or a line without a parent is no fill line.
bool SplineRiderControll::IsFillLine(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= splinePaths.size()) return false;
  eng::SplinePath* p = splinePaths[static_cast<size_t>(index)].get();
  eng::GameObject* parent = p ? p->gameObject()->parent() : nullptr;
  return parent && parent->name.find("Fill") != std::string::npos;
}

// ---- Set-up and lifecycle ----

void SplineRiderControll::SetStartReferences() {
  GameManager* gm = GameManager::_Ins();
  // In a speed run the ride and the glide between lines share one speed.
  if (gm && gm->speedRun) speed = goTONextSpline = gm->splineMoveSpeed;
  // The list set in the level stays in use unless the current drawing has its own
  // GetPathsFromTemplate.
  if (gm)
    if (eng::GameObject* drawing = gm->currentSpline.get())
      if (auto* paths = drawing->GetComponent<GetPathsFromTemplate>()) splinePaths = paths->GetPaths();
  if (!drawParticleInUse)
    if (eng::GameObject* g = scene()->FindWithTag("DrawParticleInUse"))
      drawParticleInUse = g->GetComponent<eng::ParticleSystem>();
  if (eng::SplinePath* p = CurrentPath())
    transform().SetPositionAndRotation(p->GetPointAtDistance(0, endOfPathInstruction),
                                       p->GetRotationAtDistance(0, endOfPathInstruction));
  SetupNewParticle(drawParticleNewColor);
  // 1 stands for an outline; 0 is used for fill lines and for the last line.
  emissionType = 1;
  ParticleControll(false);
  gText = nullptr;
  // The praise text is looked up by its registered type name, so its class need not be included
  // here. The first match wins, derived types included; the inner break leaves one root's
  // components, the test below it leaves the roots.
  if (const eng::TypeInfo* grading = eng::TypeRegistry::Get().Find("GradingText")) {
    for (auto& root : scene()->roots()) {
      for (auto* c : root->GetComponentsInChildren<eng::Component>()) {
        if (c->type() && c->type()->IsA(grading)) {
          gText = c;
          break;
        }
      }
      if (gText) break;
    }
  }
  // BuildRoad adds one entry for each line, so with splineCounter starting at 0 an entry's index
  // is its line's index. HideRoads and BuildRoad rely on this.
  roads.clear();
  // These events are static and outlive one set-up; the test keeps a second call from subscribing
  // twice.
  if (!listening()) {
    Listen(OnSplineChangedHandler, &SplineRiderControll::ClearRegionValues);
    Listen(OnLastHandler, &SplineRiderControll::ClearRegionValues);
  }
  if (eng::SplinePath* p = CurrentPath()) {
    Listen(p->pathUpdated, &SplineRiderControll::OnPathChanged);
    totalDistanceOfCurrentSpline = p->length();
    oldHit = p->GetPointAtDistance(0, endOfPathInstruction);
  }
  BuildRoad(true);
}

void SplineRiderControll::Update() {
  GameManager* gm = GameManager::_Ins();
  if (!gm || gm->syrupLevelActive || !gm->gameStarted) return;
  if (In().GetKey(eng::Key::P)) OnEnemyHit();
  // The frame that ends the last line still runs PhaseOneDrawing, so the flip is first looked for
  // on the next frame.
  if (!phaseTwoStart)
    PhaseOneDrawing();
  else if (Now() >= delayFazeTwo)
    PhaseTwoFlip();
}

// The follower rides exactly where the rider is: its trigger is no contact.
void SplineRiderControll::OnTriggerEnter(eng::Collider& other) {
  if (other.gameObject() != followSpline.get()) enemyHit = true;
}

// ---- Riding ----

void SplineRiderControll::PhaseOneDrawing() {
  GameManager* gm = GameManager::_Ins();
  if (changeLanes) {
    TransitionTONextSpline();
    // changedSpline lets the event out once per glide, on its first frame; painting clears it
    // again for the next line.
    if (!changedSpline) {
      changedSpline = true;
      OnSplineChangedHandler.Invoke();
      if (gm && gm->pickPancakeColors_AB) {
        // The rider now waits for a colour and then for a lifted finger. MoveRiderAlongThePath
        // tests the colour first, so a release made before the choice does not count.
        resetByLettingGo = true;
        bool_colorSelected = false;
      }
    }
    return;
  }
  // Cleared on each painting frame, so that the next line end sets up its effect once and the
  // glide frames after it do not repeat that.
  newParticleSetUp = false;
  // From the line's second frame of painting on: its first sets up the fill.
  if (distanceTravelled > 0) PrepareNextRoad();
  MoveRiderAlongThePath();
  changedSpline = false;
  if (!CheckForTheEndOfTheLine() && !In().GetKeyUp(eng::Key::A)) return;

  distanceTravelled = 0;
  ParticleControll(false);
  const bool wasLast = static_cast<size_t>(splineCounter) + 1 >= splinePaths.size();
  if (!wasLast) {
    ++splineCounter;
    if (static_cast<size_t>(splineCounter) + 1 == splinePaths.size()) {
      lastLine = true;
      speed *= lastSpeedMultiplier;
      OnLastHandler.Invoke();
    }
    if (lastLine) {
      HideRoads();
    } else {
      RoadBuilderStart();
    }
    changeLanes = true;
    // Read after the counter was raised, so this is the new line's length; the ride's speed and
    // look-ahead depend on it.
    if (eng::SplinePath* p = CurrentPath()) totalDistanceOfCurrentSpline = p->length();
  } else {
    if (gm) gm->GamePhase(gm->GamePhase() + 1);
    delayFazeTwo = Now();
    phaseTwoStart = true;
    if (auto* pm = pmcontroll.get()) pm->StartEffect();
  }
  // Runs after the counter change as well, so the effect is chosen for the line to come.
  CheckForFillOrOutline();
}

// Moves the rider for one frame and returns the distance reached. No pointer means no movement; a
// pointer held since a hit or a colour change is ignored until it is lifted.
float SplineRiderControll::MoveRiderAlongThePath() {
  GameManager* gm = GameManager::_Ins();
  if (gm && gm->pickPancakeColors_AB && !bool_colorSelected) return 0;
  eng::SplinePath* path = CurrentPath();
  if (!path) return distanceTravelled;
  eng::Input& in = In();
  // Lifting the finger ends both waits: the next touch measures movement from its own point, and
  // the block set by a hit is released. vibrate is true while painting, so the closing pulse comes
  // once per stroke.
  if (!in.GetPointer()) {
    oldHitSet = false;
    resetByLettingGo = false;
    if (vibrate) {
      vibrate = false;
      Haptic();
    }
    ParticleControll(false);
    return distanceTravelled;
  }
  const float dt = Dt();
  if (resetByLettingGo) {
    // While blocked, the rider can still be drawn back at riding speed, but not past the line's
    // start.
    if ((enemyHit || in.GetKey(eng::Key::S)) && distanceTravelled > 0) {
      distanceTravelled = std::max(0.0f, distanceTravelled - speed * dt);
      transform().SetPositionAndRotation(
          path->GetPointAtDistance(distanceTravelled, endOfPathInstruction),
          path->GetRotationAtDistance(distanceTravelled, endOfPathInstruction));
    }
    return distanceTravelled;
  }
  if (gm && gm->drawSplines) {
    MoveRiderByDrawingSPlineSimplifyTestObject();
    UseThisToPaint(typeOfPainter, true);
  } else {
    UseThisToPaint(typeOfPainter, true);
    // Lines shorter than 2 are ridden at half speed: at speed 5 and a frame of 0.02 s the step is
    // 0.05 instead of 0.1.
    distanceTravelled += dt * (totalDistanceOfCurrentSpline < 2 ? speed * 0.5f : speed);
    transform().position(path->GetPointAtDistance(distanceTravelled, endOfPathInstruction));
    // The position sits exactly on the path, while the rotation is eased, so sharp corners turn
    // the rider gradually.
    transform().rotation(EaseTowards(transform().rotation(),
                                     path->GetRotationAtDistance(distanceTravelled, endOfPathInstruction), dt,
                                     pipicaLerpRotationSpeed));
  }
  OnDistanceChangedHandler.Invoke(distanceTravelled, true);
  if (!vibrate) {
    vibrate = true;
    Haptic();
    // The first pulse marks the start of the stroke; the continuous vibration waits 0.15 s so that
    // the two stay apart.
    startTaTavib = Now() + 0.15f;
  } else if (Now() > startTaTavib && gm) {
    gm->DrawVibrate();
  }
  return distanceTravelled;
}

void SplineRiderControll::TransitionTONextSpline() {
  // Called on every glide frame, but newParticleSetUp makes the repeats do no more than keep the
  // paint off.
  CheckForFillOrOutline();
  eng::SplinePath* path = CurrentPath();
  if (!path) return;
  const vec3 start = path->GetPointAtDistance(0, endOfPathInstruction);
  const vec3 here = transform().position();
  const vec3 to = start - here;
  const float step = Dt() * goTONextSpline, left = glm::length(to);
  // Snapping to the start when the rest fits into one step prevents overshooting and also a
  // division by zero at left = 0. At speed 10 and 0.02 s the step is 0.2.
  transform().position(left <= step ? start : here + to / left * step);
  eng::GameObject* follower = followSpline.get();
  // The glide is over when the follower has arrived, not when the rider has; until then
  // PhaseOneDrawing does not paint.
  if (follower && glm::distance(follower->transform().position(), start) < 0.00001f) {
    changeLanes = false;
    invokedChange = false;
  } else if (invokedChange) {
    return;
  }
  // Tells listeners once per line change. With no listener the old counter is left as it was, so
  // one that subscribes later in the glide is still told.
  if (splineCounterOld != splineCounter && !OnNotifyHandler.Empty()) {
    invokedChange = true;
    splineCounterOld = splineCounter;
    GameManager* gm = GameManager::_Ins();
    OnNotifyHandler.Invoke(gm ? gm->GamePhase() : 0);
  }
}

bool SplineRiderControll::CheckForTheEndOfTheLine() {
  eng::SplinePath* path = CurrentPath();
  if (!path || path->length() > distanceTravelled) return false;
  CallByName(gText.get(), "SetGradingText", std::string("You Rock"));
  GameManager* gm = GameManager::_Ins();
  // This hides the roads laid so far; PhaseOneDrawing builds the next one afterwards, so that one
  // is still shown.
  if (gm && gm->bonusLevel) HideRoads();
  return true;
}

void SplineRiderControll::CheckForFillOrOutline() {
  ParticleControll(false);
  if (newParticleSetUp) return;
  if (IsFillLine(splineCounter)) {
    SetupNewParticle(fillParticleNewColor);
    emissionType = 0;
  } else {
    SetupNewParticle(drawParticleNewColor);
    emissionType = 1;
  }
  newParticleSetUp = true;
  // The last line overrides the choice just made, whether it was fill or outline.
  if (lastLine) {
    SetupNewParticle(fillLastNewColor);
    emissionType = 0;
  }
}

void SplineRiderControll::PhaseTwoFlip() {
  GameManager* gm = GameManager::_Ins();
  // The flip happens once, and needs a touch held after bakingTime has passed.
  if (phaseTwoFlipped || !In().GetPointer() || !gm || Now() <= gm->bakingTime) return;
  for (IAnimatable* a : scene()->FindObjectsOfType<IAnimatable>()) a->StartAnimation();
  phaseTwoFlipped = true;
}

// The path's shape may have changed under the rider, so the distance is worked out again from
// where it stands.
void SplineRiderControll::OnPathChanged() {
  if (eng::SplinePath* p = CurrentPath())
    distanceTravelled = p->GetClosestDistanceAlongPath(transform().position());
}

void SplineRiderControll::ClearRegionValues() { oldHit = vec3(0.0f); }

eng::Transform* SplineRiderControll::GetCurrentSpline() {
  eng::SplinePath* p = CurrentPath();
  if (!p) return nullptr;
  const auto& cum = p->cumulativeLengths();
  const float l = cum.empty() ? 0.0f : cum.back();
  const auto loop = eng::EndOfPathInstruction::Loop;
  // An estimate of the line's centre from its start, middle and end, not an average over the whole
  // line. Samples at x = 0, 4 and 5 give 3. Without lengths all three are taken at the start.
  const vec3 mean = (p->GetPointAtDistance(0, loop) + p->GetPointAtDistance(l * 0.5f, loop) +
                     p->GetPointAtDistance(l, loop)) /
                    3.0f;
  // One marker, moved on each call: its callers only read the position.
  if (!marker_) marker_ = scene()->CreateGameObject("CurrentSplineCentre");
  marker_->transform().position(mean);
  return &marker_->transform();
}

// ---- Finger drawing ----

void SplineRiderControll::MoveRiderByDrawingSPlineSimplifyTestObject() {
  GameManager* gm = GameManager::_Ins();
  eng::SplinePath* path = CurrentPath();
  eng::Camera* cam = gm ? gm->mainCam.get() : nullptr;
  if (!cam) cam = eng::Camera::main();
  if (!path || !cam) return;
  eng::RaycastHit hit;
  const eng::Ray ray = cam->ScreenPointToRay(In().pointerPosition());
  // If the ray hits nothing within 100 units the rider stays put and oldHit is kept, so the next
  // hit measures the movement across the gap.
  if (!eng::Physics::Raycast(ray, hit, 100.0f, static_cast<uint32_t>(panHitLayer))) return;
  const vec3 h = hit.point;
  // The first point of a touch counts as no movement; otherwise the jump from the previous touch
  // would push the rider on.
  if (!oldHitSet) {
    oldHit = h;
    oldHitSet = true;
  }
  const float rest = totalDistanceOfCurrentSpline - distanceTravelled;
  // The look-ahead shrinks towards the end: with 4 left it is 1, with 2.5 left 0.8. As long as at
  // least 0.5 remains, the sampled point does not pass the end.
  const float ahead = rest < 2 ? 0.5f : rest < 3 ? 0.8f : rest < 5 ? 1.0f : 2.0f;
  const vec3 move = h - oldHit;
  const float moved = glm::length(move);
  // A tiny movement gives a zero direction instead of a division by zero, and the dot product
  // below is then 0.
  const vec3 f = moved < 0.00001f ? vec3(0.0f) : move / moved;
  const vec3 toAhead =
      path->GetPointAtDistance(distanceTravelled + ahead, endOfPathInstruction) - transform().position();
  const float aheadLen = glm::length(toAhead);
  const vec3 p = aheadLen < 0.00001f ? vec3(0.0f) : toAhead / aheadLen;
  // 1 means the finger moves along the line, 0 across it and -1 against it.
  dot_TouchDirection = glm::dot(f, p);
  // The old distance is saved because the next line replaces it with the one nearest to the rider;
  // 0 marks the line's first drawing frame.
  const float d0 = distanceTravelled;
  distanceTravelled = path->GetClosestDistanceAlongPath(transform().position());
  const float dt = Dt();
  if (d0 == 0) {
    // The first frame only starts the paint. The value above 0 sends the next frame into the
    // moving branch and lets PhaseOneDrawing begin preparing the next road.
    distanceTravelled = 0.1f;
    UseThisToPaint(typeOfPainter, true);
  } else {
    transform().rotation(EaseTowards(transform().rotation(),
                                     path->GetRotationAtDistance(distanceTravelled, endOfPathInstruction), dt,
                                     pipicaLerpRotationSpeed));
    // Sets the pace anew each moving frame, so a value from the level data does not last. Lines
    // shorter than 2 get 0.3, even when they are fills or the last line.
    drawClampMax = (lastLine || emissionType == 0) ? 1.0f : 0.8f;
    if (totalDistanceOfCurrentSpline < 2) drawClampMax = 0.3f;
    const bool assist = gm && gm->t_drawAssistOn_f_Off && emissionType == 0;
    // A movement over 0.1 drives the rider when it points forwards, one over 2 in any direction;
    // on fill lines the assist drives it without movement. Moving 0.3 backwards on an outline
    // therefore only coasts.
    const bool driven = (dot_TouchDirection > 0 && moved > 0.1f) || assist || moved > 2.0f;
    const float t = Clip01(dt * drawLerpSpeed);
    const float d = distanceTravelled;
    if (driven) {
      // With a lerp speed of 12 and a frame of 0.02 s, t is 0.24, so an outline advances by 0.8 *
      // 0.24 = 0.192.
      distanceTravelled = d + drawClampMax * t;
      f_onBreakSlowdownValue = 0.5f;
    } else {
      distanceTravelled = d + f_onBreakSlowdownValue * t;
      // Coasting starts at 0.5 and loses 0.015 per frame whatever the frame's length, so it runs
      // out after about 34 frames; the next driven frame restores it.
      if (f_onBreakSlowdownValue > 0)
        f_onBreakSlowdownValue -= 0.015f;
      else
        f_onBreakSlowdownValue = 0;
    }
    transform().position(path->GetPointAtDistance(distanceTravelled, endOfPathInstruction));
  }
  oldHit = h;
}

// ---- Paint ----

void SplineRiderControll::UseThisToPaint(bool painter, bool paintTrueNotFalse) {
  // With painter false, a request to paint leaves the emission as it is.
  if (!paintTrueNotFalse)
    ParticleControll(false);
  else if (painter)
    ParticleControll(true);
}

void SplineRiderControll::ParticleControll(bool emit) {
  SetEmission(drawParticleInUse.get(), emit);
  // Only the trail in turn is switched, so paint has to be off before trailIndex changes, or the
  // other trail would go on emitting.
  SetEmission(alternatingTrails[static_cast<size_t>(trailIndex & 1)].get(), emit);
  SetEmission(beautyTrail.get(), emit);
}

// Puts a fresh copy of the template where the current effect is and makes it the effect in use.
// The former system is silenced but not destroyed here. Without a template or a current effect the
// present one stays, though the trail still changes.
void SplineRiderControll::SetupNewParticle(const eng::TemplateRef& particleTemplate) {
  ParticleControll(false);
  eng::ParticleSystem* current = drawParticleInUse.get();
  eng::SplinePath* path = CurrentPath();
  if (particleTemplate && current) {
    eng::GameObject* copy =
        eng::Instantiate(*particleTemplate.get(), current->transform().position(),
                         current->transform().rotation(), current->gameObject()->parent());
    if (copy) {
      if (path) copy->name = path->gameObject()->name;
      if (auto* ps = copy->GetComponent<eng::ParticleSystem>()) {
        ColorPickerSPlines* pick = Picker(path);
        if (pick) {
          GiveMaterial(ps, pick->splineMat);
          GiveMaterial(beautyTrail.get(), pick->splineMat);
        }
        drawParticleInUse = ps;
      }
    }
  }
  // The copy may come out of the template emitting, so the new system is silenced as well until
  // painting starts.
  ParticleControll(false);
  ChangeTrail();
}

void SplineRiderControll::ChangeTrail() {
  // CheckForFillOrOutline sets up two effects in a row for the last line; this keeps the second
  // from switching the trail back.
  if (changedOnceLast) return;
  trailIndex = trailIndex == 0 ? 1 : 0;
  if (ColorPickerSPlines* pick = Picker(CurrentPath()))
    GiveMaterial(alternatingTrails[static_cast<size_t>(trailIndex)].get(), pick->splineMat);
  if (lastLine) changedOnceLast = true;
  if (auto* pm = pmcontroll.get()) pm->StartEffect();
}

// Recolours the effects in use and stores the material in the pickers of this line and of those
// sharing it, so SetupNewParticle finds it when their turn comes. A bad material index changes
// nothing, and bad line indices are skipped.
void SplineRiderControll::SetNewColor(int materialIndex, const std::vector<int>& splinesThatShareMaterial) {
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  if (!data || materialIndex < 0 || static_cast<size_t>(materialIndex) >= data->PancakeMaterials.size())
    return;
  const std::shared_ptr<eng::Material> m = data->PancakeMaterials[static_cast<size_t>(materialIndex)];
  GiveMaterial(drawParticleInUse.get(), m);
  GiveMaterial(beautyTrail.get(), m);
  if (ColorPickerSPlines* pick = Picker(CurrentPath())) pick->splineMat = m;
  for (int i : splinesThatShareMaterial)
    if (i >= 0 && static_cast<size_t>(i) < splinePaths.size())
      if (ColorPickerSPlines* pick = Picker(splinePaths[static_cast<size_t>(i)].get())) pick->splineMat = m;
}

void SplineRiderControll::SetNewColor(int materialIndex) { SetNewColor(materialIndex, {}); }

// ---- Guide roads ----

void SplineRiderControll::HideRoads() {
  // Roads are switched off but kept in the list, so the indices stay in step with the lines.
  for (auto& r : roads)
    if (eng::GameObject* g = r.get()) g->SetActive(false);
}

void SplineRiderControll::RemoveRoadBuilder(eng::SplinePath* path) {
  if (!path) return;
  if (auto* old = path->GetComponent<eng::RoadMeshBuilder>()) {
    old->enabled(false);
    scene()->Destroy(old);
  }
}

void SplineRiderControll::BuildRoad(bool firstLine) {
  eng::SplinePath* path = CurrentPath();
  if (!path) return;
  eng::GameObject* owner = path->gameObject();
  // The first line's path may already carry a builder, which would otherwise lay a second road.
  if (firstLine) RemoveRoadBuilder(path);
  auto* road = owner->AddComponent<eng::RoadMeshBuilder>();
  road->path = path;
  road->roadWidth = kRoadWidth;
  road->thickness = kRoadThickness;
  road->roadMaterial = mat_splinePathGuide;
  road->undersideMaterial = mat_splinePathGuide;
  // The prepared road is used only if it was made for this path, and it may be unfinished when the
  // line was short. It is dropped either way, so that PrepareNextRoad starts afresh for the
  // following line.
  if (nextRoad_ && nextRoadPath_.get() == path) road->Adopt(*nextRoad_);
  nextRoad_.reset();
  // The road is built here, once; the update announced below must not rebuild it.
  road->rebuildOnPathUpdate = false;
  road->Rebuild();
  road->BuildMeshNow();
  eng::GameObject* holder = road->meshHolder();
  if (holder && !firstLine) {
    const vec3 p = holder->transform().position();
    // Roads after the first are set to a fixed height of -0.03, keeping their x and z.
    holder->transform().position({p.x, -0.03f, p.z});
  }
  path->TriggerPathUpdate();
  path->InitializeEditorData();
  // Added even when the holder is null, so that later indices do not shift.
  roads.emplace_back(holder);
  if (!firstLine) {
    const size_t previous = static_cast<size_t>(splineCounter - 1);
    if (previous < roads.size())
      if (eng::GameObject* g = roads[previous].get()) g->SetActive(false);
  }
}

// The line change shows the next line's road and looks up its length:
// both are made ready a little each frame while this line is painted (the
// road first, then the path's world data), so that the frame of the change
// stays as cheap as the others.
void SplineRiderControll::PrepareNextRoad() {
  const size_t next = static_cast<size_t>(splineCounter) + 1;
  if (splineCounter < 0 || next + 1 >= splinePaths.size()) return;  // the last line has no road
  eng::SplinePath* path = splinePaths[next].get();
  if (!path) return;
  // Starts again when the next path is another one or its vertices have changed, as the work done
  // so far would no longer fit. Each call does one stage: create, step or measure.
  if (!nextRoad_ || nextRoadPath_.get() != path || nextRoad_->verticesId() != path->verticesId()) {
    nextRoad_.emplace(*path, kRoadWidth, kRoadThickness);
    nextRoadPath_ = path;
    nextRoadReady_ = false;
  } else if (!nextRoad_->done()) {
    nextRoad_->Step(kRoadVerticesPerFrame);
  } else if (!nextRoadReady_) {
    // The result is not needed; the call makes the path work out its world data now instead of at
    // the line change.
    path->length();
    nextRoadReady_ = true;
  }
}

void SplineRiderControll::RoadBuilderStart() {
  // The counter already points at the new line, so the one just painted is at splineCounter - 1.
  if (splineCounter >= 1 && static_cast<size_t>(splineCounter - 1) < splinePaths.size())
    RemoveRoadBuilder(splinePaths[static_cast<size_t>(splineCounter - 1)].get());
  BuildRoad(false);
}

// ---- Obstacle hits ----

void SplineRiderControll::OnEnemyHit() {
  GameManager* gm = GameManager::_Ins();
  // The tap that starts the level is no drawing: an obstacle passing the
  // waiting dispenser then is no hit.
  if (!In().GetPointer() || (gm && !gm->gameStarted)) return;
  if (gm)
    if (AnalyticsManager* a = gm->_analyticsManager.get()) a->EnemyHit();
  // The level's progress measure counts the hit and takes the line's progress back.
  OnDistanceChangedHandler.Invoke(distanceTravelled, false);
  ParticleControll(false);
  StartCoroutine("GetBackOnEnemyHit");
  // Keeps a held finger from riding on at once: it must be lifted before painting resumes.
  resetByLettingGo = true;
  if (gm) gm->OnEnemyHitVibrate();
}

eng::Sequence SplineRiderControll::GetBackOnEnemyHit() {
  // Pulls the rider back for half a second, at speed 5 about 2.5 units, and lets the paint collide
  // with the destroyer meanwhile.
  const float end = Now() + 0.5f;
  CallByName(particleDestroyer.get(), "EnableDestroyer", true);
  // drawParticleInUse can be replaced during the wait, so the system is remembered here and the
  // same one has its collision switched off at the end.
  eng::Ref<eng::ParticleSystem> paint = drawParticleInUse;
  if (auto* ps = paint.get()) ps->collision.enabled = true;
  while (Now() < end) {
    if (distanceTravelled > 0)
      if (eng::SplinePath* p = CurrentPath()) {
        // Never past the line's start: below 0 a looping line would wrap to its end.
        distanceTravelled = std::max(0.0f, distanceTravelled - speed * Dt());
        transform().SetPositionAndRotation(p->GetPointAtDistance(distanceTravelled, endOfPathInstruction),
                                           p->GetRotationAtDistance(distanceTravelled, endOfPathInstruction));
      }
    OnDistanceChangedHandler.Invoke(distanceTravelled, true);
    co_await eng::EndOfFrame{};
  }
  CallByName(particleDestroyer.get(), "EnableDestroyer", false);
  if (auto* ps = paint.get()) ps->collision.enabled = false;
}

// SetNewColor is overloaded, so the static_cast is needed to pick the version with one int.
void SplineRiderControll::Register(eng::TypeRegistry& r) {
  r.Component<SplineRiderControll>("SplineRiderControll")
      .field("splinePaths", &SplineRiderControll::splinePaths)
      .field("beautyTrail", &SplineRiderControll::beautyTrail)
      .field("drawParticleInUse", &SplineRiderControll::drawParticleInUse)
      .field("alternatingTrails", &SplineRiderControll::alternatingTrails)
      .field("fillLastNewColor", &SplineRiderControll::fillLastNewColor)
      .field("drawParticleNewColor", &SplineRiderControll::drawParticleNewColor)
      .field("fillParticleNewColor", &SplineRiderControll::fillParticleNewColor)
      .field("followSpline", &SplineRiderControll::followSpline)
      .field("pmcontroll", &SplineRiderControll::pmcontroll)
      .field("endOfPathInstruction", &SplineRiderControll::endOfPathInstruction)
      .field("speed", &SplineRiderControll::speed)
      .field("lastSpeedMultiplier", &SplineRiderControll::lastSpeedMultiplier)
      .field("goTONextSpline", &SplineRiderControll::goTONextSpline)
      .field("typeOfPainter", &SplineRiderControll::typeOfPainter)
      .field("pipicaLerpRotationSpeed", &SplineRiderControll::pipicaLerpRotationSpeed)
      .field("mat_splinePathGuide", &SplineRiderControll::mat_splinePathGuide)
      .field("panHitLayer", &SplineRiderControll::panHitLayer)
      .field("drawLerpSpeed", &SplineRiderControll::drawLerpSpeed)
      .field("drawClampMax", &SplineRiderControll::drawClampMax)
      .field("f_onBreakSlowdownValue", &SplineRiderControll::f_onBreakSlowdownValue)
      .field("particleDestroyer", &SplineRiderControll::particleDestroyer)
      .field("splineCounter", &SplineRiderControll::splineCounter)
      .field("resetByLettingGo", &SplineRiderControll::resetByLettingGo)
      .field("bool_colorSelected", &SplineRiderControll::bool_colorSelected)
      .method("SetStartReferences", &SplineRiderControll::SetStartReferences)
      .method("PhaseOneDrawing", &SplineRiderControll::PhaseOneDrawing)
      .method("MoveRiderAlongThePath", &SplineRiderControll::MoveRiderAlongThePath)
      .method("TransitionTONextSpline", &SplineRiderControll::TransitionTONextSpline)
      .method("CheckForTheEndOfTheLine", &SplineRiderControll::CheckForTheEndOfTheLine)
      .method("CheckForFillOrOutline", &SplineRiderControll::CheckForFillOrOutline)
      .method("PhaseTwoFlip", &SplineRiderControll::PhaseTwoFlip)
      .method("OnPathChanged", &SplineRiderControll::OnPathChanged)
      .method("ClearRegionValues", &SplineRiderControll::ClearRegionValues)
      .method("MoveRiderByDrawingSPlineSimplifyTestObject",
              &SplineRiderControll::MoveRiderByDrawingSPlineSimplifyTestObject)
      .method("ChangeTrail", &SplineRiderControll::ChangeTrail)
      .method("SetNewColor",
              static_cast<void (SplineRiderControll::*)(int)>(&SplineRiderControll::SetNewColor))
      .method("RoadBuilderStart", &SplineRiderControll::RoadBuilderStart)
      .method("OnEnemyHit", &SplineRiderControll::OnEnemyHit)
      .method("GetBackOnEnemyHit", &SplineRiderControll::GetBackOnEnemyHit);
}
