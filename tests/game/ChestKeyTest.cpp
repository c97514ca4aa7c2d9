// Chest keys: which level holds the next key, the key placed on the drawing
// with its obstacles taken away, and the pick-up while drawing.
#include "collections/ChestKey.h"

#include "GameFixture.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"

namespace {

// Builds a small scene around a KeySpawner and checks which level gets the next chest key, what
// placing the key changes on the drawing, and when a touch picks it up. Create saves the level and
// sets up the data, the manager and the drawing; Spawn then adds the spawner and steps a frame so
// that it acts. Create has to come first, as it supplies the manager and the drawing. Results are
// read back from the store, the scene and the manager.
class ChestKeyTest : public game_test::GameFixture {
 protected:
  void TearDown() override {
    // The instance pointer is static and outlasts the test, so it is cleared here; the next test
    // would otherwise begin with this test's manager.
    GameManager::_Ins(nullptr);
    GameFixture::TearDown();
  }
  // The saved level, a dormant game manager and a drawing with two obstacles.
  void Create(int level) {
    store().SetInt("Level", level);
    auto d = std::make_unique<eng::GameObject>("GameData");
    data = d->AddComponent<GameDataClass>();
    engine->scene().Add(std::move(d));
    auto g = std::make_unique<eng::GameObject>("GameManager");
    g->SetActive(false);
    gm = g->AddComponent<GameManager>();
    gm->gameData = data;
    engine->scene().Add(std::move(g));
    GameManager::_Ins(gm);
    auto drawingObject = std::make_unique<eng::GameObject>("Smiley_Spline");
    // The offset tells two readings of the key's spot apart: taken on the drawing, x = 1 becomes
    // 31, while in world space it would stay 1.
    drawingObject->transform().position({30, 0, 0});
    drawing = engine->scene().Add(std::move(drawingObject));
    for (const char* tag : {"Enemy", "Enemy", "Untagged"}) {
      auto c = std::make_unique<eng::GameObject>("Child");
      c->tag = tag;
      drawing->AddChild(std::move(c));
    }
    // An Enemy below the untagged child tells a search of the direct children from one of the
    // whole subtree.
    auto nested = std::make_unique<eng::GameObject>("Deep");
    nested->tag = "Enemy";
    drawing->children()[2]->AddChild(std::move(nested));
    gm->currentSpline = drawing;
  }
  void Spawn() {
    auto s = std::make_unique<eng::GameObject>("KeySpawner");
    s->AddComponent<KeySpawner>()->key = game_test::MakeTemplate("ChestKey", [] {
      auto k = std::make_unique<eng::GameObject>("ChestKey");
      k->transform().position({1, 0, 2});  // a spot on a line, on the drawing
      k->AddComponent<ChestKey>();
      k->AddChild(std::make_unique<eng::GameObject>("Sparkle"));
      return k;
    });
    engine->scene().Add(std::move(s));
    Step();
  }
  // Null means that the scene holds no ChestKey, which is how the tests see both a level without a
  // key and a key that has been taken.
  eng::GameObject* Key() const {
    auto keys = engine->scene().FindObjectsOfType<ChestKey>();
    return keys.empty() ? nullptr : keys.front()->gameObject();
  }

  GameDataClass* data = nullptr;
  GameManager* gm = nullptr;
  eng::GameObject* drawing = nullptr;
};

TEST_F(ChestKeyTest, AFreshStoreOnlyPicksTheFirstKeyLevel) {
  for (int run = 0; run < 20; ++run) {
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    store().DeleteAll();
    // The levels run from 0 to 7, so the saved level can equal the number picked in the same run;
    // even then no key may appear.
    Create(run % 8);
    Spawn();
    const int next = store().GetInt("NextKeyLevel");
    EXPECT_GE(next, 5);
    EXPECT_LE(next, 7);
    EXPECT_EQ(Key(), nullptr);
  }
}

TEST_F(ChestKeyTest, TheKeyLevelPlacesTheKeyAndTakesTheObstaclesAway) {
  store().SetInt("NextKeyLevel", 6);
  Create(6);
  Spawn();
  eng::GameObject* key = Key();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->parent(), nullptr);
  EXPECT_NEAR(key->transform().position().x, 31, 1e-4);  // where the spot is on the drawing now
  EXPECT_FALSE(drawing->children()[0]->activeSelf());
  EXPECT_FALSE(drawing->children()[1]->activeSelf());
  EXPECT_TRUE(drawing->children()[2]->activeSelf());
  EXPECT_TRUE(drawing->children()[2]->children()[0]->activeSelf());  // only direct children
  EXPECT_EQ(store().GetInt("LastKeyOrderNumber"), 1);
  const int next = store().GetInt("NextKeyLevel");
  EXPECT_GE(next, 9);
  EXPECT_LE(next, 11);
}

TEST_F(ChestKeyTest, NextKeyLevelsFollowTheBlocks) {
  struct Case {
    // low is the first of three allowed numbers, as the pick within a block is random. With a
    // stored order number the block starts at 5 + 4 * last: 1 gives 9 and 3 gives 17. Without one
    // the level decides: 0 leads to 5, and 12 to 13.
    int level, last, low;
  } cases[] = {{12, -1, 13}, {12, 3, 17}, {0, -1, 5}, {9, 1, 9}};
  for (const Case& c : cases) {
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    store().DeleteAll();
    // A last of -1 leaves the entry out of the store altogether instead of saving -1.
    if (c.last >= 0) store().SetInt("LastKeyOrderNumber", c.last);
    Create(c.level);
    auto s = std::make_unique<eng::GameObject>("S");
    KeySpawner* k = s->AddComponent<KeySpawner>();
    s->SetActive(false);
    engine->scene().Add(std::move(s));
    k->CalculateNextKeyLevel();
    const int next = store().GetInt("NextKeyLevel");
    EXPECT_GE(next, c.low) << c.level << " " << c.last;
    EXPECT_LE(next, c.low + 2) << c.level << " " << c.last;
  }
}

TEST_F(ChestKeyTest, TheKeyIsTakenOnlyWhileDrawing) {
  store().SetInt("NextKeyLevel", 5);
  Create(5);
  Spawn();
  ChestKey* key = Key()->GetComponent<ChestKey>();
  auto p = std::make_unique<eng::GameObject>("Follower");
  p->tag = "Player";
  eng::Collider* player = p->AddComponent<eng::SphereCollider>();
  auto o = std::make_unique<eng::GameObject>("Other");
  eng::Collider* other = o->AddComponent<eng::SphereCollider>();
  engine->scene().Add(std::move(p));
  engine->scene().Add(std::move(o));
  key->OnTriggerStay(*player);  // finger lifted
  // The frame gives a removal time to show, so a key wrongly taken would be noticed.
  Step();
  EXPECT_NE(Key(), nullptr);
  eng::InputEvent down;
  down.type = eng::InputEvent::Type::PointerDown;
  engine->input().Queue(down);
  Step();
  // The queued press takes effect in the step above; without it the next calls would run with the
  // finger still up and prove nothing about the tag.
  ASSERT_TRUE(engine->input().GetPointer());
  key->OnTriggerStay(*other);  // not the player
  EXPECT_FALSE(gm->keyPickedUp);
  key->OnTriggerStay(*player);
  EXPECT_TRUE(gm->keyPickedUp);
  Step();
  EXPECT_EQ(Key(), nullptr);
}

}  // namespace
