#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/AssetRoot.h"
#include "tests/common/TestEngine.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through LogCapture; the console would only add noise.
  if (!std::getenv("HR_TEST_LOG")) hr::Log::SetConsoleEnabled(false);
  // The build's content, not whatever a folder above the test program holds.
  hr::Assets::SetProgramRoot(hr::test::AssetsDir());
  return RUN_ALL_TESTS();
}
