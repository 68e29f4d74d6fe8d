/*
 * Collects raw pointer, text and key events in queues and turns them into per-frame state when
 * OnInput runs. The Push methods check their input and append, so nothing they report is visible
 * before that call. OnInput first retires last frame's endings, then applies the queue in order,
 * then builds the touch list. An event that would hide a phase already produced this frame goes
 * back to the queue, along with the later ones that depend on it.
 */
#include "engine/input/InputSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace hr {

namespace {
// What happened to a finger within the frame being built.
enum class FrameChange : uint8_t { None, Began, Moved, Ended, Canceled };
}  // namespace

bool InputSource::ValidFinger(int finger, const char* what) const {
  // Finger ids index fixed arrays of kMaxFingers entries in OnInput, so the range must hold before
  // an event is queued.
  if (finger >= 0 && finger < kMaxFingers) return true;
  Log::Errorf("InputSource.{}: finger id {} is out of range 0..{}; event ignored", what, finger, kMaxFingers - 1);
  return false;
}

bool InputSource::ValidPosition(Vector2 p, const char* what) {
  // A NaN position would never equal itself, so the finger would read as Moved without moving.
  if (std::isfinite(p.x) && std::isfinite(p.y)) return true;
  Log::Errorf("InputSource.{}: position ({}, {}) is not a finite number; event ignored", what, p.x, p.y);
  return false;
}

void InputSource::PushDown(int finger, Vector2 p) {
  if (ValidFinger(finger, "PushDown") && ValidPosition(p, "PushDown")) queue_.push_back({Kind::Down, finger, p});
}
void InputSource::PushMove(int finger, Vector2 p) {
  if (ValidFinger(finger, "PushMove") && ValidPosition(p, "PushMove")) queue_.push_back({Kind::Move, finger, p});
}
void InputSource::PushUp(int finger, Vector2 p) {
  if (ValidFinger(finger, "PushUp") && ValidPosition(p, "PushUp")) queue_.push_back({Kind::Up, finger, p});
}
void InputSource::PushCancel(int finger) {
  if (ValidFinger(finger, "PushCancel")) queue_.push_back({Kind::Cancel, finger, {}});
}
// Only queues the cancels: the touches read as Canceled after the next OnInput and leave the list
// one frame later.
void InputSource::CancelAll() {
  for (int f = 0; f < kMaxFingers; ++f)
    if (fingers_[f].down) queue_.push_back({Kind::Cancel, f, {}});
}

// Returns the finger already mapped to the id. For an unknown id it claims the lowest free finger
// when create is set, otherwise it returns -1 and the caller drops the event.
int InputSource::PlatformFinger(int64_t platformId, bool create) {
  if (auto it = platformFingers_.find(platformId); it != platformFingers_.end()) return it->second;
  if (!create) return -1;
  for (int f = 0; f < kMaxFingers; ++f) {
    if (fingers_[f].down) continue;
    // Finger 0 belongs to the mouse while its left button is held.
    if (mouseAsTouch && f == 0 && mouseHeld_[0]) continue;
    const bool mapped =
        std::any_of(platformFingers_.begin(), platformFingers_.end(), [f](const auto& kv) { return kv.second == f; });
    // A quick tap can queue both its down and its up before OnInput runs. Its mapping is gone and
    // the finger isn't down yet, so only the queued down shows that the number is taken.
    const bool queued = std::any_of(queue_.begin(), queue_.end(),
                                    [f](const RawEvent& e) { return e.finger == f && e.kind == Kind::Down; });
    if (!mapped && !queued) {
      platformFingers_[platformId] = f;
      return f;
    }
  }
  Log::Errorf("InputSource: more than {} fingers down; touch {} ignored", kMaxFingers, platformId);
  return -1;
}

void InputSource::PushPlatformDown(int64_t id, Vector2 p) {
  if (!ValidPosition(p, "PushPlatformDown")) return;
  if (int f = PlatformFinger(id, true); f >= 0) queue_.push_back({Kind::Down, f, p});
}
void InputSource::PushPlatformMove(int64_t id, Vector2 p) {
  if (!ValidPosition(p, "PushPlatformMove")) return;
  if (int f = PlatformFinger(id, false); f >= 0) queue_.push_back({Kind::Move, f, p});
}
void InputSource::PushPlatformUp(int64_t id, Vector2 p) {
  if (!ValidPosition(p, "PushPlatformUp")) return;
  if (int f = PlatformFinger(id, false); f >= 0) {
    queue_.push_back({Kind::Up, f, p});
    // The queued Up already carries the finger number, so the mapping can go at once; the platform
    // may reuse the id for a new touch.
    platformFingers_.erase(id);
  }
}

void InputSource::PushMouseButton(int button, bool down, Vector2 p) {
  if (button < 0 || button > 2) {
    Log::Errorf("InputSource.PushMouseButton: button {} is out of range 0..2; event ignored", button);
    return;
  }
  if (!ValidPosition(p, "PushMouseButton")) return;
  // For button events the finger field holds the button number.
  queue_.push_back({down ? Kind::MouseDown : Kind::MouseUp, button, p});
}
void InputSource::PushMouseMove(Vector2 p) {
  if (ValidPosition(p, "PushMouseMove")) queue_.push_back({Kind::MouseMove, -1, p});
}

bool InputSource::MouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
bool InputSource::MouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
bool InputSource::MouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
bool InputSource::IsFingerDown(int f) const {
  if (f < 0 || f >= kMaxFingers) return false;
  const Finger& s = fingers_[f];
  // An ended or cancelled finger stays down for its last frame so that it gets listed, hence the
  // phase test.
  return s.down && s.phase != TouchPhase::Ended && s.phase != TouchPhase::Canceled;
}

void InputSource::OnInput() {
  const double now = Time::UnscaledTimeAsDouble();
  const float dt = Time::UnscaledDeltaTime();

  // Touches that ended or were cancelled last frame are gone now.
  for (Finger& f : fingers_) {
    if (f.down && (f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled)) f.down = false;
    // Last frame's position becomes the base for this frame's delta.
    f.previous = f.position;
  }
  for (int b = 0; b < 3; ++b) mouseDown_[b] = mouseUp_[b] = false;
  // What was typed since the last call becomes this frame's text. Swapping lets both buffers keep
  // their memory.
  text_.swap(pendingText_);
  pendingText_.clear();
  keys_.swap(pendingKeys_);
  pendingKeys_.clear();

  FrameChange change[kMaxFingers] = {};
  bool mouseChanged[3] = {false, false, false};
  bool blocked[kMaxFingers] = {};
  bool mouseBlocked = false;
  std::vector<RawEvent>& later = later_;
  later.clear();

  // Gives the finger an event acts on, or -1 for none. Mouse moves count as finger 0 only while
  // the left button is held, which can change as the queue is worked through.
  auto fingerOf = [&](const RawEvent& e) -> int {
    switch (e.kind) {
      case Kind::Down:
      case Kind::Move:
      case Kind::Up:
      case Kind::Cancel:
        return e.finger;
      case Kind::MouseDown:
      case Kind::MouseUp:
        return mouseAsTouch && e.finger == 0 ? 0 : -1;
      case Kind::MouseMove:
        return mouseAsTouch && mouseHeld_[0] ? 0 : -1;
    }
    return -1;
  };
  // Applies one finger event; false when it must wait for the next frame because it would hide a
  // phase this frame has already produced (a down and an up between two frames, for instance).
  auto fingerEvent = [&](Kind kind, int id, Vector2 p) -> bool {
    Finger& f = fingers_[id];
    FrameChange& c = change[id];
    // A finger that ended this frame still has down set, so the change is tested as well.
    const bool live = f.down && c != FrameChange::Ended && c != FrameChange::Canceled;
    switch (kind) {
      case Kind::Down:
      case Kind::MouseDown:
        // Starting again now would overwrite the Ended or Canceled phase before anyone read it.
        if (c == FrameChange::Ended || c == FrameChange::Canceled) return false;
        if (live) {
          Log::Warningf("InputSource: finger {} went down while already down; event ignored", id);
          return true;
        }
        f = Finger{};
        f.down = true;
        f.position = f.previous = p;
        f.order = nextOrder_++;
        f.tapCount = 1;
        // Measured from the last release of any finger to this press: 0.2 s later and 30 pixels
        // away gives a count of 2 after a single tap, 0.4 s later gives 1. A negative lastTapTime_
        // means no tap yet.
        if (lastTapTime_ >= 0 && now - lastTapTime_ <= kMultiTapTime &&
            glm::length(p - lastTapPosition_) <= kMultiTapDistance)
          f.tapCount = lastTapCount_ + 1;
        c = FrameChange::Began;
        return true;
      case Kind::Move:
      case Kind::MouseMove:
        if (!live) {
          // Warns for real fingers only; a mouse event can arrive without a live touch in normal
          // use.
          if (kind == Kind::Move) Log::Warningf("InputSource: finger {} moved while not down; event ignored", id);
          return true;
        }
        // Waits a frame so that Began is reported at the position of the press.
        if (c == FrameChange::Began) return false;
        f.position = p;
        c = FrameChange::Moved;
        return true;
      case Kind::Up:
      case Kind::MouseUp:
        if (!live) {
          if (kind == Kind::Up) Log::Warningf("InputSource: finger {} went up while not down; event ignored", id);
          return true;
        }
        if (c == FrameChange::Began) return false;
        f.position = p;
        // May replace Moved in the same frame; the movement still shows in the delta of the Ended
        // touch.
        c = FrameChange::Ended;
        lastTapTime_ = now;
        lastTapPosition_ = p;
        lastTapCount_ = f.tapCount;
        return true;
      case Kind::Cancel:
        if (!live) return true;
        if (c == FrameChange::Began) return false;
        c = FrameChange::Canceled;
        return true;
    }
    return true;
  };

  for (const RawEvent& e : queue_) {
    const int id = fingerOf(e);
    const bool mouse = e.kind == Kind::MouseDown || e.kind == Kind::MouseUp || e.kind == Kind::MouseMove;
    // Once one event is held back, later ones for the same finger or for the mouse must wait too,
    // or they would overtake it.
    if ((id >= 0 && blocked[id]) || (mouse && mouseBlocked)) {
      later.push_back(e);
      continue;
    }
    bool done = true;
    if (mouse) {
      // This is -1 for a move, so it may index the button arrays only after the kind is checked.
      const int b = e.finger;
      if (e.kind == Kind::MouseDown || e.kind == Kind::MouseUp) {
        // A press and a release of the same button between two frames are seen in two frames.
        if (mouseChanged[b]) done = false;
      }
      // The finger goes first: if it has to wait, the mouse state stays untouched and both change
      // in the same later frame.
      if (done && id >= 0) done = fingerEvent(e.kind, id, e.position);
      if (done) {
        mousePosition_ = e.position;
        mousePresent_ = true;
        // A press of a button already held gives no new down edge.
        if (e.kind == Kind::MouseDown && !mouseHeld_[b]) {
          mouseHeld_[b] = mouseDown_[b] = mouseChanged[b] = true;
        } else if (e.kind == Kind::MouseUp && mouseHeld_[b]) {
          mouseHeld_[b] = false;
          mouseUp_[b] = mouseChanged[b] = true;
        }
      }
    } else {
      done = fingerEvent(e.kind, id, e.position);
    }
    // Down, move and up queued together read as Began in the first frame; the move and up wait,
    // and the next frame reads Ended.
    if (!done) {
      later.push_back(e);
      if (id >= 0) blocked[id] = true;
      if (mouse) mouseBlocked = true;
    }
  }
  // Held-back events come first next frame, ahead of anything pushed in between, and the old queue
  // becomes the scratch buffer.
  queue_.swap(later);

  // This frame's list, in order of arrival.
  touches_.clear();
  for (int id = 0; id < kMaxFingers; ++id) {
    Finger& f = fingers_[id];
    if (!f.down) continue;
    Touch t;
    t.fingerId = id;
    t.position = t.rawPosition = f.position;
    t.tapCount = f.tapCount;
    switch (change[id]) {
      case FrameChange::Began:
        t.phase = TouchPhase::Began;
        break;
      case FrameChange::Ended:
        t.phase = TouchPhase::Ended;
        break;
      case FrameChange::Canceled:
        t.phase = TouchPhase::Canceled;
        break;
      default:
        // Compares positions instead of trusting the event, so a move to the same point reads as
        // Stationary.
        t.phase = f.position != f.previous ? TouchPhase::Moved : TouchPhase::Stationary;
        break;
    }
    f.phase = t.phase;
    t.deltaPosition = t.phase == TouchPhase::Began ? Vector2(0) : f.position - f.previous;
    t.deltaTime = t.phase == TouchPhase::Began ? 0.0f : dt;
    touches_.push_back(t);
  }
  // An insertion sort: a handful of fingers, and std::stable_sort would take a buffer every frame.
  for (size_t i = 1; i < touches_.size(); ++i)
    for (size_t j = i; j > 0 && fingers_[touches_[j].fingerId].order < fingers_[touches_[j - 1].fingerId].order; --j)
      std::swap(touches_[j], touches_[j - 1]);
  // The list is sorted by arrival here, so the oldest touch is the one kept. The other fingers are
  // still tracked.
  if (!multiTouchEnabled && touches_.size() > 1) touches_.resize(1);
}

}  // namespace hr

namespace hr {

void InputSource::PushText(std::string_view utf8) { pendingText_.append(utf8); }

void InputSource::PushKey(Key key) { pendingKeys_.push_back(key); }

// Searches only the keys pushed for this frame, so a held key reads true again only if it is
// pushed again.
bool InputSource::KeyDown(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

}  // namespace hr
