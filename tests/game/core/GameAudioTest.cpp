// The game's sounds are shipped: every name the game plays has its file in assets/audio.
#include "game/core/GameAudio.h"

#include <gtest/gtest.h>

#include "tests/common/TestEngine.h"

namespace game_audio_test {

TEST(GameAudio, EverySoundTheGamePlaysIsShipped) {
  EXPECT_EQ(Game::Sound::CheckFiles(hr::test::SourceDir() / "assets"), std::vector<std::string>{});
}

TEST(GameAudio, AMissingSoundIsNamedWithItsFile) {
  hr::test::TempDir empty;
  const auto problems = Game::Sound::CheckFiles(empty.Path());
  ASSERT_EQ(problems.size(), Game::Sound::AllNames().size());
  EXPECT_NE(problems.front().find((empty.Path() / "audio" / "throw.ogg").string()), std::string::npos);
  EXPECT_NE(problems.front().find("'throw'"), std::string::npos);
}

}  // namespace game_audio_test
