#pragma once
// The stacking level's stack: the finished models of the four drawings just
// played drop onto the pan one after another, each starting a unit higher,
// and land as rigid bodies. When all four are down the spoon and the
// hold-to-pour prompt appear; when the pour is done fruit rains on top.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldType.h"
#include "platform/core/TypeRegistry.h"

class DelayAnimationStart;

class SpawnLast4Pancakes : public eng::Behaviour {
 public:
  static constexpr int kStackSize = 4;
  static constexpr int kFruitPieces = 15;

  int counterPancakes = 0;
  // Level data.
  eng::Ref<eng::GameObject> honeySpoon;
  eng::Ref<eng::GameObject> cutFruitSpawner;
  // Run-time state: the dropped pancakes, bottom first.
  std::vector<eng::Ref<eng::GameObject>> pancakes;
  // Level data.
  eng::Ref<DelayAnimationStart> delayAnimationStart;
  std::vector<eng::TemplateRef> cutFruitParts;
  float tmpGravity = 10;

  // The colour-pick mode plugs in here the call that paints a model in the
  // colours the player chose for its drawing (unset: the model keeps its own).
  static inline std::function<void(eng::GameObject& model)> SyncModelToSavedCustomPancake;

  void OnEnable() override;

  eng::Sequence SpawnPancakes();
  void SpawnFruit();
  void TurnToKinematic();

  static void Register(eng::TypeRegistry& r);

 private:
  void DropPancake(eng::GameObject& model);
  bool started_ = false;
};
