/*
 * Keeps the registered canvases, lays out their trees and turns them into sorted entries of
 * graphics that serve both drawing and touches. Collect walks each enabled root canvas and returns
 * the entries back to front; BuildDrawLists reads them forwards, ForEachHit backwards, so a touch
 * meets what is drawn on top first. Draw projects the lists to screen pixels for the renderer,
 * called through the source the constructor registers. Entries come from a pool that each Collect
 * reuses, so its result holds only until the next call. Neither drawing nor hit testing starts a
 * layout pass here; they use the rectangles as they stand.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace hr {

void UISystem::Register(Canvas& canvas) {
  // Drops entries whose canvas is gone and any earlier one for this canvas, so registering again
  // moves it to the end with a new order number.
  std::erase_if(canvases_, [&](const auto& e) { return !e.first || e.first.Get() == &canvas; });
  canvases_.emplace_back(&canvas, nextOrder_++);
  Transform::LayoutChanged();
}

void UISystem::Unregister(Canvas& canvas) {
  std::erase_if(canvases_, [&](const auto& e) { return !e.first || e.first.Get() == &canvas; });
  Transform::LayoutChanged();
}

std::vector<Canvas*> UISystem::Canvases() const {
  std::vector<Canvas*> out;
  CollectCanvases(out);
  return out;
}

void UISystem::CollectCanvases(std::vector<Canvas*>& out) const {
  // Refills the caller's vector so that its storage is reused from frame to frame.
  out.clear();
  for (const auto& [c, order] : canvases_)
    if (Canvas* p = c.Get(); p && p->IsActiveAndEnabled()) out.push_back(p);
}

namespace {
// Children first, so a fitter measures children that already fit their own contents.
void ApplyFitters(Transform& t) {
  GameObject& go = t.GetGameObject();
  // An inactive object ends the descent, so nothing below it is fitted.
  if (!go.ActiveInHierarchy()) return;
  for (Transform* c : t.Children()) ApplyFitters(*c);
  // The kind bits replace a dynamic_cast: the static_cast is valid only while KindOf sets this bit
  // for fitters alone.
  for (const auto& c : go.Components())
    if ((ui_detail::KindOf(*c) & ui_detail::kFitter) && c->IsActiveAndEnabled())
      static_cast<ContentSizeFitter*>(c.get())->Fit();
}

// Parents first, the reverse of the fitters: a nested group runs after the groups above it have
// been applied.
void ApplyLayoutGroups(Transform& t) {
  GameObject& go = t.GetGameObject();
  if (!go.ActiveInHierarchy()) return;
  for (const auto& c : go.Components())
    if ((ui_detail::KindOf(*c) & ui_detail::kLayoutGroup) && c->IsActiveAndEnabled())
      static_cast<LayoutGroup*>(c.get())->SetLayout();
  for (Transform* c : t.Children()) ApplyLayoutGroups(*c);
}
}  // namespace

void UISystem::UpdateLayout() {
  // Forgets the last generation laid out, so the comparison in LayOutIfChanged lets a pass run
  // although nothing has changed since.
  laidOut_ = 0;
  LayOutIfChanged();
}

void UISystem::LayOutIfChanged() {
  // The scratch vector is a member and is iterated below, so a pass must not be started from
  // inside another one.
  CollectCanvases(layoutScratch_);
  // A root follows the screen and its camera every frame (a resize moves the generation on).
  for (Canvas* c : layoutScratch_)
    if (c->IsRootCanvas()) c->UpdateRootPlacement();
  // Compared only after the roots are placed, so a resize noticed there is laid out in this same
  // call.
  if (Transform::LayoutGeneration() == laidOut_) return;
  // A pass that still moved something (a fitter growing a group's child) runs once more next
  // time; one that changes nothing leaves the generation where it found it.
  laidOut_ = Transform::LayoutGeneration();
  for (Canvas* c : layoutScratch_) {
    // Nested canvases are reached through the tree of their root.
    if (!c->IsRootCanvas()) continue;
    RectTransform& rt = c->GetRectTransform();
    // The order matters: the rectangles are resolved first, the fitters then size objects to their
    // contents, and the groups come last to work with the fitted sizes.
    rt.UpdateLayout();
    ApplyFitters(rt);
    ApplyLayoutGroups(rt);
  }
}

namespace {
// The x-y box of a rectangle's world corners, cut by the clip already in force.
std::optional<Rect> Clipped(const std::optional<Rect>& clip, const RectTransform& rt) {
  Vector3 c[4];
  rt.GetWorldCorners(c);
  // A rotated rectangle clips by its bounding box, which is larger than its shape.
  float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  if (clip) {
    x0 = std::max(x0, clip->x);
    y0 = std::max(y0, clip->y);
    x1 = std::min(x1, clip->x + clip->width);
    y1 = std::min(y1, clip->y + clip->height);
  }
  // Areas that do not overlap give a size of 0 rather than a negative one: a clip of 0 to 100 and
  // a mask of 120 to 200 give x0 = 120, x1 = 100 and a width of 0.
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Inside(const std::optional<Rect>& clip, Vector2 p) {
  // No clip means that every point is inside; the edges count as inside.
  return !clip || (p.x >= clip->x && p.x <= clip->x + clip->width && p.y >= clip->y && p.y <= clip->y + clip->height);
}
}  // namespace

// Walk holds references to entries while it asks for more, so entryPool_ needs a container whose
// emplace_back leaves existing elements in place.
UISystem::Entry& UISystem::NewEntry() {
  if (entriesUsed_ == entryPool_.size()) entryPool_.emplace_back();
  Entry& e = entryPool_[entriesUsed_++];
  // The member vector is set aside while the other fields return to their defaults, then put back
  // empty with its capacity.
  std::vector<Member> members = std::move(e.members);
  members.clear();  // its storage is kept
  e = Entry{};
  e.members = std::move(members);
  return e;
}

// Adds the graphics of one object and its descendants to the current entry, or to a new one from a
// nested canvas that overrides sorting. State, touch flag and clip are passed by value, so what an
// object changes reaches its descendants but not its siblings.
void UISystem::Walk(Transform& t, Entry& current, GroupState state, bool raycastable, std::optional<Rect> clip,
                    std::vector<Entry*>& out) {
  GameObject& go = t.GetGameObject();
  if (!go.ActiveInHierarchy() || go.IsBeingDestroyed()) return;
  // One pass over the components: groups, raycasters, a nested canvas, graphics.
  bool reset = false;
  GroupState own;
  Canvas* nested = nullptr;
  size_t firstGraphic = 0, graphicCount = 0;
  const auto& components = go.Components();
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    const uint8_t kind = ui_detail::KindOf(*c);
    // A disabled component has no effect: a disabled group does not fade and a disabled mask does
    // not clip.
    if (kind == 0 || !c->IsActiveAndEnabled()) continue;
    if (kind & ui_detail::kCanvasGroup) {
      auto* g = static_cast<CanvasGroup*>(c);
      // Several groups on one object combine: alphas multiply, and one that refuses interaction or
      // touches refuses for all.
      own.alpha *= g->Alpha();
      own.interactable = own.interactable && g->Interactable();
      own.blocksRaycasts = own.blocksRaycasts && g->BlocksRaycasts();
      reset = reset || g->IgnoreParentGroups();
    } else if (kind & ui_detail::kRaycaster) {
      // Holds for this object and everything below it. Collect starts with false, so a tree
      // without a raycaster is drawn but takes no touches.
      raycastable = true;
    } else if (kind & ui_detail::kCanvas) {
      auto* cv = static_cast<Canvas*>(c);
      // The root already has its entry. A nested canvas that does not override sorting adds its
      // graphics to the surrounding entry.
      if (cv != current.root && cv->OverrideSorting()) nested = cv;
    } else if (kind & ui_detail::kGraphic) {
      if (graphicCount++ == 0) firstGraphic = i;
    } else if (kind & ui_detail::kMask) {
      // The graphics are added after this loop, so a mask also clips those on its own object,
      // whatever the component order.
      if (auto* rt = dynamic_cast<RectTransform*>(&t)) clip = Clipped(clip, *rt);
    }
  }
  // Inherited state is merged last, because a group anywhere on the object may ask to ignore it. A
  // parent alpha of 0.5 and an own alpha of 0.5 give 0.25, or 0.5 when parents are ignored.
  if (!reset) {
    own.alpha *= state.alpha;
    own.interactable = own.interactable && state.interactable;
    own.blocksRaycasts = own.blocksRaycasts && state.blocksRaycasts;
  }
  state = own;
  // Runs after the scan, when the final state, the clip and the entry to fill are known.
  auto addGraphics = [&](Entry& e) {
    if (graphicCount == 0) return;
    for (size_t i = firstGraphic; i < components.size(); ++i) {
      Component* c = components[i].get();
      if ((ui_detail::KindOf(*c) & ui_detail::kGraphic) && c->IsActiveAndEnabled())
        e.members.push_back({static_cast<Graphic*>(c), state, raycastable, clip});
    }
  };
  if (nested) {
    Entry& e = NewEntry();
    e.canvas = nested;
    e.root = current.root;
    // The surrounding canvas's order stands in if the nested one is not found among the registered
    // canvases.
    e.enableOrder = current.enableOrder;
    for (const auto& [c, order] : canvases_)
      if (c.Get() == nested) e.enableOrder = order;
    e.sequence = current.sequence + 1 + out.size();
    addGraphics(e);
    // State and clip pass into the nested canvas: overriding the sorting does not free it from the
    // masks and groups above.
    for (Transform* c : t.Children()) Walk(*c, e, state, raycastable, clip, out);
    out.push_back(&e);
    return;
  }
  // Parents go in before their children, so children are drawn over them and are hit first.
  addGraphics(current);
  for (Transform* c : t.Children()) Walk(*c, current, state, raycastable, clip, out);
}

const std::vector<UISystem::Entry*>& UISystem::Collect() {
  entriesUsed_ = 0;
  ordered_.clear();
  size_t sequence = 0;
  for (const auto& [ref, order] : canvases_) {
    Canvas* c = ref.Get();
    // Nested canvases are skipped here because Walk reaches them from their root.
    if (!c || !c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
    Entry& root = NewEntry();
    root.canvas = root.root = c;
    root.enableOrder = order;
    root.sequence = sequence;
    // Groups above a root canvas still count.
    GroupState above;
    if (Transform* p = c->GetTransform().Parent()) above = ComputeGroupState(p->GetGameObject());
    nestedScratch_.clear();
    Walk(c->GetTransform(), root, above, false, std::nullopt, nestedScratch_);
    ordered_.push_back(&root);
    ordered_.insert(ordered_.end(), nestedScratch_.begin(), nestedScratch_.end());
    sequence += 1 + nestedScratch_.size();
  }
  auto rank = [](const Entry& e) {
    // Overlay canvases rank above those drawn through a camera, whatever their sorting orders: an
    // overlay at 0 covers a camera canvas at 100.
    return e.root->EffectiveRenderMode() == Canvas::RenderMode::ScreenSpaceOverlay ? 1 : 0;
  };
  auto depth = [](const Entry& e) {
    const Camera* cam = e.root->EventCamera();
    return cam ? cam->depth : 0.0f;
  };
  // Every entry has its own sequence number, so the order is total and a plain sort is stable.
  std::sort(ordered_.begin(), ordered_.end(), [&](const Entry* pa, const Entry* pb) {
    const Entry &a = *pa, &b = *pb;
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    // Camera depth matters only between camera canvases, and comes before the sorting order.
    if (rank(a) == 0 && depth(a) != depth(b)) return depth(a) < depth(b);
    if (a.canvas->SortingOrder() != b.canvas->SortingOrder())
      return a.canvas->SortingOrder() < b.canvas->SortingOrder();
    if (a.enableOrder != b.enableOrder) return a.enableOrder < b.enableOrder;
    return a.sequence < b.sequence;
  });
  return ordered_;
}

std::vector<CanvasDrawList> UISystem::BuildDrawLists() {
  std::vector<CanvasDrawList> lists;
  for (const Entry* entry : Collect()) {
    const Entry& e = *entry;
    CanvasDrawList list;
    list.canvas = e.canvas;
    // Mode and camera come from the root, as a nested canvas is shown in its root's space; the
    // sorting order is the canvas's own.
    list.renderMode = e.root->EffectiveRenderMode();
    list.camera = e.root->EventCamera();
    list.sortingOrder = e.canvas->SortingOrder();
    for (const Member& m : e.members) {
      Graphic* g = m.graphic;
      auto* rt = dynamic_cast<RectTransform*>(&g->GetTransform());
      if (!rt) continue;
      const Color tint = g->Tint();
      UIDrawItem item;
      item.source = g;
      item.localToWorld = rt->LocalToWorldMatrix();
      item.rect = rt->GetRect();
      rt->GetWorldCorners(item.worldCorners);
      item.color = g->GetColor() * tint;
      item.color.a *= m.state.alpha;
      item.clip = m.clip;
      // A mask that leaves no visible area removes the item before any text is laid out for it.
      if (m.clip && (m.clip->width <= 0 || m.clip->height <= 0)) continue;
      // Only the group and tint alphas count here. A text whose own colour is clear may still hold
      // glyphs coloured by a tag, so the item's own alpha is tested below for the other graphics
      // only.
      if (m.state.alpha * tint.a <= 0) continue;
      if (auto* text = dynamic_cast<Text*>(g)) {
        item.kind = UIDrawItem::Kind::Text;
        // A copy, because the tint and group alpha are applied to it: writing them into the cached
        // layout would multiply them again on each frame.
        item.glyphs = text->Layout().glyphs;
        for (TextGlyph& glyph : item.glyphs) {
          glyph.color = glyph.color * tint;
          glyph.color.a *= m.state.alpha;
        }
        item.outlineColor = text->OutlineColor() * tint;
        item.outlineColor.a *= m.state.alpha;
        item.outlineWidth = text->OutlineWidth();
        if (item.glyphs.empty()) continue;
      } else {
        if (item.color.a <= 0) continue;
        if (auto* image = dynamic_cast<Image*>(g)) {
          item.sprite = image->GetSprite();
          // At most half the shorter side, where the corners meet: 20 for a rectangle of 100 by
          // 40.
          item.cornerRadius = std::min(image->CornerRadius(), 0.5f * std::min(item.rect.width, item.rect.height));
          item.imageType = image->GetType();
          item.fillMethod = image->GetFillMethod();
          item.fillOrigin = image->FillOrigin();
          item.fillAmount = image->FillAmount();
          item.fillClockwise = image->FillClockwise();
          if (item.imageType == Image::Type::Filled && item.fillAmount <= 0) continue;
        }
      }
      list.items.push_back(std::move(item));
    }
    lists.push_back(std::move(list));
  }
  return lists;
}

// Calls hit for each graphic under the point, front to back, until it returns false. The callback
// must not lead to another Collect, which would rewrite the entries being iterated.
template <class F>
void UISystem::ForEachHit(Vector2 p, F&& hit) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  const std::vector<Entry*>& entries = Collect();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const Entry* e = *it;
    Vector3 origin, dir;
    if (e->root->EffectiveRenderMode() == Canvas::RenderMode::ScreenSpaceOverlay) {
      // Overlay canvases use screen pixels as world x and y, so the ray starts far in front and
      // runs straight along z.
      origin = {p.x, p.y, -1.0e4f};
      dir = {0, 0, 1};
    } else {
      Camera* cam = e->root->EventCamera();
      // Without a camera there is no way to cast a ray into this canvas, so it takes no touches.
      if (!cam) continue;
      const Camera::Ray ray = cam->ScreenPointToRay({p.x, p.y, 0});
      origin = ray.origin;
      dir = ray.direction;
    }
    for (auto m = e->members.rbegin(); m != e->members.rend(); ++m) {
      Graphic* g = m->graphic;
      if (!m->raycastable || !m->state.blocksRaycasts || !g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
      const Transform& t = g->GetTransform();
      // Graphics turned away from the viewer take no touches.
      if (glm::dot(t.TransformDirection({0, 0, 1}), dir) <= 0) continue;
      const Matrix4x4 inv = t.WorldToLocalMatrix();
      // The ray is moved into local space, where the graphic lies in the plane z = 0. The w of 1
      // applies the translation to the origin; the 0 leaves it out of the direction.
      const Vector3 o = Vector3(inv * Vector4(origin, 1));
      const Vector3 d = Vector3(inv * Vector4(dir, 0));
      // A ray parallel to the plane has no single crossing point, and dividing by d.z would blow
      // up.
      if (std::abs(d.z) < 1e-9f) continue;
      // With o.z = -100 and d.z = 2 the plane is crossed at s = 50. A negative s would lie behind
      // the ray's origin.
      const float s = -o.z / d.z;
      if (s < 0) continue;
      const Vector3 local = o + d * s;
      if (!g->IsRaycastLocationValid(Vector2(local))) continue;
      // Clips are kept in world x and y, so the local point is taken back to world space for the
      // test.
      if (!Inside(m->clip, Vector2(t.TransformPoint(local)))) continue;
      if (!hit(*g, local, t.TransformPoint(local))) return;
    }
  }
}

namespace {
UIRaycastResult HitOf(Graphic& g, Vector3 local, Vector3 world) {
  UIRaycastResult r;
  r.graphic = &g;
  r.gameObject = &g.GetGameObject();
  r.localPosition = Vector2(local);
  r.worldPosition = world;
  return r;
}
}  // namespace

std::vector<UIRaycastResult> UISystem::RaycastAll(Vector2 p) {
  std::vector<UIRaycastResult> hits;
  ForEachHit(p, [&](Graphic& g, Vector3 local, Vector3 world) {
    hits.push_back(HitOf(g, local, world));
    // Returning true keeps the search going, so the hits are listed from front to back.
    return true;
  });
  return hits;
}

// Finds where the screen point meets the object's own plane. Unlike a hit test it checks neither
// bounds, masks nor facing, so the answer can lie outside the rectangle. On false, local is left
// unwritten.
bool UISystem::ScreenPointToLocal(const Transform& t, Vector2 p, Vector2& local) {
  Canvas* canvas = nullptr;
  // Climbs to the nearest object with an enabled canvas, then uses that canvas's root, which
  // decides the render mode and camera.
  for (const Transform* x = &t; x && !canvas; x = x->Parent())
    for (Canvas* c : x->GetGameObject().GetComponents<Canvas>())
      if (c->IsActiveAndEnabled()) canvas = c->RootCanvas();
  if (!canvas || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  Vector3 origin{p.x, p.y, -1.0e4f}, dir{0, 0, 1};
  if (canvas->EffectiveRenderMode() != Canvas::RenderMode::ScreenSpaceOverlay) {
    Camera* cam = canvas->EventCamera();
    if (!cam) return false;
    const Camera::Ray ray = cam->ScreenPointToRay({p.x, p.y, 0});
    origin = ray.origin;
    dir = ray.direction;
  }
  const Matrix4x4 inv = t.WorldToLocalMatrix();
  const Vector3 o = Vector3(inv * Vector4(origin, 1));
  const Vector3 d = Vector3(inv * Vector4(dir, 0));
  if (std::abs(d.z) < 1e-9f) return false;
  local = Vector2(o + d * (-o.z / d.z));
  return true;
}

UIRaycastResult UISystem::RaycastTop(Vector2 p) {
  UIRaycastResult top;
  ForEachHit(p, [&](Graphic& g, Vector3 local, Vector3 world) {
    top = HitOf(g, local, world);
    // Stops at the first hit, which is the frontmost; with no hit the default result is returned.
    return false;
  });
  return top;
}

}  // namespace hr

namespace hr {

UISystem::UISystem(Engine& engine) {
  Engine* e = &engine;
  // The callback captures the engine rather than this object and looks the system up on each draw,
  // so it draws nothing once the system is gone instead of using a dead pointer.
  engine.GetOrAddSubsystem<RenderWorld>().AddUiSource(0, [e](UiDrawList& out) {
    if (auto* ui = e->GetSubsystem<UISystem>()) ui->Draw(out);
  });
}

namespace {
::hr::FillMethod RendererFill(const UIDrawItem& item) {
  if (item.imageType != Image::Type::Filled) return ::hr::FillMethod::None;
  switch (item.fillMethod) {
    case Image::FillMethod::Horizontal:
      return ::hr::FillMethod::Horizontal;
    case Image::FillMethod::Vertical:
      return ::hr::FillMethod::Vertical;
    // The remaining fill methods are all drawn as a full radial fill.
    default:
      return ::hr::FillMethod::Radial360;
  }
}
}  // namespace

void UISystem::Draw(UiDrawList& out) {
  const FontAtlas& atlas = FontAtlas::Shared();
  for (const CanvasDrawList& list : BuildDrawLists()) {
    const Camera* cam = list.camera.Get();
    const bool overlay = list.renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
    // The list holds its camera through a handle, which can be empty; without a camera there is
    // nothing to project with.
    if (!overlay && !cam) continue;
    // Set by toScreen as a side effect, so it is cleared before each item and read after its four
    // corners are projected.
    bool behind = false;
    auto toScreen = [&](Vector3 world) {
      if (overlay) return Vector2(world);
      const Vector3 s = cam->WorldToScreenPoint(world);
      behind = behind || s.z <= 0;
      return Vector2(s);
    };
    for (const UIDrawItem& item : list.items) {
      behind = false;
      Vector2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
      for (const Vector3& c : item.worldCorners) {
        const Vector2 s = toScreen(c);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
      }
      // One corner behind the camera drops the whole item, since its projection there is
      // meaningless. The size test also guards the division below.
      if (behind || item.rect.width <= 0 || item.rect.height <= 0) continue;
      // Pixels per local unit, taken from the width and used for both axes: 300 pixels for a width
      // of 200 give 1.5.
      const float pixelScale = (hi.x - lo.x) / item.rect.width;
      // The clip in screen pixels.
      std::optional<Rect> clip;
      if (item.clip) {
        // The clip has no depth of its own, so its corners are projected at the z of the item's
        // first corner.
        const Vector2 a = toScreen({item.clip->x, item.clip->y, item.worldCorners[0].z});
        const Vector2 b =
            toScreen({item.clip->x + item.clip->width, item.clip->y + item.clip->height, item.worldCorners[0].z});
        // The minimum and absolute values keep the rectangle upright if the projection swaps its
        // corners.
        clip = Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
      }
      if (item.kind == UIDrawItem::Kind::Rect) {
        Vector2 clo = lo, chi = hi;
        if (clip) {
          clo = glm::max(lo, Vector2(clip->x, clip->y));
          chi = glm::min(hi, Vector2(clip->x + clip->width, clip->y + clip->height));
          if (chi.x <= clo.x || chi.y <= clo.y) continue;
        }
        out.AddRect({clo.x, clo.y, chi.x - clo.x, chi.y - clo.y}, item.color, item.cornerRadius * pixelScale,
                    RendererFill(item), item.fillAmount);
        continue;
      }
      for (const TextGlyph& g : item.glyphs) {
        const Vector2 pen = toScreen(Vector3(item.localToWorld * Vector4(g.pen, 0, 1)));
        // A glyph is drawn whole or not at all: its pen must be inside the clip.
        if (!Inside(clip, pen)) continue;
        if (!g.sprite.empty()) {
          // The box's offset from the pen is scaled and added to the projected pen. A radius of
          // half the height rounds the square into a dot.
          out.AddRect({pen.x + (g.box.x - g.pen.x) * pixelScale, pen.y + (g.box.y - g.pen.y) * pixelScale,
                       g.box.width * pixelScale, g.box.height * pixelScale},
                      g.color, g.box.height * pixelScale * 0.5f);
          continue;
        }
        // The outline is passed as a fraction of the glyph size, so a width of 3 at size 30
        // becomes 0.1; a glyph of size 0 gets none, which avoids the division.
        out.AddGlyph(atlas, g.weight == FontFace::Weight::Bold ? FontStyle::Bold : FontStyle::Regular, g.codepoint, pen,
                     g.size * pixelScale, g.color, {item.outlineColor, g.size > 0 ? item.outlineWidth / g.size : 0});
      }
    }
  }
}

}  // namespace hr
