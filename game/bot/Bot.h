// A player's finger for automatic runs. It looks at the game as a player looks at the screen (is a
// platform waiting for shots, is the money-shot arc green, is the victory screen up) and acts only
// by pushing touches into the engine's input source, so a bot run is a run a person could have
// played. It draws its rhythm from a generator of its own: the game's sequence is the same with or
// without it, which keeps a recorded bot session replayable without the bot.
#pragma once

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "game/bot/PlatformTiming.h"

class BasicShootingGame;
class Defender;
class Minigame;

namespace hr::bot {

struct BotSettings {
  float skill = 0.7f;  // 0..1: shorter reaction, smaller aim error and more heed of defenders as it grows
  uint64_t seed = 0;
};

class Bot {
 public:
  static constexpr int kFinger = 0;

  Bot(Engine& engine, BotSettings settings);
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Decides what the finger does in the coming frame and pushes it. dt is the frame's step (seconds).
  void BeforeFrame(float dt);

  // How long the bot waits after the money-shot arc turns green before it releases, for a skill:
  // the reaction delay and the spread of the aim error (both seconds). Shrink as skill grows.
  static float ReactionDelay(float skill);
  static float AimErrorSpread(float skill);
  // The chance that the bot, before a platform tap, looks at the defenders: it then holds the tap
  // while one rises and taps quickly from the moment it comes down (see PlatformTiming).
  static float DefenderHeed(float skill);
  // The slowest and fastest of the platform rhythms (seconds between taps) the bot draws from.
  static constexpr float kRhythmFastest = 0.25f, kRhythmSlowest = 2.2f;

  // What the bot is doing, for tests and the log.
  enum class Activity { Waiting, Tapping, Aiming, Claiming };
  Activity CurrentActivity() const { return activity_; }
  int TapsPushed() const { return taps_; }
  // The rhythm of the platform being played (seconds between taps), 0 before the first platform.
  float PlatformRhythm() const { return rhythm_; }

 private:
  void Press(Vector2 at);
  void Release();
  Vector2 PlayPoint();
  // The platform that takes shots now (started, its last shot not yet fired), or null.
  BasicShootingGame* PlatformTakingShots() const;
  void TapPlatform(BasicShootingGame& platform);
  void Tap();
  // How the next platform tap is made: heeding the defenders or not, its reaction and quick pace.
  void DrawNextTap();
  bool ClaimPoint(Vector2& at);
  void WatchRound(::Minigame* round);
  void Aim(::Minigame& round);
  float Human(float lo, float hi) { return rng_.Range(lo, hi); }
  float Gaussian(float spread);

  Engine& engine_;
  BotSettings settings_;
  RandomGenerator rng_;
  double clock_ = 0;  // the bot's own time: the sum of the frames' steps

  Activity activity_ = Activity::Waiting;
  bool fingerDown_ = false;
  Vector2 fingerAt_{0};
  double releaseAt_ = 0;     // a tap's or an aimed shot's planned release
  double nextActionAt_ = 0;  // the earliest time of the next press
  int taps_ = 0;

  // Platform play: a rhythm drawn for each platform, and what the bot saw of its defenders.
  const BasicShootingGame* platform_ = nullptr;
  float rhythm_ = 0;
  bool heeding_ = false;  // the next tap waits on the defenders
  float reaction_ = 0;    // and is this long after a landing (seconds)
  float followUp_ = 0;    // then quick taps this far apart while the defender stays down
  PlatformTiming timing_;
  float lastHeight_ = 0;  // the platform's highest defender, last frame

  // The money-shot round being watched: its ready signal arms an aim.
  Ref<::Minigame> round_;
  EventToken readyToken_{};
  bool roundReady_ = false;
  bool sawGreen_ = false;
  size_t shotsBeforeAim_ = 0;
  double aimStartedAt_ = 0;
};

}  // namespace hr::bot
