#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through LogCapture; the console would only add noise.
  if (!std::getenv("HR_TEST_LOG")) hr::Log::SetConsoleEnabled(false);
  return RUN_ALL_TESTS();
}
