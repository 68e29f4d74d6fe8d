// The canvases of an engine: their layout each frame, the ordered list of what they draw, and the
// hit test of screen points against their graphics.
//
// Order: overlay canvases above camera and world canvases; within each, camera depth (for camera
// canvases), then sorting order, then the order the canvases were enabled in; inside a canvas,
// hierarchy order (parents before children, siblings in order). A nested canvas with override
// sorting forms its own entry. The last drawn is the first hit.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace hr {

class Camera;

// What to draw for one graphic. Geometry is in the graphic's local space (relative to its pivot)
// with localToWorld placing it; for overlay canvases world units are screen pixels.
struct UIDrawItem {
  enum class Kind { Rect, Text };
  Kind kind = Kind::Rect;
  Ref<Graphic> source;
  Matrix4x4 localToWorld{1.0f};
  Rect rect;                // the graphic's rectangle
  Vector3 worldCorners[4];  // bottom-left, top-left, top-right, bottom-right
  Color color;              // colour x tint x canvas-group alpha
  // Rect items.
  std::shared_ptr<const Sprite> sprite;  // none: a plain (rounded) rectangle
  float cornerRadius = 0;
  Image::Type imageType = Image::Type::Simple;
  Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  // Text items: glyph colours already carry the group alpha and tint.
  std::vector<TextGlyph> glyphs;
  Color outlineColor{0, 0, 0, 0};  // with the group alpha and tint, as the glyphs
  float outlineWidth = 0;          // in the text's units
  // The masks above it, as one world-space x-y rectangle; none: not clipped.
  std::optional<Rect> clip;
};

struct CanvasDrawList {
  Ref<Canvas> canvas;
  Canvas::RenderMode renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
  Ref<Camera> camera;  // the camera of camera and world canvases
  int sortingOrder = 0;
  std::vector<UIDrawItem> items;
};

// A graphic under a screen point.
struct UIRaycastResult {
  Ref<Graphic> graphic;
  Ref<GameObject> gameObject;
  Vector3 worldPosition{0};
  Vector2 localPosition{0};
};

class UISystem final : public Subsystem {
 public:
  static UISystem& Of(Engine& engine) { return engine.GetOrAddSubsystem<UISystem>(engine); }
  // Joins the engine's render world as its UI source, so canvases are drawn.
  explicit UISystem(Engine& engine);

  FrameOrder Order() const override { return FrameOrder::UILayout; }
  void OnInput() override { LayOutIfChanged(); }
  void OnAfterLateUpdate() override { LayOutIfChanged(); }

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  std::vector<Canvas*> Canvases() const;
  void CollectCanvases(std::vector<Canvas*>& out) const;  // the same into a list kept by the caller

  // Places root canvases for the screen and cameras and re-applies every rectangle's layout, the
  // size fitters and the layout groups. Call it after changing the UI when a result is needed at
  // once (a layout group's fields, say, which are plain members).
  void UpdateLayout();
  // What the frame runs at its start and after late update: the root placements, and the rest only
  // when something that can move a layout changed since (Transform::LayoutGeneration). A frame
  // that changes no UI lays nothing out.
  void LayOutIfChanged();

  // Every canvas's items, in drawing order.
  std::vector<CanvasDrawList> BuildDrawLists();

  // The draw lists turned into screen-pixel rectangles and glyphs of the renderer's UI list. Camera
  // and world canvases are projected through their camera (rotated items by their bounding box);
  // sprites are drawn as their rectangle in the image's colour.
  void Draw(UiDrawList& out);

  // Raycast-target graphics under a screen point (pixels, origin bottom-left), topmost first.
  // Graphics under a canvas group that blocks no raycasts are left out, as are canvases without a
  // GraphicRaycaster.
  std::vector<UIRaycastResult> RaycastAll(Vector2 screenPoint);
  // Only the topmost, or none.
  UIRaycastResult RaycastTop(Vector2 screenPoint);
  // A screen point in t's local space, through the canvas t is drawn on (its camera for camera and
  // world canvases); false when t is on no canvas or the point's ray misses its plane.
  static bool ScreenPointToLocal(const Transform& t, Vector2 screenPoint, Vector2& local);

 private:
  struct Member {
    Graphic* graphic;
    GroupState state;
    bool raycastable;  // its canvas, or one above it, has a GraphicRaycaster
    std::optional<Rect> clip;
  };
  struct Entry {
    Canvas* canvas = nullptr;  // the canvas whose sorting applies
    Canvas* root = nullptr;
    uint64_t enableOrder = 0;
    size_t sequence = 0;
    std::vector<Member> members;  // in drawing order
  };
  // The entries in drawing order, valid until the next call. They are the system's own, reused
  // from call to call, so a hit test asked every frame allocates nothing once they have grown.
  const std::vector<Entry*>& Collect();
  Entry& NewEntry();
  void Walk(Transform& t, Entry& current, GroupState state, bool raycastable, std::optional<Rect> clip,
            std::vector<Entry*>& out);
  // Calls hit(graphic, local point, world point) for each raycast target under p, topmost first,
  // until it returns false.
  template <class F>
  void ForEachHit(Vector2 p, F&& hit);

  std::vector<std::pair<Ref<Canvas>, uint64_t>> canvases_;
  std::vector<Canvas*> layoutScratch_;  // UpdateLayout's canvas list, kept so a frame allocates nothing
  uint64_t nextOrder_ = 1;
  uint64_t laidOut_ = 0;         // the layout generation the last full layout left
  std::deque<Entry> entryPool_;  // a deque: an entry stays where it is while later ones are added
  size_t entriesUsed_ = 0;
  std::vector<Entry*> ordered_, nestedScratch_;
};

}  // namespace hr
