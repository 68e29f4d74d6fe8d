/*
 * Keeps a chosen index within the options, mirrors it on the caption, and builds the rows anew on
 * each opening, destroying them on closing. Value changes go through one private setter that
 * clamps, stores, refreshes the caption and only then notifies. The list object's active flag is
 * what marks the dropdown as open.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace hr {

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::Set(int v, bool notify) {
  // With three options a value of 7 becomes 2. The empty case is split off because clamping needs
  // an upper bound no lower than 0.
  v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  const bool changed = v != value_;
  value_ = v;
  RefreshShownValue();
  if (changed && notify) {
    // The value and caption are already updated, so listeners that read them see the new choice.
    onValueChanged.Invoke();
    OnValueChanged.Invoke(value_);
  }
}

void Dropdown::ClearOptions() {
  options.clear();
  Set(0, false);
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  // Appending leaves existing indices unchanged, so the chosen value needs no new clamp.
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* t = captionText.Get())
    t->SetText(value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)]
                                                                        : std::string());
}

bool Dropdown::IsExpanded() const {
  const RectTransform* l = list.Get();
  return l && l->GetGameObject().ActiveSelf();
}

void Dropdown::Show() {
  RectTransform* l = list.Get();
  // Refusing an already open list also keeps a second call from adding duplicate rows.
  if (!l || IsExpanded() || !IsInteractable()) return;
  Transform& holder = content ? static_cast<Transform&>(*content) : static_cast<Transform&>(*l);
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject& row = GameObject::Create(options[i]);
    auto& rt = row.ReplaceTransform<RectTransform>();
    rt.SetParent(&holder, false);
    rt.SetAnchorMin({0, 1});
    rt.SetAnchorMax({1, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetSizeDelta({0, rowHeight});
    // Rows hang from the holder's top edge and stack downward: at a height of 60 the third row
    // sits at -120.
    rt.SetAnchoredPosition({0, -rowHeight * static_cast<float>(i)});
    row.AddComponent<Image>().SetColor(rowColor);
    Button& b = row.AddComponent<Button>();
    const int index = static_cast<int>(i);
    Ref<Dropdown> self(this);
    b.onClick.AddListener([self, index] {
      if (Dropdown* d = self.Get()) {
        // Closes first, so change listeners find the list already shut.
        d->Hide();
        d->SetValue(index);
      }
    });
    GameObject& label = GameObject::Create("Label");
    auto& lrt = label.ReplaceTransform<RectTransform>();
    lrt.SetParent(&rt, false);
    lrt.SetAnchorMin({0, 0});
    lrt.SetAnchorMax({1, 1});
    lrt.SetSizeDelta({-20, 0});
    Text& text = label.AddComponent<Text>();
    text.SetText(options[i]);
    text.SetFontSize(rowFontSize);
    text.SetColor(rowTextColor);
    // Touches pass the label and land on the row's image.
    text.SetRaycastTarget(false);
    rows_.emplace_back(&row);
  }
  if (content) content->SetSizeDelta({content->SizeDelta().x, rowHeight * static_cast<float>(options.size())});
  l->GetGameObject().SetActive(true);
}

void Dropdown::Hide() {
  for (Ref<GameObject>& r : rows_)
    if (GameObject* go = r.Get()) Engine::Current().Destroy(go);
  rows_.clear();
  if (RectTransform* l = list.Get()) l->GetGameObject().SetActive(false);
}

void Dropdown::Press() {
  // Checked here too, because the list toggles before the base class makes its own check.
  if (!IsInteractable()) return;
  IsExpanded() ? Hide() : Show();
  Button::Press();
}

void Dropdown::OnEnable() {
  Button::OnEnable();
  if (RectTransform* l = list.Get()) l->GetGameObject().SetActive(false);
  // Clamps a value that no longer fits the options and refreshes the caption without raising a
  // change.
  Set(value_, false);
}

// A list set after the enable (made in code) starts closed too.
void Dropdown::Start() {
  if (rows_.empty())
    if (RectTransform* l = list.Get()) l->GetGameObject().SetActive(false);
}

void Dropdown::OnDisable() {
  Button::OnDisable();
  // Only the rows: the list's own switch waits for the next enable, which closes it.
  if (Engine::TryCurrent())
    for (Ref<GameObject>& r : rows_)
      if (GameObject* go = r.Get()) Engine::Current().Destroy(go);
  rows_.clear();
}

}  // namespace hr
