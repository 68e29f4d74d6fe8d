// Things a canvas draws: the Graphic base (colour, raycast target, a tint the buttons drive) and
// images (a sprite or a plain rounded rectangle, drawn whole or filled by an amount).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace hr {

class Canvas;
class RectTransform;

// A named picture the renderer knows how to find (a file under assets/resources, or a built-in).
struct Sprite {
  std::string name;
  Vector2 size{0, 0};  // natural size in pixels, for preserve-aspect and layout
  Vector4 border{0};   // nine-slice borders: left, bottom, right, top
  float pixelsPerUnit = 100;
};

class Graphic : public Behaviour {
 public:
  Color GetColor() const { return color_; }
  virtual void SetColor(Color c) { color_ = c; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  // A multiplier on top of the colour, animated by buttons' colour tint.
  Color Tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  RectTransform& GetRectTransform();
  // The nearest enabled canvas above (or on) this object.
  Canvas* GetCanvas() const;
  // Whether a point in this graphic's local space counts as a hit (the rectangle by default).
  virtual bool IsRaycastLocationValid(Vector2 local) const;

  void Awake() override;

 private:
  Color color_ = Color::white();
  Color tint_ = Color::white();
  bool raycastTarget_ = true;
};

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Fill origins: horizontal Left 0 / Right 1; vertical Bottom 0 / Top 1; radial 360 Bottom 0,
  // Right 1, Top 2, Left 3.

  const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }
  // The sprite by name, as content files give it (empty: a plain rectangle).
  std::string SpriteName() const { return sprite_ ? sprite_->name : std::string(); }
  void SetSpriteName(std::string name);
  Type GetType() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; }
  // 0..1; values outside are clamped.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v) { fillClockwise_ = v; }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }
  // Rounds the corners of a plain rectangle (canvas units; clamped to half the short side).
  float CornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(float r) { cornerRadius_ = r > 0 ? r : 0; }
  // The sprite's natural size, or zero without one.
  Vector2 PreferredSize() const;

 private:
  std::shared_ptr<const Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  float cornerRadius_ = 0;
};

}  // namespace hr
