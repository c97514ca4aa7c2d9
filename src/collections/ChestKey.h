#pragma once
// Chest keys in levels. Levels come in blocks of four; from the second block
// on, one of each block's second to fourth levels holds a key on the
// drawing, and that level's obstacles are taken away. Drawing through the
// key collects it; it counts once the level is finished.
#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"

class KeySpawner : public eng::Behaviour {
 public:
  eng::TemplateRef key;
  // The key template's placement is on the drawing (it is a spot on one of
  // its lines): the key is created unparented, where that spot is now.
  eng::Ref<eng::GameObject> drawing;  // null: the current drawing of the game manager

  void Start() override;
  void CalculateNextKeyLevel();
  static void Register(eng::TypeRegistry& r);
};

// Where a drawing keeps its key: a point of one of its lines, as the line's
// index in painting order and a fraction of its length. Authored on the root
// of "drawings/<Name>.json"; the drawing then carries a KeySpawner whose key
// lies at that point, so painting the line runs through it.
class KeySpot : public eng::Component {
 public:
  int line = 0;
  float at = 0.5f;
  static void Register(eng::TypeRegistry& r);
};

class ChestKey : public eng::Behaviour {
 public:
  eng::TemplateRef particleEffect;

  void OnTriggerStay(eng::Collider& other) override;
  static void Register(eng::TypeRegistry& r);

 private:
  bool taken_ = false;
};
