/*
 * Puts a chest key into a level and handles its pickup. KeySpawner keeps the number of the next
 * key level in the store; when it starts in that level it creates the key, switches off the
 * drawing's enemies and rolls the level after it. ChestKey then flags the pickup on the game
 * manager, while KeySpot just carries authored data.
 */
#include "collections/ChestKey.h"

#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/store/KeyValueStore.h"
#include "ui/UIControll.h"

namespace {
constexpr const char* kNextKeyLevel = "NextKeyLevel";
constexpr const char* kLastKeyOrderNumber = "LastKeyOrderNumber";
}  // namespace

void KeySpawner::CalculateNextKeyLevel() {
  auto& store = engine().store();
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  // The block after the current one is used when this block has had its key, or when no world is
  // finished yet. With w = 2 and o = 1 the key falls on level 9, 10 or 11; once o is 2 it falls on
  // 13, 14 or 15. The w == 0 test is needed because a missing o reads as -1.
  const int o = store.GetInt(kLastKeyOrderNumber, -1);
  const int w = data ? data->WorldCount() : 0;
  const int bump = (o >= w || w == 0) ? 1 : 0;
  const int r = engine().random().Range(1, 4);
  store.SetInt(kNextKeyLevel, r + 4 * (w + bump));
}

void KeySpawner::Start() {
  auto& store = engine().store();
  if (!store.HasKey(kNextKeyLevel)) {
    CalculateNextKeyLevel();
    return;
  }
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  const int w = data ? data->WorldCount() : 0;
  if (!data || store.GetInt(kNextKeyLevel) != data->Level()) return;
  eng::GameObject* onDrawing = drawing ? drawing.get() : gm->currentSpline.get();
  if (key) {
    // The probe is built just to read the template's placement, which is relative to the drawing,
    // and is freed at the end of this block.
    const eng::Template& t = *key.get();
    const std::unique_ptr<eng::GameObject> probe = t.Build();
    eng::vec3 at = probe->transform().localPosition();
    eng::quat turn = probe->transform().localRotation();
    if (onDrawing) {
      at = onDrawing->transform().TransformPoint(at);
      turn = onDrawing->transform().rotation() * turn;
    }
    eng::Instantiate(t, at, turn);
  }
  if (onDrawing)
    for (auto& child : onDrawing->children())
      if (child->CompareTag("Enemy")) child->SetActive(false);
  // Must come before the roll below, which reads this number to move on to the next block.
  store.SetInt(kLastKeyOrderNumber, w);
  CalculateNextKeyLevel();
}

void KeySpawner::Register(eng::TypeRegistry& r) {
  r.Component<KeySpawner>("KeySpawner")
      .field("key", &KeySpawner::key)
      .field("drawing", &KeySpawner::drawing)
      .method("CalculateNextKeyLevel", &KeySpawner::CalculateNextKeyLevel);
}

void KeySpot::Register(eng::TypeRegistry& r) {
  r.Component<KeySpot>("KeySpot").field("line", &KeySpot::line).field("at", &KeySpot::at);
}

void ChestKey::OnTriggerStay(eng::Collider& other) {
  // Staying inside the trigger can call this again, so taken_ lets one pickup through; the pointer
  // must be held down as well.
  if (taken_ || !other.gameObject()->CompareTag("Player") || !engine().input().GetPointer()) return;
  taken_ = true;
  if (particleEffect && !gameObject()->children().empty()) {
    const eng::vec3 at = gameObject()->children().front()->transform().position();
    eng::GameObject* effect = eng::Instantiate(*particleEffect.get(), at, eng::quat(1, 0, 0, 0));
    scene()->Destroy(effect, 3.0f);
  }
  if (GameManager* gm = GameManager::_Ins()) {
    gm->keyPickedUp = true;
    if (UIControll* ui = gm->uIControll.get()) ui->UpdateKeys();
  }
  scene()->Destroy(gameObject());
}

void ChestKey::Register(eng::TypeRegistry& r) {
  r.Component<ChestKey>("ChestKey").field("particleEffect", &ChestKey::particleEffect);
  KeySpot::Register(r);
}
