#pragma once
// An obstacle that either travels back and forth between two marker objects
// (resting `pause` seconds at each end) or is a bar that grows and shrinks
// along its length, sweeping between the markers or pulsing from its pivot.
// The markers only give places: they are hidden at start.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

enum class ObstacleTypes : int { ForwardBackward = 0, ScaleNSlide = 1, ScalingEnemy = 2 };

class EnemiesSelector : public eng::Behaviour {
 public:
  using CallAppropriateMethod = std::function<void()>;

  // Level data.
  ObstacleTypes thisObstacleTypes = ObstacleTypes::ForwardBackward;
  float speed = 0;
  float pause = 0;
  eng::Ref<eng::GameObject> fromObject;
  eng::Ref<eng::GameObject> toObject;
  eng::Ref<eng::GameObject> forwardBackwardPart;
  eng::Ref<eng::GameObject> movablePart;
  eng::Ref<eng::GameObject> tip;

  // Run-time state.
  CallAppropriateMethod cpm;
  eng::vec3 targetToGO{0.0f};
  eng::quat targetTORotate{1, 0, 0, 0};
  float actionIntervalBreak = 0;
  float totalDistance = 0;
  float tipToTODistance = 0;
  float clampingNum = 0;
  bool grow = true;

  void Start() override;
  void Update() override;

  void AssignProperMovement(ObstacleTypes type);
  void MoveLeftRight();
  void ChangeTargetTOGO(eng::vec3 target);
  void ScaleNSlide();
  void ScalingEnemy();
  void BreakEnemies();
  void DisableEnemyNow();

  static void Register(eng::TypeRegistry& r);

 protected:
  // Steps 2 to 5 of Start, shared with the rotating variant.
  void SetUpPattern();
  // A shrinking bar of the pulsing pattern grows again at this tip distance.
  virtual float ScalingRegrowDistance() const { return 0.2f; }
  // Fields and methods under their names, for this type and the rotating one.
  template <class C>
  static void RegisterMembers(eng::TypeBuilder<C>& b);

 private:
  // Steps of the bar patterns: the tip distance, then the length update.
  float MeasureTip();
  void ScaleBar();
};

template <class C>
void EnemiesSelector::RegisterMembers(eng::TypeBuilder<C>& b) {
  using S = EnemiesSelector;
  b.template field<ObstacleTypes>("thisObstacleTypes", &S::thisObstacleTypes)
      .template field<float>("speed", &S::speed)
      .template field<float>("pause", &S::pause)
      .template field<eng::Ref<eng::GameObject>>("fromObject", &S::fromObject)
      .template field<eng::Ref<eng::GameObject>>("toObject", &S::toObject)
      .template field<eng::Ref<eng::GameObject>>("forwardBackwardPart", &S::forwardBackwardPart)
      .template field<eng::Ref<eng::GameObject>>("movablePart", &S::movablePart)
      .template field<eng::Ref<eng::GameObject>>("tip", &S::tip)
      .template method<void>("MoveLeftRight", &S::MoveLeftRight)
      .template method<void>("ScaleNSlide", &S::ScaleNSlide)
      .template method<void>("ScalingEnemy", &S::ScalingEnemy)
      .template method<void>("BreakEnemies", &S::BreakEnemies)
      .template method<void>("DisableEnemyNow", &S::DisableEnemyNow);
}
