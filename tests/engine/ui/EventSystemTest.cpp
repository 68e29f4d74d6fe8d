/*
 * Drives touches and mouse moves through the frame loop and checks which UI object receives them
 * and what buttons do in response. A test queues events on the input source, steps a frame so the
 * event system handles them, then reads pointer state, click counts or tints. Positions are given
 * from the canvas centre and turned into pixels by ScreenOf. The table tests build a new canvas
 * for each case and destroy it at once afterwards, since a leftover canvas would take touches and
 * add draw lists in the next case.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "engine/input/InputSource.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace hr {
namespace {

class EventSystemTest : public test::UiTest {
 protected:
  // Member initialisers run before SetUp, so the engine must already exist when the base class
  // constructor returns.
  InputSource& in = InputSource::Of(*engine);
  EventSystem& events = EventSystem::Of(*engine);

  // A finger going down at p; true when it is over UI in that frame.
  bool OverUiAt(Vector2 p) {
    // The question is asked while the finger is still down, after one frame has handled the press.
    // The release and the two frames after it leave finger 0 free for the next call.
    in.PushDown(0, p);
    Step();
    const bool over = events.IsPointerOverGameObject(0);
    in.PushUp(0, p);
    Step(2);
    return over;
  }
  // Every point of the path gets its own frame, so the event system sees the finger at each one.
  // The release carries its own position and needs no move to get there first.
  void Tap(Vector2 down, Vector2 up, std::vector<Vector2> path = {}) {
    in.PushDown(0, down);
    Step();
    for (Vector2 p : path) {
      in.PushMove(0, p);
      Step();
    }
    in.PushUp(0, up);
    Step(2);
  }
};

TEST_F(EventSystemTest, CanvasGroupsCombineDownTheTree) {
  struct GroupSpec {
    // When false no CanvasGroup is added, and the other values of the row have no effect.
    bool present;
    float alpha;
    bool interactable, blocks, ignoreParents;
  };
  struct Case {
    const char* name;
    GroupSpec outer, inner;
    GroupState expected;
  };
  const Case cases[] = {
      {"none", {false, 1, true, true, false}, {false, 1, true, true, false}, {1, true, true}},
      {"alphas multiply", {true, 0.5f, true, true, false}, {true, 0.5f, true, true, false}, {0.25f, true, true}},
      {"outer blocks nothing", {true, 1, true, false, false}, {true, 1, true, true, false}, {1, true, false}},
      {"outer not interactable", {true, 1, false, true, false}, {false, 1, true, true, false}, {1, false, true}},
      {"inner ignores parents", {true, 0.5f, false, false, false}, {true, 0.8f, true, true, true}, {0.8f, true, true}},
  };
  for (const Case& c : cases) {
    Canvas& canvas = MakeCanvas(c.name);
    RectTransform& outer = MakeRect(canvas.GetTransform(), "Outer", {0, 0}, {400, 400});
    RectTransform& inner = MakeRect(outer, "Inner", {0, 0}, {300, 300});
    Image& image = MakeImage(inner, "Image", {0, 0}, {200, 200});
    auto add = [](RectTransform& rt, const GroupSpec& s) {
      if (!s.present) return;
      auto& g = rt.GetGameObject().AddComponent<CanvasGroup>();
      g.SetAlpha(s.alpha);
      g.SetInteractable(s.interactable);
      g.SetBlocksRaycasts(s.blocks);
      g.SetIgnoreParentGroups(s.ignoreParents);
    };
    add(outer, c.outer);
    add(inner, c.inner);

    // Alphas multiply from the outer group to the inner, 0.5 * 0.5 = 0.25, while each flag holds
    // only if every group on the way allows it. A group that ignores its parents cuts the chain:
    // in the last row the outer 0.5 and its two false flags drop out and 0.8 stands alone.
    const GroupState s = ComputeGroupState(image.GetGameObject());
    EXPECT_FLOAT_EQ(s.alpha, c.expected.alpha) << c.name;
    EXPECT_EQ(s.interactable, c.expected.interactable) << c.name;
    EXPECT_EQ(s.blocksRaycasts, c.expected.blocksRaycasts) << c.name;
    // The draw list carries the same alpha, the hit test the same blocking.
    const auto lists = UISystem::Of(*engine).BuildDrawLists();
    ASSERT_EQ(lists.size(), 1u) << c.name;
    ASSERT_EQ(lists[0].items.size(), 1u) << c.name;
    EXPECT_FLOAT_EQ(lists[0].items[0].color.a, c.expected.alpha) << c.name;
    EXPECT_EQ(UISystem::Of(*engine).RaycastAll(ScreenOf({0, 0})).size(), c.expected.blocksRaycasts ? 1u : 0u) << c.name;
    // Removed immediately rather than at the end of a frame, because no frame runs between cases
    // and the next one expects a single draw list.
    DestroyImmediate(canvas.GetGameObject());
  }
}

TEST_F(EventSystemTest, FingerOverUiDependsOnTargetsGroupsAndTheBlocker) {
  struct Case {
    const char* name;
    // Changes the new canvas or image before the touch; an empty function leaves the plain 200 x
    // 200 image, which takes touches.
    std::function<void(Canvas&, Image&)> setup;
    Vector2 touch;
    bool over;
  };
  const Case cases[] = {
      {"raycast target image", [](Canvas&, Image&) {}, {0, 0}, true},
      {"edge of the image", [](Canvas&, Image&) {}, {100, -100}, true},
      {"beside the image", [](Canvas&, Image&) {}, {101, 0}, false},
      {"image not a raycast target", [](Canvas&, Image& i) { i.SetRaycastTarget(false); }, {0, 0}, false},
      {"image disabled", [](Canvas&, Image& i) { i.SetEnabled(false); }, {0, 0}, false},
      {"transparent group blocking nothing",
       [](Canvas&, Image& i) {
         auto& g = i.GetGameObject().AddComponent<CanvasGroup>();
         g.SetAlpha(0);
         // This is the setting that lets the touch through. The next case has alpha 0 alone and
         // still counts as over UI.
         g.SetBlocksRaycasts(false);
         g.SetInteractable(false);
       },
       {0, 0},
       false},
      {"transparent group still blocking",
       [](Canvas&, Image& i) { i.GetGameObject().AddComponent<CanvasGroup>().SetAlpha(0); },
       {0, 0},
       true},
      {"transparent image", [](Canvas&, Image& i) { i.SetColor(Color::clear()); }, {0, 0}, true},
      {"canvas without raycaster",
       [](Canvas& c, Image&) { c.GetGameObject().GetComponent<GraphicRaycaster>()->SetEnabled(false); },
       {0, 0},
       false},
  };
  for (const Case& c : cases) {
    Canvas& canvas = MakeCanvas(c.name);
    Image& image = MakeImage(canvas.GetTransform(), "Image", {0, 0}, {200, 200});
    c.setup(canvas, image);
    // The image reaches 100 from its centre and its edge belongs to it, so the corner (100, -100)
    // is a hit and (101, 0) is not.
    EXPECT_EQ(OverUiAt(ScreenOf(c.touch)), c.over) << c.name;
    DestroyImmediate(canvas.GetGameObject());
  }
}

// The menu manager's blocker: a transparent full-screen image on an overlay canvas sorted above all.
Image& MakeBlocker(test::UiTest& t, Canvas& canvas) {
  canvas.SetSortingOrder(999999);
  // The image sits on the canvas object itself, so it has the size of the canvas and covers the
  // screen without any anchors being set.
  Image& image = canvas.GetGameObject().AddComponent<Image>();
  image.SetColor(Color(0, 0, 0, 0));
  (void)t;
  return image;
}

TEST_F(EventSystemTest, BlockerSwallowsTouchesOnEveryCanvasBelowAndDrawsNothing) {
  Canvas& menus = MakeCanvas("Menus", 10);
  auto& button = MakeImage(menus.GetTransform(), "Button", {0, 0}, {200, 100}).GetGameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  Canvas& blocker = MakeCanvas("Blocker");
  MakeBlocker(*this, blocker);

  // The button is nowhere near this point, so only the blocker can answer here.
  EXPECT_TRUE(OverUiAt(ScreenOf({500, 900})));  // anywhere on screen
  Tap(ScreenOf({0, 0}), ScreenOf({0, 0}));
  EXPECT_EQ(clicks, 0);
  const auto lists = UISystem::Of(*engine).BuildDrawLists();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists.back().sortingOrder, 999999);
  // The canvas still has its list, last in order, but the list is empty. Taking touches and being
  // drawn are decided separately.
  EXPECT_TRUE(lists.back().items.empty());  // fully transparent: nothing to draw

  // The same tap now reaches the button, which shows that the blocker alone was holding it back.
  blocker.GetGameObject().SetActive(false);
  Tap(ScreenOf({0, 0}), ScreenOf({0, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ClickFiresOnlyWhenPressedAndReleasedOnTheSameInteractableButton) {
  struct Case {
    const char* name;
    Vector2 down, up;
    std::vector<Vector2> path;
    std::function<void(Button&)> setup;
    int clicksA, clicksB;
  };
  // The buttons are 200 x 100, so A spans x from -300 to -100 and B from 100 to 300, with a gap
  // between them. The third point is 600 above the centre, off both.
  const Vector2 a{-200, 0}, b{200, 0}, away{0, 600};
  const auto none = [](Button&) {};
  // A click is decided by where the press and the release land. Leaving A and coming back still
  // counts, while ending on B gives a click to neither button.
  const Case cases[] = {
      {"down and up on A", a, a, {}, none, 1, 0},
      {"held on A for frames", a, a, {a, a + Vector2(5, 5)}, none, 1, 0},
      {"down on A, up outside", a, away, {}, none, 0, 0},
      {"down outside, up on A", away, a, {}, none, 0, 0},
      {"down on A, up on B", a, b, {}, none, 0, 0},
      {"down on A, off and back, up on A", a, a, {away, a}, none, 1, 0},
      {"A not interactable", a, a, {}, [](Button& x) { x.SetInteractable(false); }, 0, 0},
      {"A under a non-interactable group",
       a,
       a,
       {},
       [](Button& x) { x.GetGameObject().AddComponent<CanvasGroup>().SetInteractable(false); },
       0,
       0},
      {"A made non-interactable while held", a, a, {a}, [](Button&) {}, 0, 0},
      {"click on the label of A", a + Vector2(10, 0), a, {}, none, 1, 0},
  };
  for (const Case& c : cases) {
    Canvas& canvas = MakeCanvas(c.name);
    Image& imgA = MakeImage(canvas.GetTransform(), "A", a, {200, 100});
    Image& imgB = MakeImage(canvas.GetTransform(), "B", b, {200, 100});
    // The label lies over the centre of A, so presses at that point hit the child first and the
    // click has to be passed up to the button on its parent.
    MakeImage(imgA.GetTransform(), "Label", {10, 0}, {50, 20});  // a raycast target child of A
    Button& btnA = imgA.GetGameObject().AddComponent<Button>();
    Button& btnB = imgB.GetGameObject().AddComponent<Button>();
    int clicksA = 0, clicksB = 0;
    // The listeners hold references to counters local to this pass of the loop; the canvas is
    // destroyed before those go out of scope.
    btnA.onClick.AddListener([&] { ++clicksA; });
    btnB.onClick.AddListener([&] { ++clicksB; });
    c.setup(btnA);
    in.PushDown(0, ScreenOf(c.down));
    Step();
    // This case is picked out by its name, because setup runs before the press and the button must
    // change after it. Renaming the row without changing this text would leave the button
    // interactable and the case would fail.
    if (std::string(c.name) == "A made non-interactable while held") btnA.SetInteractable(false);
    for (Vector2 p : c.path) {
      in.PushMove(0, ScreenOf(p));
      Step();
    }
    in.PushUp(0, ScreenOf(c.up));
    Step(2);
    EXPECT_EQ(clicksA, c.clicksA) << c.name;
    EXPECT_EQ(clicksB, c.clicksB) << c.name;
    DestroyImmediate(canvas.GetGameObject());
  }
}

TEST_F(EventSystemTest, SortingOrderDecidesWhichOverlappingCanvasTakesTheTouch) {
  struct Case {
    int firstOrder, secondOrder;
    const char* winner;
  };
  // The higher order wins, negative numbers included: -2 is above -7. On a tie the canvas made
  // later is on top.
  const Case cases[] = {{5, 1, "First"}, {1, 5, "Second"}, {3, 3, "Second"}, {-2, -7, "First"}};
  for (const Case& c : cases) {
    Canvas& first = MakeCanvas("First", c.firstOrder);
    Canvas& second = MakeCanvas("Second", c.secondOrder);
    Button& b1 = MakeImage(first.GetTransform(), "B1", {0, 0}, {300, 300}).GetGameObject().AddComponent<Button>();
    // B1 covers x from -150 to 150 and B2 from -100 to 200. A tap at 20 is on both, and one at
    // -140 is on B1 alone.
    Button& b2 = MakeImage(second.GetTransform(), "B2", {50, 0}, {300, 300}).GetGameObject().AddComponent<Button>();
    // Names are appended rather than assigned, so a tap that reached both buttons would read as
    // two names and fail.
    std::string clicked;
    b1.onClick.AddListener([&] { clicked += "First"; });
    b2.onClick.AddListener([&] { clicked += "Second"; });
    Tap(ScreenOf({20, 0}), ScreenOf({20, 0}));
    EXPECT_EQ(clicked, c.winner) << c.firstOrder << " vs " << c.secondOrder;
    // Where only one canvas has a graphic, it takes the touch whatever its order.
    clicked.clear();
    Tap(ScreenOf({-140, 0}), ScreenOf({-140, 0}));
    EXPECT_EQ(clicked, "First");
    const auto lists = UISystem::Of(*engine).BuildDrawLists();
    ASSERT_EQ(lists.size(), 2u);
    // The last list is drawn on top, so it must belong to the canvas that won the touch.
    EXPECT_EQ(lists.back().canvas.Get(), std::string(c.winner) == "First" ? &first : &second);
    DestroyImmediate(first.GetGameObject());
    DestroyImmediate(second.GetGameObject());
  }
}

TEST_F(EventSystemTest, PressedButtonIsTintedAndDisabledButtonGreyed) {
  Canvas& canvas = MakeCanvas("Canvas");
  Image& image = MakeImage(canvas.GetTransform(), "Button", {0, 0}, {200, 100});
  Button& button = image.GetGameObject().AddComponent<Button>();
  // With no fade the tint changes fully within one frame, so it can be compared for equality after
  // a single step.
  button.colors.fadeDuration = 0;
  Step();
  EXPECT_EQ(image.Tint(), button.colors.normalColor);
  in.PushDown(0, ScreenOf({0, 0}));
  Step();
  EXPECT_EQ(button.CurrentState(), Button::State::Pressed);
  EXPECT_EQ(image.Tint(), button.colors.pressedColor);
  in.PushMove(0, ScreenOf({0, 500}));  // off the button: no longer looks pressed
  Step();
  EXPECT_EQ(image.Tint(), button.colors.normalColor);
  in.PushUp(0, ScreenOf({0, 500}));
  Step();
  button.SetInteractable(false);
  Step();
  EXPECT_EQ(image.Tint(), button.colors.disabledColor);
  const auto lists = UISystem::Of(*engine).BuildDrawLists();
  // The tint has to reach the draw list too, not just the image's own state.
  EXPECT_FLOAT_EQ(lists[0].items[0].color.a, button.colors.disabledColor.a);
}

TEST_F(EventSystemTest, ClickHandlerThatDestroysItsButtonIsSafe) {
  Canvas& canvas = MakeCanvas("Canvas");
  Button& button =
      MakeImage(canvas.GetTransform(), "Button", {0, 0}, {200, 100}).GetGameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] {
    ++clicks;
    // The button goes away while its own click is still being delivered, so the code that called
    // the listener must not use it afterwards.
    DestroyImmediate(button.GetGameObject());
  });
  Tap(ScreenOf({0, 0}), ScreenOf({0, 0}));
  EXPECT_EQ(clicks, 1);
  // After the release and two more frames, the finger must not still count as being over the
  // destroyed object.
  EXPECT_FALSE(events.IsPointerOverGameObject(0));
  EXPECT_EQ(log.Count(LogType::Exception), 0);
}

TEST_F(EventSystemTest, MousePointerIsOverUiOnlyOnceAMouseExists) {
  // The mouse hovering answers for pointer -1 without any button.
  Canvas& canvas = MakeCanvas("Canvas");
  MakeImage(canvas.GetTransform(), "Image", {0, 0}, {200, 200});
  // A mouse that has not reported yet could be mistaken for one at pixel (0, 0). With an image
  // there, that mistake would show as a hit in the first check.
  MakeImage(canvas.GetTransform(), "Corner", {-540, -960}, {100, 100});  // covers pixel (0, 0)
  Step();
  EXPECT_FALSE(events.IsPointerOverGameObject());  // no mouse has said anything yet
  in.PushMouseMove(ScreenOf({0, 0}));
  Step();
  EXPECT_TRUE(events.IsPointerOverGameObject());
  // 300 is beyond the image's half width of 100, and the corner image is far away, so the pointer
  // is over nothing.
  in.PushMouseMove(ScreenOf({300, 0}));
  Step();
  EXPECT_FALSE(events.IsPointerOverGameObject());
  EXPECT_FALSE(events.IsPointerOverGameObject(4));  // no such finger
}

}  // namespace
}  // namespace hr
