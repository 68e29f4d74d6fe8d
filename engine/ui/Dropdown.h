// A drop-down list: a button showing the chosen option's text; a click opens the list (the `list`
// rectangle, kept inactive while closed) filled with one row per option, and a click on a row
// chooses it and closes the list. Rows are made in code under the list's `content` (or the list
// itself), each an image with a button and a text, rowHeight high.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"

namespace hr {

class RectTransform;
class Text;

class Dropdown : public Button {
 public:
  Ref<Text> captionText;
  Ref<RectTransform> list;
  Ref<RectTransform> content;  // where rows go; the list itself when none
  std::vector<std::string> options;
  float rowHeight = 60;
  float rowFontSize = 28;
  Color rowColor{1, 1, 1, 1};
  Color rowTextColor{0.1f, 0.1f, 0.12f, 1};
  EventList onValueChanged;
  Event<int> OnValueChanged;

  int Value() const { return value_; }
  // Kept inside the options (0 with none); raises the change when the value differs.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& more);
  // Shows the chosen option's text on the caption.
  void RefreshShownValue();
  bool IsExpanded() const;
  void Show();
  void Hide();
  // A click opens or closes the list.
  void Press() override;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void Set(int v, bool notify);
  std::vector<Ref<GameObject>> rows_;
  int value_ = 0;
};

}  // namespace hr
