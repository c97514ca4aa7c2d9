#include <gtest/gtest.h>

#include "core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Expected error lines would drown the test output; tests read them through sinks.
  eng::Log::SetEcho(false);
  return RUN_ALL_TESTS();
}
