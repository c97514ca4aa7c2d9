/*
 * Builds the stack after a level group and later drops fruit on it. The first enabling starts the
 * SpawnPancakes coroutine, which makes one model per pass and hands it to DropPancake to become a
 * rigid body. Each dropped model is kept in `pancakes`, the list that TurnToKinematic walks to
 * freeze the stack. SpawnFruit runs when the pour's handler fires, on its own path, and shares
 * only the level data with the rest.
 */
#include "phases/SpawnLast4Pancakes.h"

#include <algorithm>
#include "game/GameManager.h"

#include "drawing/DrawingModel.h"
#include "phases/AnimateMe.h"
#include "phases/DelayAnimationStart.h"
#include "phases/PancakeTriggerStack.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "ui/UIControll.h"

void SpawnLast4Pancakes::OnEnable() {
  if (DelayAnimationStart* pour = delayAnimationStart.get())
    Listen(pour->OnSpawnFruitHandler, &SpawnLast4Pancakes::SpawnFruit);
  // Dropped once: an enabling after a deactivation only listens again.
  if (started_) return;
  started_ = true;
  // The string names the coroutine that Register lists as a method, so the two must be renamed
  // together.
  StartCoroutine("SpawnPancakes");
}

eng::Sequence SpawnLast4Pancakes::SpawnPancakes() {
  co_await eng::WaitSeconds{2.1f};
  eng::vec3 p = transform().position();
  // Only the height changes from drop to drop: from y = 5 the models start at 5, 6, 7 and 8.
  float h = p.y;
  while (counterPancakes <= kStackSize - 1) {
    GameManager* gm = GameManager::_Ins();
    // Without a game manager the coroutine ends here, and neither the spoon nor the prompt
    // appears.
    if (!gm) co_return;
    const auto group = gm->GetCurrent4Pancakes(gm->spawnlevel - 1);
    const PancakeItem& entry = group[static_cast<size_t>(counterPancakes)];
    // An entry with no finished model drops nothing, but its turn still counts: the height, the
    // counter and the wait below go on as usual.
    eng::GameObject* model = entry.finalPancake
                                 ? eng::Instantiate(*entry.finalPancake.get(), p, transform().localRotation())
                                 : nullptr;
    if (model) {
      // The hook is tested before the call because calling an empty std::function throws.
      if (gm->pickPancakeColors_AB && SyncModelToSavedCustomPancake) SyncModelToSavedCustomPancake(*model);
      DropPancake(*model);
    }
    h += 1;
    p = eng::vec3(p.x, h, p.z);
    // Also the index into the group, and a registered field: a starting value of 2 drops only
    // entries 2 and 3.
    ++counterPancakes;
    // This wait follows the last drop too, so a full stack reaches the spoon about 2.1 + 4 * 0.2 =
    // 2.9 seconds after the start.
    co_await eng::WaitSeconds{0.2f};
  }
  if (eng::GameObject* spoon = honeySpoon.get()) spoon->SetActive(true);
  if (GameManager* gm = GameManager::_Ins())
    if (UIControll* ui = gm->uIControll.get()) ui->EnableSyrupInstruction();
}

void SpawnLast4Pancakes::DropPancake(eng::GameObject& model) {
  // A running animator would go on writing the transform that physics is about to move.
  if (auto* a = model.GetComponent<eng::Animator>()) a->enabled(false);
  if (auto* m = model.GetComponent<AnimateMe>()) m->enabled(false);
  // The collider goes on before the body, so the body is built with its shape.
  auto* collider = model.GetComponentInChildren<eng::MeshCollider>();
  if (!collider)
    if (auto* filter = model.GetComponentInChildren<eng::MeshFilter>()) {
      collider = filter->gameObject()->AddComponent<eng::MeshCollider>();
      // The pancake's disc collides as one of 24 sides: the drawn one has 72,
      // and every contact test walks all the corners of its hull.
      if (filter->gameObject()->name == kBasePartName && filter->mesh) {
        const eng::vec3 lo = filter->mesh->boundsMin(), hi = filter->mesh->boundsMax();
        // The radius is the farthest reach from the mesh's origin along x or z: bounds of -1.5 to
        // 1.4 in x and -1.3 to 1.2 in z give 1.5.
        collider->mesh = MakePancakeDisc(std::max({hi.x, -lo.x, hi.z, -lo.z}), hi.y - lo.y, 24);
      }
    }
  if (collider) {
    collider->convex = true;  // two concave meshes never touch
    collider->enabled(true);
  }
  if (auto* ps = model.GetComponentInChildren<eng::ParticleSystem>()) ps->gameObject()->SetActive(false);
  auto* body = model.AddComponent<eng::Rigidbody>();
  body->AddForce(eng::vec3(0, -1, 0) * tmpGravity, eng::ForceMode::Impulse);
  model.AddComponent<PancakeTriggerStack>();
  pancakes.emplace_back(&model);
}

void SpawnLast4Pancakes::SpawnFruit() {
  // With an empty list there is no valid index to draw below.
  if (cutFruitParts.empty()) return;
  eng::GameObject* spawner = cutFruitSpawner.get();
  const eng::vec3 c = spawner ? spawner->transform().position() : transform().position();
  eng::Random& rnd = engine().random();
  for (int i = 0; i < kFruitPieces; ++i) {
    // Separate variables keep the draws in a fixed order, x then z; C++ leaves the order of
    // evaluation of function arguments open. The torque below does the same.
    const float x = rnd.Range(-2.0f, 2.0f), z = rnd.Range(-2.0f, 2.0f);
    const eng::vec3 at(c.x + x, c.y + 2, c.z + z);
    const eng::TemplateRef& part =
        cutFruitParts[static_cast<size_t>(rnd.Range(0, static_cast<int>(cutFruitParts.size())))];
    // An empty entry uses up its turn, so fewer than kFruitPieces pieces may fall.
    if (!part) continue;
    eng::GameObject* piece = eng::Instantiate(*part.get(), at, eng::quat(1, 0, 0, 0));
    eng::Rigidbody* body = piece ? piece->GetComponent<eng::Rigidbody>() : nullptr;
    // A piece without a body stays where it was made, just without a spin.
    if (!body) continue;
    const float tx = rnd.Range(-0.5f, 0.5f), ty = rnd.Range(-0.5f, 0.5f), tz = rnd.Range(-0.5f, 0.5f);
    body->AddTorque(eng::vec3(tx, ty, tz), eng::ForceMode::Impulse);
  }
}

void SpawnLast4Pancakes::TurnToKinematic() {
  // Pancakes destroyed since the drop, or left without a body, are passed over.
  for (const auto& p : pancakes)
    if (eng::GameObject* g = p.get())
      if (auto* body = g->GetComponent<eng::Rigidbody>()) body->isKinematic = true;
}

void SpawnLast4Pancakes::Register(eng::TypeRegistry& r) {
  r.Component<SpawnLast4Pancakes>("SpawnLast4Pancakes")
      .field("counterPancakes", &SpawnLast4Pancakes::counterPancakes)
      .field("honeySpoon", &SpawnLast4Pancakes::honeySpoon)
      .field("cutFruitSpawner", &SpawnLast4Pancakes::cutFruitSpawner)
      .field("pancakes", &SpawnLast4Pancakes::pancakes)
      .field("delayAnimationStart", &SpawnLast4Pancakes::delayAnimationStart)
      .field("cutFruitParts", &SpawnLast4Pancakes::cutFruitParts)
      .field("tmpGravity", &SpawnLast4Pancakes::tmpGravity)
      .method("SpawnPancakes", &SpawnLast4Pancakes::SpawnPancakes)
      .method("SpawnFruit", &SpawnLast4Pancakes::SpawnFruit)
      .method("TurnToKinematic", &SpawnLast4Pancakes::TurnToKinematic);
}
