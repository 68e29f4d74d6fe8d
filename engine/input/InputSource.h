// The input source: turns raw pointer events (the window backend's mouse and fingers, or scripted
// touches from tests and the bot) into the per-frame touch list that Input:: reads. Events pushed at
// any time are applied at the next frame's input phase, so down - held - up reads as Began,
// Moved/Stationary, Ended, with deltas measured between frames.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace hr {

// Keys the UI acts on; everything else typed arrives as text.
enum class Key { Backspace, Delete, Return, Left, Right, Home, End, Backquote, Escape };

class InputSource final : public Subsystem {
 public:
  // Finger ids accepted from callers: 0 .. kMaxFingers - 1.
  static constexpr int kMaxFingers = 32;
  // Two downs closer than this in time and distance count as a multi-tap.
  static constexpr float kMultiTapTime = 0.3f;
  static constexpr float kMultiTapDistance = 40.0f;

  // The source of an engine, created on first use.
  static InputSource& Of(Engine& engine) { return engine.GetOrAddSubsystem<InputSource>(); }
  static InputSource& Current() { return Of(Engine::Current()); }

  FrameOrder Order() const override { return FrameOrder::Input; }
  void OnInput() override;

  // Scripted touches and real fingers. Positions are pixels, origin bottom-left.
  void PushDown(int finger, Vector2 position);
  void PushMove(int finger, Vector2 position);
  void PushUp(int finger, Vector2 position);
  void PushCancel(int finger);
  // Cancels every finger that is down (focus lost, application paused).
  void CancelAll();

  // Platform fingers carry arbitrary 64-bit ids; they get the smallest free finger id.
  void PushPlatformDown(int64_t platformId, Vector2 position);
  void PushPlatformMove(int64_t platformId, Vector2 position);
  void PushPlatformUp(int64_t platformId, Vector2 position);

  // The mouse. With mouseAsTouch (the default) the left button is also finger 0.
  void PushMouseButton(int button, bool down, Vector2 position);
  void PushMouseMove(Vector2 position);
  bool mouseAsTouch = true;
  bool multiTouchEnabled = true;

  // The keyboard: text typed (UTF-8, as the platform composed it) and editing keys.
  void PushText(std::string_view utf8);
  void PushKey(Key key);
  // Text typed since the last frame, and whether a key went down this frame.
  const std::string& TextThisFrame() const { return text_; }
  bool KeyDown(Key key) const;
  // Asked for by a focused text field; the backend starts the platform's text input (the
  // on-screen keyboard on a phone) while it is on.
  void SetTextInputWanted(bool on) { textInputWanted_ = on; }
  bool TextInputWanted() const { return textInputWanted_; }

  // This frame's state.
  const std::vector<Touch>& Touches() const { return touches_; }
  bool MouseButton(int button) const;
  bool MouseButtonDown(int button) const;
  bool MouseButtonUp(int button) const;
  Vector2 MousePosition() const { return mousePosition_; }
  // Whether a mouse has reported anything yet (never, on a phone or for the bot).
  bool MousePresent() const { return mousePresent_; }
  // Whether the finger is down (its touch is in this frame's list with a phase other than ended/cancelled).
  bool IsFingerDown(int finger) const;

 private:
  enum class Kind { Down, Move, Up, Cancel, MouseDown, MouseUp, MouseMove };
  struct RawEvent {
    Kind kind;
    int finger;  // or mouse button
    Vector2 position;
  };
  struct Finger {
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0};
    Vector2 previous{0};
    int tapCount = 1;
    uint64_t order = 0;  // arrival order of the touch
  };

  bool ValidFinger(int finger, const char* what) const;
  static bool ValidPosition(Vector2 p, const char* what);
  int PlatformFinger(int64_t platformId, bool create);

  std::string pendingText_, text_;
  std::vector<Key> pendingKeys_, keys_;
  bool textInputWanted_ = false;
  std::vector<RawEvent> queue_;
  std::vector<RawEvent> later_;  // scratch of OnInput, kept so a frame allocates nothing
  Finger fingers_[kMaxFingers];
  std::vector<Touch> touches_;
  std::map<int64_t, int> platformFingers_;
  bool mouseHeld_[3] = {false, false, false};
  bool mouseDown_[3] = {false, false, false};
  bool mouseUp_[3] = {false, false, false};
  Vector2 mousePosition_{0};
  bool mousePresent_ = false;
  uint64_t nextOrder_ = 1;
  double lastTapTime_ = -1;
  Vector2 lastTapPosition_{0};
  int lastTapCount_ = 0;
};

}  // namespace hr
