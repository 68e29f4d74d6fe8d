#include "game/bot/Bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/level/Basket.h"
#include "game/level/Defender.h"
#include "game/level/Jumper.h"
#include "game/level/LevelController.h"
#include "game/level/ShootingGame.h"
#include "game/minigame/Minigame.h"
#include "game/screens/ResultScreens.h"
#include "toolkit/menus/MenuManager.h"

namespace hr::bot {

namespace {
// A player's rhythm, in seconds.
constexpr float kTapHoldMin = 0.05f, kTapHoldMax = 0.12f;    // finger on the glass for a tap
constexpr float kTapGapMin = 0.22f, kTapGapMax = 0.55f;      // between other actions
constexpr float kQuickTapMin = 0.28f, kQuickTapMax = 0.4f;   // quick taps while a landed defender stays down
constexpr float kRhythmJitter = 0.2f;                        // each platform tap: rhythm x (1 +- this)
constexpr float kAirborneHeight = 0.05f;                     // a defender this far up is seen jumping
constexpr float kNoticeMin = 0.35f, kNoticeMax = 0.9f;       // a new screen or attempt seen, before acting
constexpr float kClaimLookMin = 0.6f, kClaimLookMax = 1.4f;  // reading the victory screen
constexpr float kLongestHold = 20.0f;                        // a stuck aim is let go
}  // namespace

float Bot::ReactionDelay(float skill) { return 0.32f - 0.27f * std::clamp(skill, 0.0f, 1.0f); }
float Bot::AimErrorSpread(float skill) { return 0.22f - 0.2f * std::clamp(skill, 0.0f, 1.0f); }
float Bot::DefenderHeed(float skill) { return std::clamp(skill, 0.0f, 1.0f); }

namespace {
// How high a defender is off where it stands (what a player sees of its jump), 0 without a jumper.
float JumpHeight(const Defender& d) {
  const Jumper* j = d.jumper.Get();
  const hr::Transform* part = j ? j->jumper.Get() : nullptr;
  return part ? part->LocalPosition().y - j->originalPos.y : 0.0f;
}
}  // namespace

// Mixing the seed with a constant keeps this generator's start apart from that of another one
// given the same plain seed.
Bot::Bot(Engine& engine, BotSettings settings)
    : engine_(engine), settings_(settings), rng_(settings.seed ^ 0xB07B07B07B07B07Bull) {
  settings_.skill = std::clamp(settings_.skill, 0.0f, 1.0f);
}

Bot::~Bot() {
  // The handler captures this bot, so it must come off a round that outlives it.
  if (::Minigame* round = round_.Get()) round->OnReadyToShoot.Remove(readyToken_);
}

float Bot::Gaussian(float spread) {
  // Box-Muller on the bot's own generator.
  const float u1 = std::max(rng_.Value(), 1e-6f);
  const float u2 = rng_.Value();
  // The floor on u1 keeps the logarithm finite and limits the result to about 5.3 times the
  // spread.
  return spread * std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

void Bot::Press(Vector2 at) {
  InputSource::Of(engine_).PushDown(kFinger, at);
  fingerDown_ = true;
  fingerAt_ = at;
}

void Bot::Release() {
  // Lifts at the place of the press, since the finger does not move in between.
  InputSource::Of(engine_).PushUp(kFinger, fingerAt_);
  fingerDown_ = false;
}

Vector2 Bot::PlayPoint() {
  // Around the middle of the screen, below the score and above the hint: where a thumb lands.
  const float w = static_cast<float>(Screen::Width() > 0 ? Screen::Width() : 1080);
  const float h = static_cast<float>(Screen::Height() > 0 ? Screen::Height() : 1920);
  // On a width of 1080 the centre is 540 and the spread 75.6, with the result held between 162 and
  // 918. The clamps matter because a Gaussian draw can land far out.
  const float x = std::clamp(w * 0.5f + Gaussian(w * 0.07f), w * 0.15f, w * 0.85f);
  const float y = std::clamp(h * 0.45f + Gaussian(h * 0.05f), h * 0.3f, h * 0.6f);
  return {x, y};
}

BasicShootingGame* Bot::PlatformTakingShots() const {
  const LevelController* level = LevelController::Instance();
  if (!level || level->State() != LevelController::LevelState::Started) return nullptr;
  for (BasicShootingGame* p : level->ShootingPlatforms()) {
    // Started (its session has attempts) and not yet past its last shot.
    if (p->shootSession.shotAttemptCount > 0 && !p->isLastShot && p->GetGameObject().ActiveInHierarchy()) return p;
  }
  return nullptr;
}

void Bot::Tap() {
  activity_ = Activity::Tapping;
  Press(PlayPoint());
  ++taps_;
  releaseAt_ = clock_ + Human(kTapHoldMin, kTapHoldMax);
  DrawNextTap();
}

void Bot::DrawNextTap() {
  heeding_ = rng_.Value() < DefenderHeed(settings_.skill);
  reaction_ = ReactionDelay(settings_.skill) * Human(0.8f, 1.2f);
  followUp_ = Human(kQuickTapMin, kQuickTapMax);
}

void Bot::TapPlatform(BasicShootingGame& platform) {
  if (&platform != platform_) {
    // A new platform: a player settles into a rhythm of their own, from quick-fire to patient.
    platform_ = &platform;
    rhythm_ = PlatformTiming::DrawRhythm(rng_, kRhythmFastest, kRhythmSlowest);
    DrawNextTap();
    timing_.Reset();
    lastHeight_ = 0;
  }
  // The highest defender of the platform, and whether it is on its way up.
  float height = 0;
  for (const Defender* d : platform.GetGameObject().GetComponentsInChildren<Defender>())
    height = std::max(height, JumpHeight(*d));
  const bool rising = height > kAirborneHeight && height > lastHeight_;
  lastHeight_ = height;
  PlatformTiming::Frame frame;
  frame.clock = clock_;
  frame.rising = rising;
  frame.rhythmDue = clock_ >= nextActionAt_;
  frame.heeding = heeding_;
  frame.reaction = reaction_;
  frame.followUp = followUp_;
  if (timing_.TapNow(frame)) Tap();
}

// Writes the point only when it returns true, and draws random numbers only once the button is
// known to be usable.
bool Bot::ClaimPoint(Vector2& at) {
  auto* manager = CorvaneTools::Menus::MenuManager::Instance();
  auto* victory = manager ? manager->MenuList().VictoryMenu<Menus::VictoryMenu>() : nullptr;
  if (!victory || victory->State() != CorvaneTools::Menus::Menu::States::Shown || victory->Claimed()) return false;
  Button* button = victory->claimButton.Get();
  if (!button || !button->Interactable() || !button->GetGameObject().ActiveInHierarchy()) return false;
  auto* rect = dynamic_cast<RectTransform*>(&button->GetTransform());
  if (!rect) return false;
  Vector3 corners[4];
  rect->GetWorldCorners(corners);
  // Corners 0 and 2 lie diagonally opposite, so their mean is the centre. A quarter of the
  // diagonal either way keeps the point in the middle half: a button from x 100 to 300 is pressed
  // between 150 and 250.
  const Vector3 middle = (corners[0] + corners[2]) * 0.5f;
  // Aim inside the button, not at its exact centre.
  const Vector3 extent = (corners[2] - corners[0]) * 0.25f;
  Vector3 world = middle + Vector3(extent.x * rng_.Range(-1.0f, 1.0f), extent.y * rng_.Range(-1.0f, 1.0f), 0.0f);
  Canvas* canvas = button->GetGameObject().GetComponentInParent<Canvas>(false);
  Camera* camera = canvas ? canvas->RootCanvas()->EventCamera() : nullptr;
  // Without an event camera the corner coordinates are used as screen coordinates directly.
  if (camera) world = camera->WorldToScreenPoint(world);
  at = {world.x, world.y};
  return true;
}

void Bot::WatchRound(::Minigame* round) {
  // Called every frame, so the same round must return here; otherwise its ready signal would be
  // cleared and its handler added again.
  if (round_.Get() == round) return;
  if (::Minigame* old = round_.Get()) old->OnReadyToShoot.Remove(readyToken_);
  round_ = round;
  // A signal from the previous round must not arm an aim in the new one.
  roundReady_ = false;
  readyToken_ = round ? round->OnReadyToShoot.Add([this](Minigame::AttemptPtr) { roundReady_ = true; }) : 0;
}

void Bot::Aim(::Minigame& round) {
  // The round fired by itself (the arc reached its longest): nothing is left to aim.
  if (round.spotToShot.size() > shotsBeforeAim_) {
    Release();
    activity_ = Activity::Waiting;
    nextActionAt_ = clock_ + Human(kTapGapMin, kTapGapMax);
    return;
  }
  // The release time is drawn once per hold. After the first green frame the arc is no longer
  // looked at, even if it moves past the target.
  if (!sawGreen_) {
    const ::Basket* basket = round.Basket();
    const Transform* target = basket ? basket->basketTarget.Get() : nullptr;
    float range = 0, off = 0;
    if (target && round.PreCalculateShot(target->Position(), range, off)) {
      // Green: let go after a reaction, early or late by the aim error.
      sawGreen_ = true;
      // At skill 0.7 the reaction is 0.105 to 0.157 s, plus an error with a spread of 0.08 s. A
      // sum below zero becomes zero, and the check below then releases in this same frame.
      const float delay =
          ReactionDelay(settings_.skill) * Human(0.8f, 1.2f) + Gaussian(AimErrorSpread(settings_.skill));
      releaseAt_ = clock_ + std::max(0.0f, delay);
    }
  }
  // The second condition ends a hold in which green never showed.
  if ((sawGreen_ && clock_ >= releaseAt_) || clock_ - aimStartedAt_ > kLongestHold) {
    Release();
    activity_ = Activity::Waiting;
    nextActionAt_ = clock_ + Human(kTapGapMin, kTapGapMax);
  }
}

void Bot::BeforeFrame(float dt) {
  const LevelController* level = LevelController::Instance();
  ::Minigame* round = ::Minigame::Of(level);
  WatchRound(round);

  if (fingerDown_) {
    if (activity_ == Activity::Aiming) {
      if (round)
        Aim(*round);
      else
        Release();
    } else if (clock_ >= releaseAt_) {
      Release();
      const bool platformTap = activity_ == Activity::Tapping;
      activity_ = Activity::Waiting;
      nextActionAt_ = platformTap ? clock_ + rhythm_ * Human(1 - kRhythmJitter, 1 + kRhythmJitter)
                                  : clock_ + Human(kTapGapMin, kTapGapMax);
    }
  } else if (clock_ >= nextActionAt_) {
    Vector2 at;
    if (ClaimPoint(at)) {
      if (activity_ != Activity::Claiming) {
        activity_ = Activity::Claiming;  // seen: read the screen first
        nextActionAt_ = clock_ + Human(kClaimLookMin, kClaimLookMax);
      } else {
        Press(at);
        releaseAt_ = clock_ + Human(kTapHoldMin, kTapHoldMax);
      }
    } else if (round && roundReady_) {
      if (activity_ != Activity::Aiming) {
        activity_ = Activity::Aiming;  // the basket has stopped: look, then hold
        nextActionAt_ = clock_ + Human(kNoticeMin, kNoticeMax);
      } else {
        roundReady_ = false;
        sawGreen_ = false;
        shotsBeforeAim_ = round->spotToShot.size();
        aimStartedAt_ = clock_;
        Press(PlayPoint());
      }
    } else if (BasicShootingGame* platform = PlatformTakingShots()) {
      TapPlatform(*platform);
    } else {
      activity_ = Activity::Waiting;
    }
  } else if (activity_ != Activity::Claiming && activity_ != Activity::Aiming) {
    BasicShootingGame* platform = PlatformTakingShots();
    if (platform) TapPlatform(*platform);  // between taps the defenders are watched: a landing may call a tap
  }
  clock_ += dt;
}

}  // namespace hr::bot
