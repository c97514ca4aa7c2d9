#pragma once
// The rider that carries the dispenser along the drawing's lines, one line
// after another: hold-to-draw or finger-drawing movement, the glide between
// lines, the paint effects of each line, the guide roads, and the flip touch
// after baking.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "game/ISetStartReferences.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/spline/RoadMeshBuilder.h"
#include "platform/spline/SplinePath.h"

class ParticleMasterControll;
namespace eng {
class Input;
}

using OnSplineChanged = eng::Event<>;
using OnLast = eng::Event<>;
using OnLastLine = OnLast;
using OnDistanceChanged = eng::Event<float, bool>;
using OnNotify = eng::Event<int>;
using OnNitofy = OnNotify;

class SplineRiderControll : public eng::Behaviour, public ISetStartReferences {
 public:
  // Level data.
  std::vector<eng::Ref<eng::SplinePath>> splinePaths;
  eng::Ref<eng::ParticleSystem> beautyTrail;
  eng::Ref<eng::ParticleSystem> drawParticleInUse;
  std::array<eng::Ref<eng::ParticleSystem>, 2> alternatingTrails;
  eng::TemplateRef fillLastNewColor;
  eng::TemplateRef drawParticleNewColor;
  eng::TemplateRef fillParticleNewColor;
  eng::Ref<eng::GameObject> followSpline;
  eng::Ref<ParticleMasterControll> pmcontroll;
  eng::EndOfPathInstruction endOfPathInstruction = eng::EndOfPathInstruction::Loop;
  float speed = 5;
  float lastSpeedMultiplier = 2;
  float goTONextSpline = 10;
  bool typeOfPainter = true;
  float pipicaLerpRotationSpeed = 10;
  std::shared_ptr<eng::Material> mat_splinePathGuide;
  // Finger drawing.
  eng::LayerMask panHitLayer;
  float drawLerpSpeed = 12;
  float drawClampMax = 0.8f;
  float dot_TouchDirection = 0;
  float f_onBreakSlowdownValue = 0.5f;
  // The obstacle-hit helper (DestroyParticlesOnEnemyHit), driven during a push-back.
  eng::Ref<eng::Component> particleDestroyer;

  // Run-time state.
  eng::Ref<eng::Component> gText;  // the praise text (GradingText)
  int splineCounter = 0;
  float distanceTravelled = 0;
  bool changeLanes = false;
  bool enemyHit = false;
  bool invokedChange = false;
  int splineCounterOld = 0;
  bool lastLine = false;
  int emissionType = 0;
  bool newParticleSetUp = false;
  bool resetByLettingGo = false;
  bool bool_colorSelected = false;
  float delayFazeTwo = 0;
  bool phaseTwoStart = false;
  bool changedSpline = false;
  bool vibrate = false;
  float startTaTavib = 0;
  bool phaseTwoFlipped = false;
  eng::vec3 oldHit{0.0f};
  bool oldHitSet = false;
  float totalDistanceOfCurrentSpline = 0;
  std::vector<eng::Ref<eng::GameObject>> roads;
  int trailIndex = 0;
  bool changedOnceLast = false;

  static inline OnSplineChanged OnSplineChangedHandler;
  static inline OnLast OnLastHandler;
  static inline OnDistanceChanged OnDistanceChangedHandler;
  static inline OnNotify OnNotifyHandler;

  void Update() override;
  void OnTriggerEnter(eng::Collider& other) override;

  void SetStartReferences() override;
  void PhaseOneDrawing();
  float MoveRiderAlongThePath();
  void TransitionTONextSpline();
  bool CheckForTheEndOfTheLine();
  void CheckForFillOrOutline();
  void PhaseTwoFlip();
  void OnPathChanged();
  void ClearRegionValues();
  eng::Transform* GetCurrentSpline();
  void MoveRiderByDrawingSPlineSimplifyTestObject();
  void UseThisToPaint(bool typeOfPainter, bool paintTrueNotFalse);
  void ParticleControll(bool emit);
  void SetupNewParticle(const eng::TemplateRef& particleTemplate);
  void ChangeTrail();
  void SetNewColor(int materialIndex, const std::vector<int>& splinesThatShareMaterial);
  void SetNewColor(int materialIndex);
  void RoadBuilderStart();
  void OnEnemyHit();
  eng::Sequence GetBackOnEnemyHit();

  // The current line, or null when the counter is past the end.
  eng::SplinePath* CurrentPath() const;
  // Whether the line at `index` is a fill line (its object's parent is named "…Fill…").
  bool IsFillLine(int index) const;

  static void Register(eng::TypeRegistry& r);

 private:
  // This component's input and clock, in short.
  eng::Input& In() const;
  float Now() const;
  float Dt() const;
  void BuildRoad(bool firstLine);
  void PrepareNextRoad();
  void HideRoads();
  void RemoveRoadBuilder(eng::SplinePath* path);
  eng::Ref<eng::GameObject> marker_;
  // The next line's road, made ahead.
  std::optional<eng::RoadMeshMaker> nextRoad_;
  eng::Ref<eng::SplinePath> nextRoadPath_;
  bool nextRoadReady_ = false;
};
