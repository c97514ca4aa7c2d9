// The stand-alone ray rider: keeps over the middle collider found below it,
// drives forwards, and a held finger pushes it to one side.
#include <algorithm>
#include <cmath>

#include "platform/core/FieldType.h"  // before the fixture, which uses TemplateRef

#include "GameFixture.h"
#include "drawing/RaycastRider.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace {

eng::InputEvent Finger(eng::InputEvent::Type type) {
  eng::InputEvent e;
  e.type = type;
  e.position = {100, 100};
  return e;
}

class RaycastRiderTest : public game_test::GameFixture {
 protected:
  // A slab tilted 30 degrees about z under the rider, on layer 8.
  void Make(bool groundTrigger, int mask) {
    auto ground = std::make_unique<eng::GameObject>("Middle");
    ground->layer = 8;
    ground->transform().rotation(eng::EulerDegrees({0, 0, 30}));
    auto* box = ground->AddComponent<eng::BoxCollider>();
    box->size = {20, 0.2f, 20};
    box->isTrigger = groundTrigger;
    engine->scene().Add(std::move(ground));

    auto obj = std::make_unique<eng::GameObject>("RayRider");
    obj->transform().position({0, 5, 0});
    rr = obj->AddComponent<RaycastRider>();
    rr->raycastMiddleColiderLayer = mask;
    rr->leftRightPosition = 0.7f;
    rr->speedOfMovement = 6;
    carObj = obj->AddChild(std::make_unique<eng::GameObject>("Car"));
    carObj->transform().localPosition({-2, 0.5f, 0.25f});
    rr->car = carObj;
    self = engine->scene().Add(std::move(obj));
  }
  RaycastRider* rr = nullptr;
  eng::GameObject* self = nullptr;
  eng::GameObject* carObj = nullptr;
};

TEST_F(RaycastRiderTest, AHitSetsXCarSideAndRightAxisAMissOnlyDrives) {
  const eng::vec3 normal(-0.5f, std::sqrt(3.0f) / 2, 0);  // of the tilted slab
  struct Row {
    bool trigger;
    int mask;
    bool hits;
  };
  for (Row r :
       {Row{false, 1 << 8, true}, Row{true, 1 << 8, true}, Row{false, -1, true}, Row{false, 1 << 9, false}}) {
    engine->scene().Unload();
    Make(r.trigger, r.mask);
    const eng::quat before = self->transform().rotation();
    Step();
    const eng::Transform& t = self->transform();
    const std::string row = "trigger " + std::to_string(r.trigger) + " mask " + std::to_string(r.mask);
    if (r.hits) {
      // x of the hit point plus the normal; then one step along the new forward axis.
      const eng::vec3 moved = t.forward() * 6.0f / 60.0f;
      EXPECT_NEAR(t.position().x - moved.x, normal.x, 1e-3f) << row;
      EXPECT_NEAR(t.position().y - moved.y, 5, 1e-3f) << row;
      EXPECT_NEAR(t.position().z - moved.z, 0, 1e-3f) << row;
      EXPECT_LT(glm::distance(t.right(), normal), 1e-3f) << row;
      EXPECT_EQ(carObj->transform().localPosition(), eng::vec3(0.7f, 0.5f, 0.25f)) << row;
    } else {
      EXPECT_LT(glm::distance(t.position(), eng::vec3(0, 5, 6.0f / 60.0f)), 1e-4f) << row;
      EXPECT_EQ(t.rotation(), before) << row;
      EXPECT_EQ(carObj->transform().localPosition(), eng::vec3(-2, 0.5f, 0.25f)) << row;
    }
  }
}

TEST_F(RaycastRiderTest, AHeldFingerSpeedsUpAndPushesLeftEachFrame) {
  Make(false, 1 << 9);  // no ground: only the drive
  engine->input().Queue(Finger(eng::InputEvent::Type::PointerDown));
  Step(3);
  EXPECT_FLOAT_EQ(rr->speedOfMovement, 30);
  EXPECT_NEAR(rr->leftRightPosition, 0.7f - 3 * 0.2f, 1e-5f);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ChangingSides"), 3);
  const float z = self->transform().position().z;
  Step();
  EXPECT_NEAR(self->transform().position().z - z, 0.5f, 1e-4f);
  engine->input().Queue(Finger(eng::InputEvent::Type::PointerUp));
  Step(2);
  EXPECT_NEAR(rr->leftRightPosition, 0.7f - 4 * 0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(rr->speedOfMovement, 30);  // stays fast
}

TEST_F(RaycastRiderTest, ChangeSidesIsAnUnclampedLerpByFrameTime) {
  struct Row {
    float rate, from, to, expect;
  };
  // Factor = 1/60 * rate: a half, all the way, and past the target.
  for (Row r : {Row{30, 0, 1, 0.5f}, Row{60, 2, -1, -1}, Row{120, 0, 1, 2}, Row{30, 1, 1, 1}}) {
    engine->scene().Unload();
    Make(false, 1 << 8);
    Step();
    rr->trackChangeSpeed = r.rate;
    rr->leftRightPosition = r.from;
    rr->ChangeSides(r.to);
    EXPECT_NEAR(rr->leftRightPosition, r.expect, 1e-4f) << "rate " << r.rate;
  }
}

}  // namespace
