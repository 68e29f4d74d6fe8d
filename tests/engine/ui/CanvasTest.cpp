/*
 * Drives canvases through the engine's UI system and checks where their graphics are drawn and
 * which of them a touch finds. The tests build a small tree with the fixture's helpers, set
 * properties and read the result back as hits, draw lists or vertices. Their numbers assume a
 * screen of 1080 by 1920 pixels with y upwards, so its centre is (540, 960); one test halves that
 * size. Painting and hit testing run in opposite directions: what is painted last is found first.
 * Where GetWorldCorners is read, UpdateLayout runs before it so that the canvas has been placed.
 */
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include "engine/core/HeapCounter.h"
#include "engine/input/InputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace hr {
namespace {

class CanvasTest : public test::UiTest {
 protected:
  // Only the view angle is fixed here, because the world-canvas test derives its pixel distances
  // from 60 degrees. A test that needs another position moves the camera itself.
  Camera& MakeCamera() {
    GameObject& go = GameObject::Create("Camera");
    Camera& cam = go.AddComponent<Camera>();
    cam.fieldOfView = 60;
    return cam;
  }
  // Counts the graphics under a screen pixel, so 1 also proves that nothing else was hit there.
  size_t HitsAt(Vector2 screen) { return UISystem::Of(*engine).RaycastAll(screen).size(); }
};

TEST_F(CanvasTest, ScreenCameraCanvasFillsTheViewAndTakesTouchesThroughTheCamera) {
  Camera& cam = MakeCamera();
  // Off the origin on all three axes, so a canvas that ignored the camera's position would fail
  // the checks below.
  cam.GetTransform().SetPosition({3, 1, -5});
  Canvas& canvas = MakeCanvas("Canvas");
  canvas.SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
  canvas.SetWorldCamera(&cam);
  canvas.SetPlaneDistance(10);
  MakeImage(canvas.GetTransform(), "Image", {0, 0}, {200, 200});
  UISystem::Of(*engine).UpdateLayout();

  // The canvas lies the plane distance in front of the camera along z: -5 + 10 = 5.
  const Vector3 pos = canvas.GetTransform().Position();
  EXPECT_NEAR(pos.z, 5, 1e-4f);
  // The canvas spans the camera's view: its corners project onto the screen's corners.
  Vector3 corners[4];
  canvas.GetRectTransform().GetWorldCorners(corners);
  const Vector3 topRight = cam.WorldToScreenPoint(corners[2]);
  EXPECT_NEAR(topRight.x, 1080, 0.5f);
  EXPECT_NEAR(topRight.y, 1920, 0.5f);
  // The image is 200 wide and centred, so its right edge is 100 px from the middle: 90 px is on
  // it, 110 px is beyond it.
  EXPECT_EQ(HitsAt({540 + 90, 960}), 1u);
  EXPECT_EQ(HitsAt({540 + 110, 960}), 0u);

  // Without a camera a screen-camera canvas behaves as an overlay.
  canvas.SetWorldCamera(nullptr);
  // Clearing the camera changes the mode in effect, so the canvas is laid out again before the
  // same pixel is tried.
  UISystem::Of(*engine).UpdateLayout();
  EXPECT_EQ(canvas.EffectiveRenderMode(), Canvas::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(HitsAt({540 + 90, 960}), 1u);
}

TEST_F(CanvasTest, WorldCanvasIsHitWhereItAppearsOnScreen) {
  Camera& cam = MakeCamera();
  Canvas& canvas = MakeCanvas("World");
  canvas.SetRenderMode(Canvas::RenderMode::WorldSpace);
  canvas.SetWorldCamera(&cam);
  RectTransform& rt = canvas.GetRectTransform();
  rt.SetSizeDelta({200, 200});
  rt.SetLocalScale(Vector3(0.01f));  // 2 x 2 world units
  rt.SetPosition({0, 0, 10});
  Image& image = MakeImage(rt, "Image", {0, 0}, {0, 0});
  // Anchors at opposite corners with a zero size stretch the image over the whole canvas, which
  // makes the canvas's own extent the thing being hit.
  image.GetRectTransform().SetAnchorMin({0, 0});
  image.GetRectTransform().SetAnchorMax({1, 1});
  // At 10 units with a 60 degree view, 960 px are 10 tan 30 units: 1 unit is about 166 px.
  EXPECT_EQ(HitsAt({540 + 150, 960}), 1u);
  // The image reaches one world unit, about 166 px, from the centre: 150 px to the right is still
  // on it and 200 px is not.
  EXPECT_EQ(HitsAt({540 + 200, 960}), 0u);
  // Turned away from the camera it takes no touches.
  rt.SetRotation(Quat::Euler(0, 180, 0));
  EXPECT_EQ(HitsAt({540, 960}), 0u);
  // Overlay canvases are above it whatever their order.
  rt.SetRotation(Quat::identity);
  // The orders are set against the expected result: 100 for the world canvas and -100 for the
  // overlay. If the sorting order alone decided, the world canvas would win.
  canvas.SetSortingOrder(100);
  Canvas& overlay = MakeCanvas("Overlay", -100);
  Image& top = MakeImage(overlay.GetTransform(), "Top", {0, 0}, {50, 50});
  EXPECT_EQ(UISystem::Of(*engine).RaycastTop({540, 960}).graphic.Get(), &top);
}

TEST_F(CanvasTest, DrawOrderFollowsHierarchyAndNestedOverrideSorting) {
  Canvas& root = MakeCanvas("Root", 0);
  Image& a = MakeImage(root.GetTransform(), "A", {0, 0}, {100, 100});
  Image& a1 = MakeImage(a.GetTransform(), "A1", {0, 0}, {50, 50});
  RectTransform& popup = MakeRect(root.GetTransform(), "Popup", {0, 0}, {300, 300});
  // Popup sits between A and B in the hierarchy, but its own canvas with order 7 takes its image
  // out of that place and puts it above Other, which has order 3.
  Canvas& nested = popup.GetGameObject().AddComponent<Canvas>();
  nested.SetOverrideSorting(true);
  nested.SetSortingOrder(7);
  Image& p = popup.GetGameObject().AddComponent<Image>();
  Image& b = MakeImage(root.GetTransform(), "B", {0, 0}, {100, 100});
  Canvas& other = MakeCanvas("Other", 3);
  Image& o = MakeImage(other.GetTransform(), "O", {0, 0}, {100, 100});

  // The lists come in paint order, back to front. Flattened they give A, its child A1 and then B
  // from Root at 0, O from Other at 3, and last the popup's image at 7.
  const auto lists = UISystem::Of(*engine).BuildDrawLists();
  std::vector<Graphic*> order;
  for (const auto& l : lists)
    for (const auto& item : l.items) order.push_back(item.source.Get());
  const std::vector<Graphic*> expected{&a, &a1, &b, &o, &p};
  EXPECT_EQ(order, expected);
  // The nested canvas sorted above both is what a touch finds first; without override sorting it
  // is drawn and hit in its parent's order, under Other.
  EXPECT_EQ(UISystem::Of(*engine).RaycastTop({540, 960}).graphic.Get(), &p);
  // The order 7 is still stored but no longer counts, so the popup falls back into Root at 0 and
  // Other at 3 covers it.
  nested.SetOverrideSorting(false);
  EXPECT_EQ(UISystem::Of(*engine).RaycastTop({540, 960}).graphic.Get(), &o);
  // Hidden objects are neither drawn nor hit.
  other.GetGameObject().SetActive(false);
  // Switching A off takes its child A1 along. The popup's image now keeps its hierarchy place,
  // before B, instead of coming last.
  a.GetGameObject().SetActive(false);
  order.clear();
  for (const auto& l : UISystem::Of(*engine).BuildDrawLists())
    for (const auto& item : l.items) order.push_back(item.source.Get());
  EXPECT_EQ(order, (std::vector<Graphic*>{&p, &b}));
}

// Hit tests run on every touch of every frame: once the system's lists have grown to the UI, a hit
// test allocates nothing, whether it finds a graphic or not, through nested canvases too.
TEST_F(CanvasTest, HitTestsAllocateNothingOnceWarm) {
  Canvas& root = MakeCanvas("Root", 0);
  // Tiles stand 40 apart from x = -240 to 200 and are 30 wide, so they do not overlap.
  for (int i = 0; i < 12; ++i) MakeImage(root.GetTransform(), "Tile", {40.0f * i - 240, 0}, {30, 30});
  RectTransform& popup = MakeRect(root.GetTransform(), "Popup", {0, 300}, {300, 100});
  Canvas& nested = popup.GetGameObject().AddComponent<Canvas>();
  nested.SetOverrideSorting(true);
  Image& p = popup.GetGameObject().AddComponent<Image>();
  UISystem& ui = UISystem::Of(*engine);
  // One point on the popup, one on the first tile and one on empty canvas, so the loop covers a
  // hit in the nested canvas, a hit in the root and a miss.
  const Vector2 points[] = {ScreenOf({0, 300}), ScreenOf({-240, 0}), ScreenOf({500, -900})};
  for (Vector2 q : points) ui.RaycastTop(q);  // the lists grow here
  // Counting starts only after the warm-up. The results go into a fixed array, so the test's own
  // loop adds no allocations to the count.
  heap::Scope scope;
  GameObject* hits[3] = {};
  for (int k = 0; k < 20; ++k)
    for (int i = 0; i < 3; ++i) hits[i] = ui.RaycastTop(points[i]).gameObject.Get();
  // Read the count before the other checks, so that nothing they allocate can be included.
  EXPECT_EQ(scope.Count(), 0u);
  EXPECT_EQ(hits[0], &p.GetGameObject());
  EXPECT_NE(hits[1], nullptr);
  EXPECT_EQ(hits[2], nullptr);
}

TEST_F(CanvasTest, ImageFillAndBadValuesAreKeptInRange) {
  Canvas& canvas = MakeCanvas("Canvas");
  Image& image = MakeImage(canvas.GetTransform(), "Bar", {0, 0}, {400, 40});
  image.SetType(Image::Type::Filled);
  image.SetFillMethod(Image::FillMethod::Horizontal);
  struct Case {
    float set, expect;
  };
  // NaN needs a case of its own: comparisons with it are false, so std::clamp would hand it back
  // unchanged. Here it must become 0.
  for (const Case c : {Case{0.3f, 0.3f}, Case{1.7f, 1}, Case{-2, 0}, Case{std::nanf(""), 0}}) {
    image.SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image.FillAmount(), c.expect) << c.set;
  }
  image.SetFillAmount(0.5f);
  // Far more than a bar 40 high can take; the draw item must carry the limited radius.
  image.SetCornerRadius(100);
  auto lists = UISystem::Of(*engine).BuildDrawLists();
  ASSERT_EQ(lists[0].items.size(), 1u);
  EXPECT_FLOAT_EQ(lists[0].items[0].fillAmount, 0.5f);
  EXPECT_FLOAT_EQ(lists[0].items[0].cornerRadius, 20);  // half the short side
  // Corner 0 is the bottom left: the screen centre less half of 400 by 40.
  EXPECT_EQ(lists[0].items[0].worldCorners[0], Vector3(540 - 200, 960 - 20, 0));
  // An empty fill leaves no draw item at all, rather than one of zero width.
  image.SetFillAmount(0);
  EXPECT_TRUE(UISystem::Of(*engine).BuildDrawLists()[0].items.empty());

  // Three values out of range in a row. The getters must still give usable ones, and the log is
  // expected to hold exactly three errors over the whole test, including the fill amounts above.
  canvas.SetPlaneDistance(-1);
  canvas.SetScaleFactor(0);
  canvas.SetRenderMode(static_cast<Canvas::RenderMode>(9));
  EXPECT_FLOAT_EQ(canvas.PlaneDistance(), 100);
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1);
  EXPECT_EQ(canvas.GetRenderMode(), Canvas::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(log.Count(LogType::Error), 3);
  EXPECT_TRUE(log.Contains("render mode 9 is not 0, 1 or 2"));
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

TEST_F(CanvasTest, CanvasesReachTheRenderersUiListInPixels) {
  Canvas& canvas = MakeCanvas("Canvas");
  canvas.GetGameObject().AddComponent<CanvasScaler>();
  Screen::SetSize(540, 960);  // half the reference: everything at half size
  Image& image = MakeImage(canvas.GetTransform(), "Image", {100, 0}, {200, 100});
  image.SetColor(Color(1, 0, 0, 1));
  // A fully transparent image must not reach the renderer, which is why exactly one quad is
  // expected below.
  MakeImage(canvas.GetTransform(), "Hidden", {0, 0}, {50, 50}).SetColor(Color::clear());
  UISystem::Of(*engine).UpdateLayout();
  UiDrawList list;
  // This asks the render world, not the UI system, so the test also covers the way the canvases
  // get from one to the other.
  RenderWorld::Current().DrawUi(list);
  ASSERT_EQ(list.QuadCount(), 1);
  // The bounds start inside out, so the first vertex replaces both of them.
  Vector2 lo{1e9f}, hi{-1e9f};
  for (const UiVertex& v : list.Vertices()) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    EXPECT_EQ(v.color, Color(1, 0, 0, 1));
  }
  // 100 x 50 pixels centred at (270 + 50, 480), plus the renderer's one-pixel edge margin.
  EXPECT_NEAR(lo.x, 270 + 50 - 50 - 1, 0.01f);
  // Centre 480, plus half of the 50 px height, plus the margin.
  EXPECT_NEAR(hi.y, 480 + 25 + 1, 0.01f);
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

TEST_F(CanvasTest, OverlayCanvasUnderAScaledObjectStillCoversTheScreen) {
  GameObject& manager = GameObject::Create("MenuManager");
  manager.GetTransform().SetPosition({7, -3, 2});
  manager.GetTransform().SetLocalScale({2, 2, 2});
  Canvas& canvas = MakeCanvas("Menu");
  // Passing false keeps the local values, so the canvas really comes under the parent's offset and
  // double scale. An overlay must cancel both to match the screen.
  canvas.GetTransform().SetParent(&manager.GetTransform(), false);
  MakeImage(canvas.GetTransform(), "Corner", {-490, -910}, {100, 100});  // bottom-left 100 px
  UISystem::Of(*engine).UpdateLayout();
  Vector3 corners[4];
  canvas.GetRectTransform().GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].x, 0, 1e-3f);
  EXPECT_NEAR(corners[2].x, 1080, 1e-2f);
  EXPECT_NEAR(corners[2].y, 1920, 1e-2f);
  EXPECT_EQ(HitsAt({20, 20}), 1u);
  EXPECT_EQ(HitsAt({120, 120}), 0u);
}

TEST_F(CanvasTest, ARaycastingCanvasBringsTheEventSystemAlong) {
  // Checked first, to show that the event system comes with the canvas and not with the fixture.
  EXPECT_EQ(engine->GetSubsystem<EventSystem>(), nullptr);
  Canvas& canvas = MakeCanvas("Canvas");
  Button& button =
      MakeImage(canvas.GetTransform(), "Button", {0, 0}, {100, 100}).GetGameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // Press and release use the same number and the same point but fall in separate steps, and
  // together they must give exactly one click.
  InputSource::Of(*engine).PushDown(3, {540, 960});
  Step();
  InputSource::Of(*engine).PushUp(3, {540, 960});
  Step();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

TEST_F(CanvasTest, LabelGlyphsLandWhereTheLayoutPutThem) {
  // The atlas is shared by the whole process, so another test may have loaded it already.
  if (!FontAtlas::Shared().IsLoaded()) {
    ASSERT_TRUE(FontAtlas::Shared().LoadDefault());
  }
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& rt = MakeRect(canvas.GetTransform(), "Label", {0, 0}, {400, 100});
  Text& text = rt.GetGameObject().AddComponent<Text>();
  // The second letter is half the size of the first, so the match is checked at two scales.
  text.SetText("H<size=50%>H</size>");
  text.SetFontSize(60);
  const TextLayout& layout = text.Layout();
  ASSERT_EQ(layout.glyphs.size(), 2u);
  UiDrawList list;
  RenderWorld::Current().DrawUi(list);
  ASSERT_EQ(list.QuadCount(), 2);
  // Each quad's horizontal centre and height match the laid-out ink box (the atlas adds a margin
  // of its distance field around the ink, the same on both sides).
  for (int q = 0; q < 2; ++q) {
    Vector2 lo{1e9f}, hi{-1e9f};
    for (int k = 0; k < 4; ++k) {
      // A quad has four vertices in a row, in glyph order: the second glyph owns vertices 4 to 7.
      const Vector2 p = list.Vertices()[static_cast<size_t>(q * 4 + k)].position;
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const TextGlyph& g = layout.glyphs[static_cast<size_t>(q)];
    // The label is centred on the canvas, so adding the screen centre turns layout coordinates
    // into pixels.
    const Vector2 screenBox = Vector2(g.box.x, g.box.y) + Vector2(540, 960);
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, screenBox.x + g.box.width * 0.5f, 1.5f) << q;
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, screenBox.y + g.box.height * 0.5f, 1.5f) << q;
  }
}

}  // namespace
}  // namespace hr
