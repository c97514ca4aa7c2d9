#pragma once
// Small game-wide helpers: the hold-to-act hint, frozen time behind an
// overlay, the frame rate, the developer panel, and the inert components
// and records that level data may carry.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"

// Shows its first two children while the screen is not touched.
class OnOfInstructions : public eng::Behaviour {
 public:
  bool enableInstruction = false;
  void Update() override;
  static void Register(eng::TypeRegistry& r);
};

// Game time stands still while this object is active.
class TimeScaleChange : public eng::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  static void Register(eng::TypeRegistry& r);
};

class TargetFramerate : public eng::Behaviour {
 public:
  void Awake() override;
  static void Register(eng::TypeRegistry& r);
};

class DebugCanvas : public eng::Behaviour {
 public:
  void ClearPreffs();
  void PassLevel();
  static void Register(eng::TypeRegistry& r);
};

// Carried by level data; nothing in the game reads them.
class Unlocker : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::GameObject>> unlockables;
};
class PEDestoryTimed : public eng::Behaviour {};
class PaintTypeControll : public eng::Behaviour {};
class ListControllEditor : public eng::Behaviour {};
class PhaseManager : public eng::Behaviour {};
class SubmeshesNUVsTest : public eng::Behaviour {
 public:
  std::vector<eng::vec2> partUVs;
};
struct RewardItem {
  std::shared_ptr<eng::Sprite> OutlineSprite;
  std::shared_ptr<eng::Sprite> FillSprite;
  eng::Ref<eng::GameObject> Model;
  bool truePipicaFalsaPan = false;
};
struct PlayerData {
  bool hasAccepted = false;
  bool personalisedAds = false;
  bool analyticsOn = false;
};

void RegisterStartHelperTypes(eng::TypeRegistry& r);
