// A single-line text field. Pressing it selects it (the event system's selection): while selected
// it takes the text typed on the keyboard (the platform's text input, the on-screen keyboard on a
// phone) at its caret, the editing keys move the caret and delete, Return or Escape end the edit
// and deselect. Line breaks and other control characters are never taken; a number field keeps to
// the characters of its number type, and characterLimit counts characters, not bytes.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/PointerHandler.h"

namespace hr {

class Graphic;
class Text;

class InputField : public Behaviour, public SelectHandler, public PointerHandler {
 public:
  enum class ContentType { Standard = 0, IntegerNumber = 1, DecimalNumber = 2 };

  Ref<Text> textComponent;   // shows the text (with the caret while selected)
  Ref<Graphic> placeholder;  // shown while the text is empty and the field is not selected
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // 0: no limit
  bool interactable = true;
  // Content calls, then code listeners: on every change of the text, at the end of an edit, on
  // select and on deselect.
  EventList onValueChanged;
  EventList onEndEdit;
  EventList onSelect;
  EventList onDeselect;
  Event<const std::string&> OnValueChanged;
  Event<const std::string&> OnEndEdit;
  Event<> OnSelected;
  Event<> OnDeselected;

  const std::string& GetText() const { return text_; }
  // Sets the text (cut to the limit and cleaned like typed text); raises the change when it differs.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  bool IsFocused() const { return focused_; }
  // The caret, in characters from the start.
  size_t CaretPosition() const { return caret_; }
  // Selects or deselects the field through the event system.
  void Select();
  void Deselect();

  void OnSelect() override;
  void OnDeselect() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Usable() const;
  std::string Clean(std::string_view typed, const std::string& into, size_t at) const;
  void Assign(std::string text, bool notify);
  void Show();
  std::string text_;
  size_t caret_ = 0;  // characters
  bool focused_ = false;
};

}  // namespace hr
