// Menu states and the manager: registration, every show/hide rule, blocks, invisible mode.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "tests/toolkit/menus/MenuFixture.h"

namespace CorvaneTools::Menus::test {

using S = Menu::States;

namespace {
// The record of a show that runs from start to end: the caller's callback comes after the start
// pair and before the end pair. The start and end constants below are the two halves of this
// sequence, for shows and hides that are split by a running transition.
const Calls kShowAll{"OnShowStart", "ShowStartEvent", "cb", "OnShowEnd", "ShowEndEvent"};
const Calls kHideAll{"OnHideStart", "HideStartEvent", "cb", "OnHideEnd", "HideEndEvent"};
const Calls kShowStart{"OnShowStart", "ShowStartEvent"};
const Calls kShowEnd{"cb", "OnShowEnd", "ShowEndEvent"};
const Calls kHideStart{"OnHideStart", "HideStartEvent"};
const Calls kHideEnd{"cb", "OnHideEnd", "HideEndEvent"};

Calls Cat(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

enum class Op { Show, Hide, ShowImmediately, HideImmediately };

// One row of the state table. The "now" fields are checked straight after the call and the "after"
// fields half a second later. The record is not cleared in between, so callsAfter must begin with
// everything in callsNow.
struct StateCase {
  const char* name;
  S from;
  Op op;
  S stateNow;
  Calls callsNow;
  S stateAfter;
  bool activeAfter;
  Calls callsAfter;  // everything recorded from the call to the end
};
// GoogleTest finds this by its name and prints the row's name for a failing parameter instead of
// its raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class MenuStateTable : public MenuTest, public ::testing::WithParamInterface<StateCase> {};

// Brings a menu into the row's starting state, forgets what that recorded, runs the one operation
// with a callback, then checks state and record both at once and after any transition has had time
// to end.
TEST_P(MenuStateTable, FollowsTheStateRules) {
  const StateCase& c = GetParam();
  MenuManager& manager = MakeManager({{"A", c.from == S::Shown || c.from == S::Hide}});
  // Set only after the manager has woken, so a menu shown at init is already Shown here, while the
  // Show and Hide below do animate and leave the menu in the middle of a transition.
  manager.transitionIn = MakeFade(0.25f, 0, 1);
  manager.transitionOut = MakeFade(0.25f, 1, 0);
  Menu* menu = menus[0];
  // The loose menu has no manager above it and so is never registered; the pointer moves to it
  // from the manager's own menu.
  if (c.from == S::NotInit) menu = &MakeMenu({"Loose"}, nullptr);
  if (c.from == S::Show) menu->Show();
  if (c.from == S::Hide) menu->Hide();
  ASSERT_EQ(menu->State(), c.from);
  // Drops the entries made by the setup, so the record starts with the operation under test.
  calls.clear();

  switch (c.op) {
    case Op::Show:
      menu->Show(Cb());
      break;
    case Op::Hide:
      menu->Hide(Cb());
      break;
    case Op::ShowImmediately:
      menu->ShowImmediately(Cb());
      break;
    case Op::HideImmediately:
      menu->HideImmediately(Cb());
      break;
  }
  EXPECT_EQ(menu->State(), c.stateNow);
  EXPECT_EQ(calls, c.callsNow);

  // 30 frames, twice the length of the 0.25 s fades, so a transition started in the setup or by
  // the operation is over.
  StepSeconds(0.5f);
  EXPECT_EQ(menu->State(), c.stateAfter);
  EXPECT_EQ(Active(*menu), c.activeAfter);
  EXPECT_EQ(calls, c.callsAfter);
  // Holds for every row, also where an immediate operation cuts across a running transition: the
  // block taken at its start must have been given back.
  EXPECT_FALSE(manager.IsBlocked());
}

// In the rows that start in Show or Hide, the last two entries come from the transition begun in
// the setup. That one was given no callback, so "cb" appears only once, from the operation itself.
// The NotInit rows stay active even after a hide, because such a menu is only notified and its
// object is left alone.
INSTANTIATE_TEST_SUITE_P(
    AllStates, MenuStateTable,
    ::testing::Values(
        StateCase{"HiddenShowAnimates", S::Hidden, Op::Show, S::Show, kShowStart, S::Shown, true,
                  Cat(kShowStart, kShowEnd)},
        StateCase{"HiddenHideNotifiesOnly", S::Hidden, Op::Hide, S::Hidden, kHideAll, S::Hidden, false, kHideAll},
        StateCase{"ShownShowNotifiesOnly", S::Shown, Op::Show, S::Shown, kShowAll, S::Shown, true, kShowAll},
        StateCase{"ShownHideAnimates", S::Shown, Op::Hide, S::Hide, kHideStart, S::Hidden, false,
                  Cat(kHideStart, kHideEnd)},
        // The running transition goes on; the menu ends where it was heading.
        StateCase{"ShowingShowNotifiesOnly", S::Show, Op::Show, S::Show, kShowAll, S::Shown, true,
                  Cat(kShowAll, {"OnShowEnd", "ShowEndEvent"})},
        StateCase{"ShowingHideNotifiesAndEndsShown", S::Show, Op::Hide, S::Show, kHideAll, S::Shown, true,
                  Cat(kHideAll, {"OnShowEnd", "ShowEndEvent"})},
        StateCase{"HidingShowNotifiesAndEndsHidden", S::Hide, Op::Show, S::Hide, kShowAll, S::Hidden, false,
                  Cat(kShowAll, {"OnHideEnd", "HideEndEvent"})},
        StateCase{"HidingHideNotifiesOnly", S::Hide, Op::Hide, S::Hide, kHideAll, S::Hidden, false,
                  Cat(kHideAll, {"OnHideEnd", "HideEndEvent"})},
        StateCase{"NotInitShowNotifiesOnly", S::NotInit, Op::Show, S::NotInit, kShowAll, S::NotInit, true, kShowAll},
        StateCase{"NotInitHideNotifiesOnly", S::NotInit, Op::Hide, S::NotInit, kHideAll, S::NotInit, true, kHideAll},
        StateCase{"HiddenShowImmediately", S::Hidden, Op::ShowImmediately, S::Shown, kShowAll, S::Shown, true,
                  kShowAll},
        StateCase{"ShownHideImmediately", S::Shown, Op::HideImmediately, S::Hidden, kHideAll, S::Hidden, false,
                  kHideAll},
        // Immediate operations do not stop a running transition: its end step still sets its state.
        StateCase{"HideImmediatelyDuringShowEndsShownButInactive", S::Show, Op::HideImmediately, S::Hidden, kHideAll,
                  S::Shown, false, Cat(kHideAll, {"OnShowEnd", "ShowEndEvent"})},
        StateCase{"ShowImmediatelyDuringHideEndsHidden", S::Hide, Op::ShowImmediately, S::Shown, kShowAll, S::Hidden,
                  false, Cat(kShowAll, {"OnHideEnd", "HideEndEvent"})}));

// With no transition in the argument, the menu or the manager, the full sequence has to happen
// inside the call, so no frame is stepped here.
TEST_F(MenuTest, WithoutAnyTransitionShowAndHideAreImmediate) {
  MakeManager({{"A"}});
  Menu& a = *menus[0];
  a.Show(Cb());
  EXPECT_EQ(a.State(), S::Shown);
  EXPECT_EQ(calls, kShowAll);
  calls.clear();
  a.Hide(Cb());
  EXPECT_EQ(a.State(), S::Hidden);
  EXPECT_FALSE(Active(a));
  EXPECT_EQ(calls, kHideAll);
}

// The three durations are far enough apart to tell which one was used. Shown after 0.2 s can only
// be the argument's 0.1 s. Still showing at 0.4 s but done at 0.6 s is the menu's 0.5 s. Still
// showing at 0.9 s and done at 1.1 s is the manager's 1 s.
TEST_F(MenuTest, TransitionChoiceArgumentThenMenuThenManager) {
  MenuManager& manager = MakeManager({{"A"}});
  Menu& a = *menus[0];
  manager.transitionIn = MakeFade(1.0f);
  a.transitionIn = MakeFade(0.5f);
  a.Show({}, false, MakeFade(0.1f));
  StepSeconds(0.2f);
  EXPECT_EQ(a.State(), S::Shown);
  // Back to Hidden first: a Show on a menu that is already Shown only notifies and would start no
  // transition.
  a.HideImmediately();
  a.Show();
  StepSeconds(0.4f);
  EXPECT_EQ(a.State(), S::Show);
  StepSeconds(0.2f);
  EXPECT_EQ(a.State(), S::Shown);
  a.HideImmediately();
  // With its own transition gone, the menu falls back to the manager's.
  a.transitionIn = nullptr;
  a.Show();
  StepSeconds(0.9f);
  EXPECT_EQ(a.State(), S::Show);
  StepSeconds(0.2f);
  EXPECT_EQ(a.State(), S::Shown);
}

// The tree has a menu inside another menu and one under an inactive object. Registration must
// reach both, parents before their children: A, Nested, then B.
TEST_F(MenuTest, RegistrationInitializesEveryMenuInTreeOrder) {
  MenuManager* m = nullptr;
  RecordingMenu *a = nullptr, *nested = nullptr, *b = nullptr;
  {
    // The manager is added before its menus, so the batch has to stay open until the whole tree
    // stands; it closes at the end of this block, before the checks.
    hr::Engine::Batch batch(*engine);
    hr::GameObject& root = hr::GameObject::Create("MenuManager");
    m = &root.AddComponent<MenuManager>();
    a = &MakeMenu({"A", true}, &root.GetTransform());
    nested = &MakeMenu({"Nested"}, &a->GetGameObject().GetTransform());
    hr::GameObject& off = hr::GameObject::Create("Off");
    off.GetTransform().SetParent(&root.GetTransform(), false);
    off.SetActive(false);
    b = &MakeMenu({"B"}, &off.GetTransform());
  }
  MenuManager& manager = *m;
  ASSERT_EQ(manager.MenusAsList().size(), 3u);
  EXPECT_EQ(manager.MenusAsList()[0].Get(), a);
  EXPECT_EQ(manager.MenusAsList()[1].Get(), nested);
  EXPECT_EQ(manager.MenusAsList()[2].Get(), b);
  EXPECT_EQ(a->State(), S::Shown);
  EXPECT_EQ(nested->State(), S::Hidden);
  EXPECT_FALSE(Active(*nested));
  EXPECT_EQ(b->State(), S::Hidden);
  // Only the menu shown at init notified.
  EXPECT_EQ(calls, Calls({"OnShowStart", "ShowStartEvent", "OnShowEnd", "ShowEndEvent"}));
  EXPECT_EQ(manager.GetMenu("Nested"), nested);
}

// The refused menu asks to be shown at init, so the test also proves that a refusal wins over
// showAtInit. The first menu with the name keeps it.
TEST_F(MenuTest, DuplicateIdIsRefusedAndTheOthersStillRegister) {
  MenuManager& manager = MakeManager({{"A"}, {"A", true}, {"B"}});
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "a menu with the ID 'A' is already registered"));
  ASSERT_EQ(manager.MenusAsList().size(), 2u);
  EXPECT_EQ(manager.GetMenu("A"), menus[0]);
  EXPECT_EQ(manager.GetMenu("B"), menus[2]);
  ASSERT_TRUE(manager.blocker);
  // Nothing would ever hide the refused one: it is put away at once, untouched otherwise.
  EXPECT_FALSE(Active(*menus[1]));
  EXPECT_EQ(menus[1]->State(), S::NotInit);
}

// A transition stopped before its end (a newer one for the menu, SetToFrom, SetToTo) never runs its
// end step; the block it took is given back all the same, or the blocker would swallow every touch.
TEST_F(MenuTest, AStoppedTransitionGivesBackItsBlock) {
  // Each run interrupts a blocking transition in a different way.
  struct Case {
    const char* name;
    std::function<void(Menu&)> run;
  } cases[] = {{"Show, HideImmediately, Show",
                [this](Menu& m) {
                  // The immediate hide leaves this fade running but sets the state to Hidden, so
                  // the second Show really starts a new transition in place of the first. Without
                  // it, the second Show would only notify.
                  m.Show({}, false, MakeFade(0.5f));
                  m.HideImmediately();
                  m.Show({}, false, MakeFade(0.5f));
                }},
               {"Show, ShowImmediately, Hide",
                [this](Menu& m) {
                  // Same idea the other way round: ShowImmediately makes the menu Shown, and only
                  // from there does Hide animate.
                  m.Show({}, false, MakeFade(0.5f));
                  m.ShowImmediately();
                  m.Hide({}, MakeFade(0.5f, 1, 0));
                }},
               {"Show, then SetToTo", [this](Menu& m) {
                  // Kept in a local because SetToTo must be called on the very transition that is
                  // playing.
                  auto fade = MakeFade(0.5f);
                  m.Show({}, false, fade);
                  fade->SetToTo(m);
                }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round builds a fresh manager, so the statics of the last one are cleared, and the menu
    // list too, or menus[0] would point at a destroyed menu.
    MenuManager::ResetStatics();
    menus.clear();
    MenuManager& manager = MakeManager({{"A"}});
    c.run(*menus[0]);
    // Two blocking transitions may have been started by now; a count of 2 would mean the stopped
    // one kept its block.
    EXPECT_LE(manager.block, 1);
    StepSeconds(0.7f);
    EXPECT_EQ(manager.block, 0);
    EXPECT_FALSE(manager.blocker->ActiveSelf());
    hr::DestroyImmediate(manager.GetGameObject());
  }
}

// Lookup by type returns the first match in registration order, and a derived class counts:
// RecordingMenu gives A, OtherMenu gives First, not Second. A failed lookup by name logs an error,
// while one by type returns null silently.
TEST_F(MenuTest, GetMenuByNameAndByType) {
  MenuManager& manager = MakeManager({{"A"}, {"First", false, true}, {"Second", false, true}});
  EXPECT_EQ(manager.GetMenu("Missing"), nullptr);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "Unable to find menu Missing!"));
  EXPECT_EQ(manager.GetMenu<OtherMenu>(), menus[1]);
  EXPECT_EQ(manager.GetMenu<RecordingMenu>(), menus[0]);
  // The lookup by name above has already logged an error, so the next check compares counts rather
  // than expecting none.
  const int errors = log.Count(hr::LogType::Error);
  EXPECT_EQ(manager.GetMenu<Transitions::Fade>(), nullptr);
  EXPECT_EQ(log.Count(hr::LogType::Error), errors);
}

TEST_F(MenuTest, BlockerIsAnInactiveChildNamedBlocker) {
  MenuManager& manager = MakeManager({});
  ASSERT_TRUE(manager.blocker);
  EXPECT_EQ(manager.blocker->Name(), "Blocker");
  EXPECT_EQ(manager.blocker->GetTransform().Parent(), &manager.GetTransform());
  EXPECT_FALSE(manager.blocker->ActiveSelf());
}

// The count goes 3, 2, 3 and then straight to 0 with the forced unblock, where a plain one would
// have left 2.
TEST_F(MenuTest, BlocksNestAndForcedUnblockClearsThem) {
  MenuManager& manager = MakeManager({});
  for (int i = 0; i < 3; ++i) manager.Block();
  EXPECT_TRUE(manager.blocker->ActiveSelf());
  manager.Unblock();
  EXPECT_EQ(manager.block, 2);
  EXPECT_TRUE(manager.blocker->ActiveSelf());
  manager.Block();
  manager.Unblock(true);
  EXPECT_EQ(manager.block, 0);
  EXPECT_FALSE(manager.IsBlocked());
  EXPECT_FALSE(manager.blocker->ActiveSelf());
  // An extra unblock does not go below zero.
  manager.Unblock();
  EXPECT_EQ(manager.block, 0);
}

// Each show takes its own block. At 0.3 s the 0.2 s fade has given one back and the count is 1; at
// 0.6 s the 0.5 s fade is over too, and the blocker goes down.
TEST_F(MenuTest, OverlappingShowsKeepTheBlockerUpUntilBothEnd) {
  MenuManager& manager = MakeManager({{"A"}, {"B"}});
  menus[0]->Show({}, false, MakeFade(0.2f));
  menus[1]->Show({}, false, MakeFade(0.5f));
  EXPECT_EQ(manager.block, 2);
  StepSeconds(0.3f);
  EXPECT_EQ(menus[0]->State(), S::Shown);
  EXPECT_TRUE(manager.blocker->ActiveSelf());
  StepSeconds(0.3f);
  EXPECT_FALSE(manager.blocker->ActiveSelf());
  // autoBlock false leaves the blocker alone.
  menus[0]->Hide({}, MakeFade(0.2f), false);
  EXPECT_FALSE(manager.IsBlocked());
}

// No frame passes between the two calls. A and B, the menus that were shown, are then both on
// their way out and only C is coming in; A's own Show does not keep it up.
TEST_F(MenuTest, ShowClosingShownMenusOnAShownMenuEndsHidden) {
  MenuManager& manager = MakeManager({{"A", true}, {"B", true}, {"C"}});
  manager.transitionOut = MakeFade(0.25f, 1, 0);
  manager.transitionIn = MakeFade(0.25f);
  menus[0]->Show({}, true);
  menus[2]->Show({}, true);
  EXPECT_EQ(menus[0]->State(), S::Hide);
  EXPECT_EQ(menus[1]->State(), S::Hide);
  EXPECT_EQ(menus[2]->State(), S::Show);
  StepSeconds(0.5f);
  EXPECT_EQ(menus[0]->State(), S::Hidden);
  EXPECT_EQ(menus[1]->State(), S::Hidden);
  EXPECT_EQ(menus[2]->State(), S::Shown);
}

TEST_F(MenuTest, HideAllMenusCallsBackOnceWhenAllAreHidden) {
  MenuManager& manager = MakeManager({{"A", true}, {"B", true}, {"C"}});
  menus[0]->transitionOut = MakeFade(0.2f, 1, 0);
  menus[1]->transitionOut = MakeFade(0.4f, 1, 0);
  int done = 0;
  manager.HideAllMenus([&] { ++done; });
  StepSeconds(0.3f);
  EXPECT_EQ(done, 0);
  StepSeconds(0.2f);
  EXPECT_EQ(done, 1);
  // Time for a second call to turn up, if the callback were run per menu instead of once.
  StepSeconds(0.5f);
  EXPECT_EQ(done, 1);
  // Nothing shown: the callback runs at once rather than never.
  manager.HideAllMenus([&] { ++done; });
  EXPECT_EQ(done, 2);
}

// The immediate hide does not stop A's fade. When the fade ends it still sets the state to Shown,
// but it does not make the object active again, so state and activity disagree.
TEST_F(MenuTest, HideAllMenusImmediatelyDuringAShowLeavesItShownButInactive) {
  MenuManager& manager = MakeManager({{"A"}, {"B", true}});
  menus[0]->Show({}, false, MakeFade(0.25f));
  manager.HideAllMenusImmediately();
  EXPECT_EQ(menus[0]->State(), S::Hidden);
  EXPECT_EQ(menus[1]->State(), S::Hidden);
  EXPECT_FALSE(Active(*menus[0]));
  StepSeconds(0.5f);
  EXPECT_EQ(menus[0]->State(), S::Shown);
  EXPECT_FALSE(Active(*menus[0]));
}

// The fade runs from 0.8 to 0, and once the menu is hidden its alpha is back at 0.8.
// ShowImmediately plays no fade that would raise the alpha, so a menu left at 0 would come back
// unseen.
TEST_F(MenuTest, HiddenThroughAFadeOutComesBackAtTheFadesStartingAlpha) {
  MakeManager({{"A", true}});
  Menu& a = *menus[0];
  a.transitionOut = MakeFade(0.25f, 0.8f, 0.0f);
  a.Hide();
  StepSeconds(0.5f);
  EXPECT_EQ(a.State(), S::Hidden);
  EXPECT_FLOAT_EQ(AlphaOf(a), 0.8f);
  a.ShowImmediately();
  EXPECT_FLOAT_EQ(AlphaOf(a), 0.8f);
}

TEST_F(MenuTest, InvisibleModeReachesOnlyMenusInTheList) {
  MenuManager& manager = MakeManager({{"A"}, {"B"}});
  // Both menus get a canvas group to act on, so the list flag is the only difference between them.
  for (Menu* m : menus) m->overrideCanvasGroup = m->Body()->CanvasGroup();
  menus[0]->InInvisibleList = true;
  manager.SetInvisibleMode(true);
  EXPECT_TRUE(menus[0]->InvisibleMode());
  EXPECT_FLOAT_EQ(AlphaOf(*menus[0]), 0.0f);
  EXPECT_FALSE(menus[1]->InvisibleMode());
  EXPECT_FLOAT_EQ(AlphaOf(*menus[1]), 1.0f);
  // The same value again changes nothing, even on a menu set by hand meanwhile.
  menus[0]->SetInvisibleMode(false);
  manager.SetInvisibleMode(true);
  EXPECT_FALSE(menus[0]->InvisibleMode());
  // A real change of the manager's value, which is passed on. The menu's state was Hidden all
  // along; the mode touches alpha, not state.
  manager.SetInvisibleMode(false);
  EXPECT_FLOAT_EQ(AlphaOf(*menus[0]), 1.0f);
  EXPECT_EQ(menus[0]->State(), S::Hidden);
}

// An accessor gives null both when the field is unset and when the menu there is not of the asked
// type, so null alone does not say which.
TEST_F(MenuTest, MenuListAccessorsCastToTheAskedType) {
  MenuManager& manager = MakeManager({{"Score"}, {"Victory", false, true}});
  manager.menuList.scoreMenu = menus[0];
  manager.menuList.victoryMenu = menus[1];
  EXPECT_EQ(manager.MenuList().ScoreMenu(), menus[0]);
  EXPECT_EQ(manager.MenuList().ScoreMenu<OtherMenu>(), nullptr);
  EXPECT_EQ(manager.MenuList().VictoryMenu<OtherMenu>(), menus[1]);
  EXPECT_EQ(manager.MenuList().FailMenu(), nullptr);
  // Adding or removing a screen field in MenuList means changing this number.
  EXPECT_EQ(MenuList::Fields().size(), 12u);
}

}  // namespace CorvaneTools::Menus::test

namespace CorvaneTools::Menus::test {

// A shown menu is drawn through the main UI camera, one unit in front of it; without one it keeps the
// canvas it was made with.
TEST_F(MenuTest, AShownMenuIsACameraCanvasOfTheMainUiCamera) {
  MakeManager({{"A"}, {"B"}});
  hr::Canvas& a = menus[0]->GetGameObject().AddComponent<hr::Canvas>();
  hr::Canvas& b = menus[1]->GetGameObject().AddComponent<hr::Canvas>();
  // There is no UI camera yet, so B shows what happens without one.
  menus[1]->ShowImmediately();
  EXPECT_EQ(b.GetRenderMode(), hr::Canvas::RenderMode::ScreenSpaceOverlay);

  hr::Camera* cam = nullptr;
  {
    // The batch holds back waking until isMainUICamera is set, so the camera does not wake as an
    // ordinary one.
    hr::Engine::Batch batch(*engine);
    hr::GameObject& go = hr::GameObject::Create("UICamera");
    cam = &go.AddComponent<hr::Camera>();
    go.AddComponent<hr::UICamera>().isMainUICamera = true;
  }
  // A was registered before the camera existed and still gets it, so the camera has to be looked
  // up when the menu is shown, not when it is registered.
  menus[0]->ShowImmediately();
  EXPECT_EQ(a.GetRenderMode(), hr::Canvas::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(a.WorldCamera(), cam);
  EXPECT_FLOAT_EQ(a.PlaneDistance(), 1.0f);
}

}  // namespace CorvaneTools::Menus::test
