// Every level reloads the one game scene; the game-wide events outlive it.
// After each load they must hold the handlers of the new scene only.
#include <filesystem>
#include <vector>

#include "platform/core/FieldType.h"
// (the fixture needs the field types first)
#include "GameFixture.h"
#include "app/Setup.h"
#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "phases/AnimateMe.h"
#include "platform/content/Content.h"
#include "platform/ui/UiSystem.h"

namespace {

// Loads the one game scene four times on the same engine and counts the subscribers of twelve
// static events after each load. The counts after the first load are the reference. A handler left
// behind by an unloaded scene would make a later count larger, and one that is not added again
// would make it smaller. The content is loaded once for the suite, and the test stops at its first
// line if that failed.
class SceneReloadTest : public game_test::GameFixture {
 protected:
  static void SetUpTestSuite() {
    eng::ContentErrors errors;
    loaded_ =
        app::LoadGameContent((std::filesystem::path(PANCAKE_SOURCE_DIR) / "content").string(), {}, errors);
    for (auto& e : errors.list()) ADD_FAILURE() << e.Text();
  }
  static std::vector<size_t> HandlerCounts() {
    // The order is fixed, so two results compare entry by entry and the index of a mismatch tells
    // which event differs.
    return {
        GameManager::OnPhaseChangedHandler.Count(),    GameManager::OnPhaseTwoStartedHandler.Count(),
        GameManager::OnPancakeFlippedHandler.Count(),  GameManager::OnPhaseThreeStartedHandler.Count(),
        GameManager::OnLevelFinishedHandler.Count(),   GameManager::OnLevelStartedHandler.Count(),
        GameManager::OnPaintingStartedHandler.Count(), SplineRiderControll::OnSplineChangedHandler.Count(),
        SplineRiderControll::OnLastHandler.Count(),    SplineRiderControll::OnDistanceChangedHandler.Count(),
        SplineRiderControll::OnNotifyHandler.Count(),  AnimateMe::OnPancakeFlippingHandler.Count()};
  }
  static inline bool loaded_ = false;
};

TEST_F(SceneReloadTest, GameWideEventsHoldTheSameHandlersAfterEveryLoad) {
  ASSERT_TRUE(loaded_);
  eng::UiSystem ui(*engine);
  eng::Content::Main().RegisterScenes(*engine);
  ASSERT_TRUE(engine->LoadSceneNow(0));
  Step(3);
  const std::vector<size_t> first = HandlerCounts();
  // Without this sum, a scene that subscribes to nothing would pass, since vectors of zeros are
  // equal.
  size_t total = 0;
  for (size_t n : first) total += n;
  EXPECT_GT(total, 0u);  // the scene does listen
  for (int load = 2; load <= 4; ++load) {
    ASSERT_TRUE(engine->LoadSceneNow(0));
    // The same three frames as after the first load, so handlers added during the first frames are
    // counted alike.
    Step(3);
    EXPECT_EQ(HandlerCounts(), first) << "load " << load;
  }
}

}  // namespace
