// The UI types as content files see them: their serialized fields and invokable methods.
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace hr::ui_detail {
using reflect::RegisterEnum;
// The initialiser matters for its side effect: it runs during static initialisation and registers
// the names, and nothing in this file reads the resulting bool, hence maybe_unused. The calls are
// chained with &&, so they run top to bottom and one that yields false skips those after it. Each
// string is the spelling content uses and is independent of the C++ name, as Text.Overflow, which
// stands for TextSettings::Overflow, shows. A new enumerator needs its own pair here before
// content can name it, and a changed string no longer matches content already written with the old
// one.
[[maybe_unused]] static const bool kEnumsRegistered =
    RegisterEnum<Canvas::RenderMode>("Canvas.RenderMode",
                                     {{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                                      {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
                                      {"WorldSpace", Canvas::RenderMode::WorldSpace}}) &&
    RegisterEnum<CanvasScaler::ScaleMode>("CanvasScaler.ScaleMode",
                                          {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                           {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}}) &&
    RegisterEnum<Image::Type>("Image.Type", {{"Simple", Image::Type::Simple},
                                             {"Sliced", Image::Type::Sliced},
                                             {"Tiled", Image::Type::Tiled},
                                             {"Filled", Image::Type::Filled}}) &&
    RegisterEnum<Image::FillMethod>("Image.FillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                         {"Vertical", Image::FillMethod::Vertical},
                                                         {"Radial90", Image::FillMethod::Radial90},
                                                         {"Radial180", Image::FillMethod::Radial180},
                                                         {"Radial360", Image::FillMethod::Radial360}}) &&
    RegisterEnum<Text::Alignment>("Text.Alignment", {{"TopLeft", Text::Alignment::TopLeft},
                                                     {"Top", Text::Alignment::Top},
                                                     {"TopRight", Text::Alignment::TopRight},
                                                     {"Left", Text::Alignment::Left},
                                                     {"Center", Text::Alignment::Center},
                                                     {"Right", Text::Alignment::Right},
                                                     {"BottomLeft", Text::Alignment::BottomLeft},
                                                     {"Bottom", Text::Alignment::Bottom},
                                                     {"BottomRight", Text::Alignment::BottomRight}}) &&
    RegisterEnum<TextSettings::Overflow>("Text.Overflow", {{"Overflow", TextSettings::Overflow::Overflow},
                                                           {"Truncate", TextSettings::Overflow::Truncate},
                                                           {"Ellipsis", TextSettings::Overflow::Ellipsis}}) &&
    RegisterEnum<InputField::ContentType>("InputField.ContentType",
                                          {{"Standard", InputField::ContentType::Standard},
                                           {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                           {"DecimalNumber", InputField::ContentType::DecimalNumber}}) &&
    RegisterEnum<Button::Transition>(
        "Button.Transition", {{"None", Button::Transition::None}, {"ColorTint", Button::Transition::ColorTint}}) &&
    RegisterEnum<LayoutGroup::Alignment>("LayoutGroup.Alignment",
                                         {{"UpperLeft", LayoutGroup::Alignment::UpperLeft},
                                          {"UpperCenter", LayoutGroup::Alignment::UpperCenter},
                                          {"UpperRight", LayoutGroup::Alignment::UpperRight},
                                          {"MiddleLeft", LayoutGroup::Alignment::MiddleLeft},
                                          {"MiddleCenter", LayoutGroup::Alignment::MiddleCenter},
                                          {"MiddleRight", LayoutGroup::Alignment::MiddleRight},
                                          {"LowerLeft", LayoutGroup::Alignment::LowerLeft},
                                          {"LowerCenter", LayoutGroup::Alignment::LowerCenter},
                                          {"LowerRight", LayoutGroup::Alignment::LowerRight}}) &&
    RegisterEnum<ContentSizeFitter::FitMode>("ContentSizeFitter.FitMode",
                                             {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                              {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}}) &&
    RegisterEnum<GridLayoutGroup::Axis>("GridLayoutGroup.Axis", {{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                                                 {"Vertical", GridLayoutGroup::Axis::Vertical}}) &&
    RegisterEnum<GridLayoutGroup::Constraint>("GridLayoutGroup.Constraint",
                                              {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                               {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                               {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
}  // namespace hr::ui_detail

// Every entry here goes through a getter and setter pair, so loading a value runs the same code as
// setting it from C++. The first argument is the content name and stands apart from the accessors:
// those can be renamed freely, while changing the first argument breaks existing content.
HR_REFLECT(hr::RectTransform) {
  HR_BASE(hr::Transform);
  HR_PROPERTY(anchorMin, AnchorMin, SetAnchorMin);
  HR_PROPERTY(anchorMax, AnchorMax, SetAnchorMax);
  HR_PROPERTY(pivot, Pivot, SetPivot);
  HR_PROPERTY(sizeDelta, SizeDelta, SetSizeDelta);
  HR_PROPERTY(anchoredPosition, AnchoredPosition, SetAnchoredPosition);
}

HR_REFLECT(hr::Canvas) {
  HR_BASE(hr::Behaviour);
  HR_PROPERTY(renderMode, GetRenderMode, SetRenderMode);
  // Compared only between canvases of the same layer, and for camera canvases only after camera
  // depth. An overlay canvas at 0 is therefore still drawn above a camera canvas at 10.
  HR_PROPERTY(sortingOrder, SortingOrder, SetSortingOrder);
  // Matters for a nested canvas: when set, the canvas becomes a drawing entry of its own, sorted
  // by its own order instead of following its place in the hierarchy.
  HR_PROPERTY(overrideSorting, OverrideSorting, SetOverrideSorting);
  HR_PROPERTY(planeDistance, PlaneDistance, SetPlaneDistance);
}

// These are plain members exposed under their own names, so a write through reflection runs no
// setter, and renaming a member also renames its entry in content.
HR_REFLECT(hr::CanvasScaler) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(uiScaleMode);
  HR_FIELD(scaleFactor);
  HR_FIELD(referenceResolution);
  HR_FIELD(matchWidthOrHeight);
}

HR_REFLECT(hr::CanvasGroup) {
  HR_BASE(hr::Behaviour);
  // Multiplied into the colour of the graphics below when the draw lists are built. With a graphic
  // alpha of 0.8, a tint alpha of 1 and a group alpha of 0.5, the item is drawn at 0.4; the
  // graphic's own colour property is unchanged.
  HR_PROPERTY(alpha, Alpha, SetAlpha);
  HR_PROPERTY(interactable, Interactable, SetInteractable);
  // When false, graphics under the group are left out of hit tests although they are still drawn,
  // so the point reaches whatever lies beneath them.
  HR_PROPERTY(blocksRaycasts, BlocksRaycasts, SetBlocksRaycasts);
  HR_PROPERTY(ignoreParentGroups, IgnoreParentGroups, SetIgnoreParentGroups);
}

// Its presence counts as much as its field: a canvas with no raycaster on it or on a canvas above
// it yields no hits, whatever its graphics set for raycastTarget.
HR_REFLECT(hr::GraphicRaycaster) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(ignoreReversedGraphics);
}

HR_REFLECT(hr::Graphic) {
  HR_BASE(hr::Behaviour);
  HR_PROPERTY(color, GetColor, SetColor);
  HR_PROPERTY(raycastTarget, RaycastTarget, SetRaycastTarget);
}

HR_REFLECT(hr::Image) {
  HR_BASE(hr::Graphic);
  // Content stores the name of a sprite, not the sprite itself; the pair used is SpriteName and
  // SetSpriteName. Draw items carry a shared Sprite instead, and one without a sprite is a plain
  // rectangle.
  HR_PROPERTY(sprite, SpriteName, SetSpriteName);
  HR_PROPERTY(type, GetType, SetType);
  HR_PROPERTY(fillMethod, GetFillMethod, SetFillMethod);
  HR_PROPERTY(fillOrigin, FillOrigin, SetFillOrigin);
  HR_PROPERTY(fillAmount, FillAmount, SetFillAmount);
  HR_PROPERTY(fillClockwise, FillClockwise, SetFillClockwise);
  HR_PROPERTY(preserveAspect, PreserveAspect, SetPreserveAspect);
  HR_PROPERTY(cornerRadius, CornerRadius, SetCornerRadius);
}

HR_REFLECT(hr::Text) {
  HR_BASE(hr::Graphic);
  HR_PROPERTY(text, GetText, SetText);
  HR_PROPERTY(fontSize, FontSize, SetFontSize);
  HR_PROPERTY(bold, Bold, SetBold);
  HR_PROPERTY(alignment, GetAlignment, SetAlignment);
  HR_PROPERTY(overflow, GetOverflow, SetOverflow);
  HR_PROPERTY(wordWrapping, WordWrapping, SetWordWrapping);
  HR_PROPERTY(richText, RichText, SetRichText);
  HR_PROPERTY(lineSpacing, LineSpacing, SetLineSpacing);
  HR_PROPERTY(autoSizing, AutoSizing, SetAutoSizing);
  HR_PROPERTY(outlineColor, OutlineColor, SetOutlineColor);
  HR_PROPERTY(outlineWidth, OutlineWidth, SetOutlineWidth);
}

// No base is named here, unlike the components in this file, which lead back to Behaviour or
// Transform: this is a bare group of values.
HR_REFLECT(hr::ColorBlock) {
  HR_FIELD(normalColor);
  HR_FIELD(highlightedColor);
  HR_FIELD(pressedColor);
  HR_FIELD(selectedColor);
  HR_FIELD(disabledColor);
  HR_FIELD(colorMultiplier);
  HR_FIELD(fadeDuration);
}

HR_REFLECT(hr::Button) {
  HR_BASE(hr::Behaviour);
  HR_PROPERTY(interactable, Interactable, SetInteractable);
  HR_FIELD(transition);
  HR_FIELD(colors);
  HR_FIELD(targetGraphic);
  HR_FIELD(onClick);
  HR_METHOD(Press);
  // SetInteractable is reachable twice: as the setter of the interactable property when content is
  // loaded, and as an invokable method whose argument is named value.
  HR_METHOD(SetInteractable, "value");
}

// Builds on Button, so the button's colours, click event and Press are not listed again. Taking an
// entry away from Button takes it away from Toggle, Switch and Dropdown too.
HR_REFLECT(hr::Toggle) {
  HR_BASE(hr::Button);
  // The property writes through SetIsOnWithoutNotify, while the invokable method below is SetIsOn.
  // Keep the two apart: swapping the setter here would make loading a saved state take the same
  // path as a change made at run time.
  HR_PROPERTY(isOn, IsOn, SetIsOnWithoutNotify);
  HR_FIELD(graphic);
  HR_FIELD(onValueChanged);
  HR_METHOD(SetIsOn, "value");
}

HR_REFLECT(hr::RectOffset) {
  HR_FIELD(left);
  HR_FIELD(right);
  HR_FIELD(top);
  HR_FIELD(bottom);
}

// The fields are plain members, so changing one does not by itself tell the layout that something
// moved. Call UISystem::UpdateLayout after such a change when the result is needed at once.
HR_REFLECT(hr::HorizontalOrVerticalLayoutGroup) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(padding);
  HR_FIELD(childAlignment);
  HR_FIELD(spacing);
  HR_FIELD(childControlWidth);
  HR_FIELD(childControlHeight);
  HR_FIELD(childForceExpandWidth);
  HR_FIELD(childForceExpandHeight);
  HR_FIELD(reverseArrangement);
}
// Adds no entries of its own; the horizontal and vertical groups share the list above, so a field
// added there appears in both.
HR_REFLECT(hr::HorizontalLayoutGroup) { HR_BASE(hr::HorizontalOrVerticalLayoutGroup); }
HR_REFLECT(hr::VerticalLayoutGroup) { HR_BASE(hr::HorizontalOrVerticalLayoutGroup); }

HR_REFLECT(hr::ContentSizeFitter) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(verticalFit);
}

// Derives from Behaviour here and not from the horizontal or vertical group, which is why padding,
// childAlignment and spacing are listed again. A change to the shared list above does not reach
// the grid.
HR_REFLECT(hr::GridLayoutGroup) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(padding);
  HR_FIELD(childAlignment);
  HR_FIELD(cellSize);
  HR_FIELD(spacing);
  HR_FIELD(startAxis);
  HR_FIELD(constraint);
  HR_FIELD(constraintCount);
}

// Sits at the end of the chain Switch, Toggle, Button, Behaviour, so isOn and onValueChanged come
// from Toggle and only the switch's own parts are listed.
HR_REFLECT(hr::Switch) {
  HR_BASE(hr::Toggle);
  HR_FIELD(knob);
  HR_FIELD(track);
  HR_FIELD(onColor);
  HR_FIELD(offColor);
}

HR_REFLECT(hr::Slider) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(fillRect);
  HR_FIELD(handleRect);
  HR_FIELD(interactable);
  HR_PROPERTY(minValue, MinValue, SetMinValue);
  HR_PROPERTY(maxValue, MaxValue, SetMaxValue);
  HR_PROPERTY(wholeNumbers, WholeNumbers, SetWholeNumbers);
  // As with Toggle, loading uses the WithoutNotify setter, and SetValue is the one offered for
  // invoking.
  HR_PROPERTY(value, Value, SetValueWithoutNotify);
  HR_FIELD(onValueChanged);
  HR_METHOD(SetValue, "value");
}

HR_REFLECT(hr::InputField) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(textComponent);
  HR_FIELD(placeholder);
  HR_FIELD(contentType);
  HR_FIELD(characterLimit);
  HR_FIELD(interactable);
  // The property and the method share the wording text but not the path: loading calls
  // SetTextWithoutNotify, an invoked SetText takes its argument under the name text.
  HR_PROPERTY(text, GetText, SetTextWithoutNotify);
  HR_FIELD(onValueChanged);
  HR_FIELD(onEndEdit);
  HR_FIELD(onSelect);
  HR_FIELD(onDeselect);
  HR_METHOD(SetText, "text");
  // Select and Deselect are methods to call, while onSelect and onDeselect above are fields; the
  // names are close, and content that mixes them up refers to a different kind of entry.
  HR_METHOD(Select);
  HR_METHOD(Deselect);
}

// Inherits from Button and not from Toggle, so it has no isOn; its state in content is value, and
// Show and Hide can be invoked directly.
HR_REFLECT(hr::Dropdown) {
  HR_BASE(hr::Button);
  HR_FIELD(captionText);
  HR_FIELD(list);
  HR_FIELD(content);
  HR_FIELD(options);
  HR_FIELD(rowHeight);
  HR_FIELD(rowFontSize);
  HR_FIELD(rowColor);
  HR_FIELD(rowTextColor);
  HR_PROPERTY(value, Value, SetValueWithoutNotify);
  HR_FIELD(onValueChanged);
  HR_METHOD(SetValue, "value");
  HR_METHOD(Show);
  HR_METHOD(Hide);
}

HR_REFLECT(hr::ScrollRect) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(content);
  HR_FIELD(viewport);
  // The only axis setting content can give; there is no horizontal counterpart in this list.
  HR_FIELD(vertical);
}

// Has no settings, but still needs registering so that content can name the type.
HR_REFLECT(hr::RectMask) { HR_BASE(hr::Behaviour); }
