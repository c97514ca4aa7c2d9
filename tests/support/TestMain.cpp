#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The GL driver (Mesa) keeps allocations for the life of the process; its
// tests are not ours to leak-check.
class DriverLeaksIgnored : public ::testing::EmptyTestEventListener {
  static bool UsesGl(const ::testing::TestInfo& t) {
    const std::string s = t.test_suite_name();
    for (const char* name : {"GL", "Demo", "Offscreen", "Window", "GameScene", "Bot", "PaintingPicture",
                             "Snapshot", "Workbench"})
      if (s.find(name) != std::string::npos) return true;
    return false;
  }
  void OnTestStart(const ::testing::TestInfo& t) override {
    if (UsesGl(t)) __lsan_disable();
  }
  void OnTestEnd(const ::testing::TestInfo& t) override {
    if (UsesGl(t)) __lsan_enable();
  }
};
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Expected error lines would drown the test output; tests read them through sinks.
  eng::Log::SetEcho(false);
#if defined(__SANITIZE_ADDRESS__)
  ::testing::UnitTest::GetInstance()->listeners().Append(new DriverLeaksIgnored);
#endif
  return RUN_ALL_TESTS();
}
