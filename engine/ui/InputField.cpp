/*
 * Holds one line of UTF-8 text and edits it by character, not by byte. Select and Deselect only
 * ask the event system to change its selection; OnSelect and OnDeselect do the switching of focus
 * and platform text input and raise the events. While focused, Update applies the frame's keys and
 * typed text, whereas code sets text through Assign. Both routes filter new text with Clean and
 * end in Show, which passes the text, caret and placeholder state to the linked components.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/InputSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace hr {

namespace {
// UTF-8 continuation bytes have the top bits 10, so counting the other bytes counts characters.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t CharCount(std::string_view s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuation(c); }));
}

// The byte offset of the character at index i (the end when past it).
size_t ByteOf(std::string_view s, size_t i) {
  // In "aéb" the é takes two bytes, so index 2 gives byte offset 3.
  size_t b = 0;
  for (size_t n = 0; b < s.size(); ++b)
    if (!IsContinuation(static_cast<unsigned char>(s[b])) && n++ == i) return b;
  return s.size();
}

// The characters of s as separate strings, control characters dropped.
std::vector<std::string> Characters(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // A continuation byte with no character before it has nothing to extend and is dropped.
    if (IsContinuation(c) && !out.empty()) {
      out.back() += static_cast<char>(c);
    } else if (!IsContinuation(c) && c >= 0x20 && c != 0x7F) {
      out.emplace_back(1, static_cast<char>(c));
    }
  }
  return out;
}
}  // namespace

bool InputField::Usable() const {
  return interactable && IsActiveAndEnabled() && ComputeGroupState(GetGameObject()).interactable;
}

// Returns the part of typed that may be inserted at character index at. Each accepted character
// also goes into a trial copy, so later ones are judged against the text so far: "1.2.3" typed
// into an empty decimal field yields "1.23". At the character limit the rest is cut off.
std::string InputField::Clean(std::string_view typed, const std::string& into, size_t at) const {
  std::string out;
  std::string result = into;  // what the text becomes, for the number rules
  size_t pos = ByteOf(result, at);
  size_t count = CharCount(into);
  for (const std::string& ch : Characters(typed)) {
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    if (contentType != ContentType::Standard) {
      const char c = ch[0];
      const bool digit = ch.size() == 1 && c >= '0' && c <= '9';
      const bool sign = ch.size() == 1 && c == '-' && pos == 0 && (result.empty() || result[0] != '-');
      const bool point = ch.size() == 1 && c == '.' && contentType == ContentType::DecimalNumber &&
                         result.find('.') == std::string::npos;
      if (!digit && !sign && !point) continue;
    }
    result.insert(pos, ch);
    pos += ch.size();
    out += ch;
    ++count;
  }
  return out;
}

void InputField::SetText(std::string text) { Assign(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Assign(std::move(text), false); }

void InputField::Assign(std::string text, bool notify) {
  std::string clean = Clean(text, std::string(), 0);
  const bool changed = clean != text_;
  text_ = std::move(clean);
  // A focused caret stays where it is unless the new text is shorter; an unfocused one goes to the
  // end.
  caret_ = std::min(caret_, CharCount(text_));
  if (!focused_) caret_ = CharCount(text_);
  Show();
  if (changed && notify) {
    onValueChanged.Invoke();
    OnValueChanged.Invoke(text_);
  }
}

void InputField::Select() {
  if (Usable()) EventSystem::Current().SetSelected(this);
}

void InputField::Deselect() {
  if (EventSystem::Current().Selected() == this) EventSystem::Current().SetSelected(nullptr);
}

void InputField::OnSelect() {
  if (focused_ || !Usable()) return;
  focused_ = true;
  caret_ = CharCount(text_);
  InputSource::Current().SetTextInputWanted(true);
  Show();
  onSelect.Invoke();
  OnSelected.Invoke();
}

void InputField::OnDeselect() {
  if (!focused_) return;
  // The flag is cleared before Show and the listeners run, so the caret disappears and a nested
  // call returns at the check above.
  focused_ = false;
  InputSource::Current().SetTextInputWanted(false);
  Show();
  onEndEdit.Invoke();
  OnEndEdit.Invoke(text_);
  onDeselect.Invoke();
  OnDeselected.Invoke();
}

void InputField::Update() {
  if (!focused_) return;
  if (!Usable()) {
    Deselect();
    return;
  }
  const InputSource& in = InputSource::Current();
  // Keys and text work on copies in a fixed order: movement, deletion, then typing. Backspace and
  // "x" in one frame turn "ab" with the caret at the end into "ax".
  std::string text = text_;
  size_t caret = caret_;
  const size_t n = CharCount(text);
  if (in.KeyDown(Key::Left) && caret > 0) --caret;
  if (in.KeyDown(Key::Right) && caret < n) ++caret;
  if (in.KeyDown(Key::Home)) caret = 0;
  if (in.KeyDown(Key::End)) caret = n;
  if (in.KeyDown(Key::Backspace) && caret > 0) {
    const size_t from = ByteOf(text, caret - 1);
    text.erase(from, ByteOf(text, caret) - from);
    --caret;
  }
  // Characters are counted again because Backspace may just have shortened the text.
  if (in.KeyDown(Key::Delete) && caret < CharCount(text)) {
    const size_t from = ByteOf(text, caret);
    text.erase(from, ByteOf(text, caret + 1) - from);
  }
  if (!in.TextThisFrame().empty()) {
    const std::string typed = Clean(in.TextThisFrame(), text, caret);
    text.insert(ByteOf(text, caret), typed);
    caret += CharCount(typed);
  }
  // The caret and text are both stored before the listeners are called, so they see the finished
  // edit.
  caret_ = caret;
  if (text != text_) {
    text_ = std::move(text);
    onValueChanged.Invoke();
    OnValueChanged.Invoke(text_);
  }
  Show();
  // Ending comes last so that text typed in the same frame is part of the value reported by
  // OnEndEdit.
  if (in.KeyDown(Key::Return) || in.KeyDown(Key::Escape)) Deselect();
}

void InputField::Show() {
  if (Text* t = textComponent.Get()) {
    t->SetRichText(false);  // typed tags are text, not formatting
    if (focused_) {
      std::string shown = text_;
      // The caret mark goes into a copy, so GetText and the listeners never receive it.
      shown.insert(ByteOf(shown, caret_), "|");
      t->SetText(std::move(shown));
    } else {
      t->SetText(text_);
    }
  }
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty() && !focused_);
}

void InputField::OnEnable() { Show(); }

void InputField::OnDisable() {
  // Deselect goes through the current event system, so it is skipped when there is no current
  // engine.
  if (Engine::TryCurrent()) Deselect();
}

}  // namespace hr
