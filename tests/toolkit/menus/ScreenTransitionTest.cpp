// The unmask wipe, the faders, the loading and splash screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "tests/common/TestEngine.h"
#include "toolkit/menus/Fader.h"
#include "toolkit/menus/SceneLoadingScreen.h"
#include "toolkit/menus/UnMaskTransition.h"

namespace CorvaneTools::Menus::test {

using State = UnMaskTransition::State;

// Drives the wipe, the faders and the loading and splash screens over simulated frames, checking
// state, shown values and the order of callbacks. The fixtures build small object trees inside an
// engine batch, so that components wake with their references already set. Callbacks append tags
// to a list, which shows both whether they ran and in what order. A call changes state at once
// while its motion and its end callback need stepped frames, so checks right after a call and
// checks after a step test different things.
class UnMaskTest : public hr::test::EngineTest {
 protected:
  UnMaskTest() {
    // Components wake when the batch goes out of scope, not inside AddComponent. Without it the
    // transition would wake before display and transformTarget are assigned and could not hide the
    // cover.
    hr::Engine::Batch batch(*engine);
    hr::GameObject& root = hr::GameObject::Create("UnMask");
    unmask = &root.AddComponent<UnMaskTransition>();
    hr::GameObject& cover = hr::GameObject::Create("Cover");
    cover.GetTransform().SetParent(&root.GetTransform(), false);
    hr::GameObject& hole = hr::GameObject::Create("Hole");
    hole.GetTransform().SetParent(&cover.GetTransform(), false);
    unmask->display = &cover;
    unmask->transformTarget = &hole.GetTransform();
    // The first value belongs to the closed state and the second to the open one, so opening turns
    // the target from 0 to 90 degrees.
    unmask->rotationAngleLimits = {0, 90};
    // Linear easing makes the values between the ends easy to predict: half the time gives half
    // the turn.
    unmask->easing = hr::Ease::Linear;
  }

  float ScaleNow() const { return unmask->transformTarget->LocalScale().x; }
  float AngleNow() const { return unmask->transformTarget->LocalEulerAngles().z; }
  bool Covered() const { return unmask->display->ActiveSelf(); }
  // The tag is kept as a pointer and read only when the callback runs, so pass string literals.
  // The callback also holds the fixture through this.
  UnMaskTransition::Callback Rec(const char* tag) {
    return [this, tag] { calls.push_back(tag); };
  }
  // Rounds to the nearest frame at 60 a second instead of cutting off: 0.07 s is 4.2 frames, plus
  // 0.5 is 4.7, which gives 4.
  void StepSeconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

  UnMaskTransition* unmask = nullptr;
  std::vector<std::string> calls;
};

TEST_F(UnMaskTest, StartsOpenWithTheCoverHidden) {
  EXPECT_EQ(unmask->CurrentState, State::RestOut);
  EXPECT_FALSE(Covered());
  EXPECT_EQ(UnMaskTransition::Instance(), unmask);
}

TEST_F(UnMaskTest, InClosesAndOutOpens) {
  unmask->In(Rec("in"));
  // State, cover and starting scale change inside the call, before any frame has run.
  EXPECT_EQ(unmask->CurrentState, State::TransitionIn);
  EXPECT_TRUE(Covered());
  EXPECT_FLOAT_EQ(ScaleNow(), 10.0f);  // the open scale is set at once
  StepSeconds(0.1f);
  EXPECT_LT(ScaleNow(), 10.0f);
  EXPECT_GT(ScaleNow(), 0.0f);
  StepSeconds(0.2f);
  EXPECT_EQ(unmask->CurrentState, State::RestIn);
  EXPECT_FLOAT_EQ(ScaleNow(), 0.0f);
  EXPECT_TRUE(Covered());
  EXPECT_EQ(calls, std::vector<std::string>{"in"});

  unmask->Out(Rec("out"));
  EXPECT_EQ(unmask->CurrentState, State::TransitionOut);
  StepSeconds(0.25f);
  // 15 of the 30 opening frames give half of 90 degrees. One frame turns 3 degrees, so the
  // tolerance allows the count to be off by one.
  EXPECT_NEAR(AngleNow(), 45.0f, 3.0f);  // turning toward the open angle
  StepSeconds(0.3f);
  EXPECT_EQ(unmask->CurrentState, State::RestOut);
  EXPECT_FLOAT_EQ(ScaleNow(), 10.0f);
  EXPECT_NEAR(AngleNow(), 90.0f, 1e-3f);
  EXPECT_FALSE(Covered());
  EXPECT_EQ(calls, (std::vector<std::string>{"in", "out"}));
}

// One refused call: which transition is running, which unforced call is made during it, and the
// warning it must log.
struct RefusalCase {
  const char* name;
  bool closing;  // the transition already running
  int op;        // 0 In, 1 Out, 2 InThenOut
  const char* warning;
};
// GoogleTest finds this overload by argument lookup and prints the case name; without it a failure
// would show the parameter as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class UnMaskRefusal : public UnMaskTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UnMaskRefusal, NotForcedDuringATransitionWarnsAndDropsTheCallback) {
  const RefusalCase& c = GetParam();
  if (c.closing)
    unmask->In();
  else
    unmask->Out();
  const State before = unmask->CurrentState;
  StepSeconds(0.1f);
  // Taken part way through the motion. An accepted In would put the scale back to its open value,
  // so an equal scale afterwards shows that the refused call touched nothing.
  const float scale = ScaleNow();
  if (c.op == 0) unmask->In(Rec("refused"), false);
  if (c.op == 1) unmask->Out(Rec("refused"), false);
  if (c.op == 2) unmask->InThenOut(Rec("refused"), 0.1f, false);
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, c.warning));
  EXPECT_EQ(unmask->CurrentState, before);
  EXPECT_FLOAT_EQ(ScaleNow(), scale);
  // Neither this transition's end nor later ones of either kind run the dropped callback.
  StepSeconds(1.0f);
  // Callbacks can outlive the sequence they were given to and run at the end of the next one of
  // their kind. Running a full closing and a full opening would bring out a refused callback that
  // had been stored after all.
  unmask->In();
  StepSeconds(0.5f);
  unmask->Out();
  StepSeconds(1.0f);
  EXPECT_TRUE(calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Guard, UnMaskRefusal,
    ::testing::Values(RefusalCase{"OutWhileClosing", true, 1,
                                  "Cant process out transition another transition is occuring, force it or wait"},
                      RefusalCase{"InWhileOpening", false, 0,
                                  "Cant process in transition another transition is occuring, force it or wait"},
                      RefusalCase{"InThenOutWhileClosing", true, 2,
                                  "Cant process inout transition another transition is occuring, force it or wait"}));

TEST_F(UnMaskTest, InWhenCoveredJumpsOpenAndClosesAgain) {
  unmask->In();
  StepSeconds(0.3f);
  ASSERT_EQ(unmask->CurrentState, State::RestIn);
  // Being closed is a resting state, so the call is taken; the closing starts over from the open
  // scale of 10 instead of staying at 0.
  unmask->In(Rec("again"));
  EXPECT_FLOAT_EQ(ScaleNow(), 10.0f);
  EXPECT_EQ(unmask->CurrentState, State::TransitionIn);
  StepSeconds(0.3f);
  EXPECT_EQ(calls, std::vector<std::string>{"again"});
  EXPECT_EQ(unmask->CurrentState, State::RestIn);
}

// Pending callbacks are kept by kind, closing or opening, and run when a sequence of that kind
// completes. The closing killed after 0.1 s leaves in1 waiting, the opening runs only out, and the
// next closing runs in1 before in2, in the order they were added.
TEST_F(UnMaskTest, AKilledSequenceKeepsItsCallbackForTheNextOfItsKind) {
  unmask->In(Rec("in1"));
  StepSeconds(0.1f);
  unmask->Out(Rec("out"));  // forced: kills the closing
  StepSeconds(0.6f);
  EXPECT_EQ(calls, std::vector<std::string>{"out"});
  EXPECT_EQ(unmask->CurrentState, State::RestOut);
  unmask->In(Rec("in2"));
  StepSeconds(0.3f);
  EXPECT_EQ(calls, (std::vector<std::string>{"out", "in1", "in2"}));
}

TEST_F(UnMaskTest, InThenOutRunsTheActionAfterTheDelayAndNeverCompletesTheClosing) {
  // The closing has to be longer than the 0.2 s delay below, so that the action comes due while
  // the cover is still shrinking.
  unmask->inDuration = 0.25f;
  unmask->In(Rec("in"));
  // Takes over from the running In. The callback of that In stays pending, and since no closing
  // completes in this test it is not in the final list.
  unmask->InThenOut(Rec("action"), 0.2f);
  StepSeconds(0.15f);
  EXPECT_TRUE(calls.empty());
  // 9 frames have passed and 4 more make 13, about 0.217 s: just past the delay of 0.2 s and short
  // of the 0.25 s closing.
  StepSeconds(0.07f);
  EXPECT_EQ(calls, std::vector<std::string>{"action"});
  EXPECT_NE(unmask->CurrentState, State::RestIn);
  StepSeconds(0.6f);
  EXPECT_EQ(calls, std::vector<std::string>{"action"});
  EXPECT_EQ(unmask->CurrentState, State::RestOut);
  EXPECT_FALSE(Covered());
}

// A call that is not forced cannot take over a pending InThenOut (its action would be lost); a forced
// one can, and says that the action will not run.
TEST_F(UnMaskTest, ACallDuringInThenOutIsRefusedOrSaysItDropsTheAction) {
  // One call made while an action is pending. An unforced call must lose its own callback and
  // leave the action to run; a forced one must do the reverse, with a warning.
  struct Case {
    const char* name;
    int op;  // 0 In, 1 Out, 2 InThenOut
    bool force;
    const char* warning;
    bool actionRuns;
  } cases[] = {
      {"In", 0, false, "Cant process in transition another transition is occuring, force it or wait", true},
      {"Out", 1, false, "Cant process out transition another transition is occuring, force it or wait", true},
      {"InThenOut", 2, false, "Cant process inout transition another transition is occuring, force it or wait", true},
      {"forced In", 0, true, "a forced transition cancels the pending InThenOut; its action will not run", false},
      {"forced InThenOut", 2, true, "a forced transition cancels the pending InThenOut; its action will not run",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    // Contains would otherwise be satisfied by the same warning text from an earlier case.
    log.Clear();
    // The closing ends at 0.1 s and the action is due at 0.3 s, so the call at 0.2 s lands between
    // them. The state is then RestIn, which alone would let a call through; the pending action is
    // what must hold it back.
    unmask->inDuration = 0.1f;
    unmask->InThenOut(Rec("action"), 0.3f);
    StepSeconds(0.2f);  // closed, the action still waiting
    ASSERT_EQ(unmask->CurrentState, State::RestIn);
    if (c.op == 0) unmask->In(Rec("second"), c.force);
    if (c.op == 1) unmask->Out(Rec("second"), c.force);
    if (c.op == 2) unmask->InThenOut(Rec("second"), 0.3f, c.force);
    EXPECT_TRUE(log.Contains(hr::LogType::Warning, c.warning));
    StepSeconds(1.5f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "action"), c.actionRuns ? 1 : 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second"), c.force ? 1 : 0);
    // A forced In ends closed while other cases end open, so this brings them to the same open
    // state before the next case.
    unmask->Out({}, true);
    StepSeconds(1.0f);
    ASSERT_EQ(unmask->CurrentState, State::RestOut);
  }
  // Once the action has run, calls are taken again as the state allows.
  calls.clear();
  // Drops the warnings logged by the cases above, so that the count of zero at the end speaks only
  // for the calls that follow.
  log.Clear();
  unmask->InThenOut(Rec("action"), 0.05f);
  StepSeconds(0.1f);
  unmask->In(Rec("after"), false);
  StepSeconds(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"action", "after"}));
  EXPECT_EQ(log.Count(hr::LogType::Warning), 0);
}

// A screen transition ends whatever the game's time scale: a paused game still reloads behind it.
TEST_F(UnMaskTest, ClosingAndOpeningRunOnRealTime) {
  // Stepping still advances real time while game time stands still, so a transition that read
  // scaled time would stay at its starting scale here.
  hr::Time::SetTimeScale(0);
  unmask->In(Rec("in"));
  StepSeconds(0.3f);
  EXPECT_EQ(unmask->CurrentState, State::RestIn);
  EXPECT_FLOAT_EQ(ScaleNow(), 0.0f);
  unmask->Out(Rec("out"));
  StepSeconds(0.6f);
  EXPECT_EQ(unmask->CurrentState, State::RestOut);
  EXPECT_FALSE(Covered());
  EXPECT_EQ(calls, (std::vector<std::string>{"in", "out"}));
  // The scale is set through a static call, not on this fixture, so the test puts it back itself.
  hr::Time::SetTimeScale(1);
}

// A callback that starts the next transition keeps its own callback and state.
TEST_F(UnMaskTest, ACallbackMayChainTheNextTransition) {
  // The callback starts a closing from inside the end of the opening. If that end set RestOut or
  // hid the cover after running its callbacks, it would overwrite what the new closing had just
  // set.
  unmask->Out([this] { unmask->In(Rec("chained")); });
  // 36 frames: the opening takes about 30, so the chained closing is only a few frames old and
  // still running.
  StepSeconds(0.6f);
  EXPECT_EQ(unmask->CurrentState, State::TransitionIn);
  EXPECT_TRUE(Covered());
  StepSeconds(0.3f);
  EXPECT_EQ(calls, std::vector<std::string>{"chained"});
  EXPECT_EQ(unmask->CurrentState, State::RestIn);
}

// ---------------------------------------------------------------------------------------------
// Faders

class FaderTest : public hr::test::EngineTest {
 protected:
  template <class F>
  F& MakeFader(hr::GameObject& go) {
    hr::Engine::Batch batch(*engine);
    return go.AddComponent<F>();
  }
};

TEST_F(FaderTest, LinearFadeIsHalfWayAtHalfTimeAndNotifiesAround) {
  hr::GameObject& go = hr::GameObject::Create("Panel");
  auto& group = go.AddComponent<CanvasGroup>();
  CanvasFader* fader = nullptr;
  {
    // The fader writes its first opacity when it wakes, so its target has to be assigned before
    // the batch ends.
    hr::Engine::Batch batch(*engine);
    fader = &go.AddComponent<CanvasFader>();
    fader->_renderer = &group;
  }
  EXPECT_FLOAT_EQ(group.Alpha(), 0.0f);  // initialised clear
  EXPECT_TRUE(fader->IsClear());
  std::vector<std::string> calls;
  fader->OnFadeInStart.Add([&] { calls.push_back("start"); });
  fader->OnFadeInEnd.Add([&] { calls.push_back("end"); });
  fader->FadeIn(1.0f);
  // The start event is raised inside FadeIn itself, before any frame.
  EXPECT_EQ(calls, std::vector<std::string>{"start"});
  Step(30);
  EXPECT_NEAR(fader->CurrentState, 0.5f, 1e-4f);
  EXPECT_NEAR(group.Alpha(), 0.5f, 1e-4f);
  // One frame more than the 30 that remain, so that rounding in the summed frame times cannot
  // leave the fade just short of its end.
  Step(31);
  EXPECT_FLOAT_EQ(fader->CurrentState, 1.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "end"}));
  // Clear means nearly transparent, not exactly zero: the limit lies between 0.009 and 0.011.
  fader->SetFadeTo(0.009f);
  EXPECT_TRUE(fader->IsClear());
  fader->SetFadeTo(0.011f);
  EXPECT_FALSE(fader->IsClear());
}

TEST_F(FaderTest, CurveShapesBothProgressAndShownAlpha) {
  hr::GameObject& go = hr::GameObject::Create("Panel");
  auto& group = go.AddComponent<CanvasGroup>();
  auto& fader = go.AddComponent<CanvasFader>();
  fader._renderer = &group;
  // A key holds time, value and the two slopes. Going from (0, 0) with slope 0 to (1, 1) with
  // slope 2, the cubic between the keys works out to exactly t squared.
  fader.fadeCurve = hr::AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}});  // t^2
  fader.SetOpacity(0.5f);
  // CurrentState keeps the opacity as it was given; the curve is applied only on the way to the
  // target, where 0.5 becomes 0.25.
  EXPECT_FLOAT_EQ(fader.CurrentState, 0.5f);
  EXPECT_NEAR(group.Alpha(), 0.25f, 1e-4f);
  fader.SetOpacity(0);
  fader.FadeIn(1.0f);
  Step(30);
  // progress 0.5 -> level curve(0.5) = 0.25 -> shown curve(0.25) = 0.0625
  EXPECT_NEAR(fader.CurrentState, 0.25f, 1e-3f);
  EXPECT_NEAR(group.Alpha(), 0.0625f, 1e-3f);
}

TEST_F(FaderTest, EachVariantWritesItsTarget) {
  hr::GameObject& go = hr::GameObject::Create("Thing");
  auto& image = go.AddComponent<Image>();
  image.SetColor({1, 0, 0, 1});
  auto& imageFader = go.AddComponent<ImageFader>();
  imageFader._renderer = &image;
  // No batch is used here, so the fader already woke inside AddComponent, before its target was
  // assigned, and has to be initialised again by hand.
  imageFader.Initialise();
  EXPECT_EQ(image.GetColor(), hr::Color(1, 0, 0, 0));  // colour kept, alpha from the opacity
  // Only stores the colour. The image takes it with the next opacity that is written, as the two
  // checks around SetOpacity show.
  imageFader.SetColor({0, 0, 1, 1});
  EXPECT_EQ(image.GetColor(), hr::Color(1, 0, 0, 0));  // not applied yet
  imageFader.SetOpacity(1);
  EXPECT_EQ(image.GetColor(), hr::Color(0, 0, 1, 1));

  auto material = hr::MakeMaterial("Shared", hr::Color::white());
  material->SetColor("_Color", {0, 1, 0, 1});
  hr::GameObject& a = hr::GameObject::Create("A");
  auto& ra = a.AddComponent<hr::MeshRenderer>(hr::PrimitiveType::Cube);
  ra.SetSharedMaterial(material);
  hr::GameObject& b = hr::GameObject::Create("B");
  b.AddComponent<hr::MeshRenderer>(hr::PrimitiveType::Cube).SetSharedMaterial(material);
  auto& rendererFader = a.AddComponent<RendererFader>();
  rendererFader._renderer = &ra;
  rendererFader.startOpaque = true;
  rendererFader.Initialise();
  rendererFader.SetOpacity(0.5f);
  // Read through the other object on purpose: the fader writes to the shared material, so fading
  // one object also fades others that use that material.
  EXPECT_EQ(b.GetComponent<hr::MeshRenderer>()->SharedMaterial()->GetColor("_Color"), hr::Color(0, 1, 0, 0.5f));
}

TEST_F(FaderTest, MissingTargetIsLoggedOnceAndFadesNothing) {
  hr::GameObject& go = hr::GameObject::Create("Empty");
  auto& fader = go.AddComponent<ImageFader>();
  // The error comes from waking without a target, which outside a batch happens inside
  // AddComponent.
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "no image to fade"));
  fader.FadeIn(0.1f);
  Step(10);
  // The fade still runs its course with nothing to write to, so code that watches its state is not
  // left waiting.
  EXPECT_FLOAT_EQ(fader.CurrentState, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Loading and splash screens

class LoadingScreenTest : public hr::test::EngineTest {
 protected:
  // The root carries its own canvas group and the screen. One child holds the full fade image, the
  // other holds the panel group with its fader and the progress bar. The batch keeps the faders
  // and the screen from waking until these links are made.
  LoadingScreenTest() {
    hr::Engine::Batch batch(*engine);
    hr::GameObject& root = hr::GameObject::Create("Loading");
    ownGroup = &root.AddComponent<CanvasGroup>();
    screen = &root.AddComponent<SceneLoadingScreen>();
    hr::GameObject& fade = hr::GameObject::Create("Fade");
    fade.GetTransform().SetParent(&root.GetTransform(), false);
    fadeImage = &fade.AddComponent<Image>();
    auto& imageFader = fade.AddComponent<ImageFader>();
    imageFader._renderer = fadeImage;
    screen->transitionFader = &imageFader;
    hr::GameObject& panel = hr::GameObject::Create("Panel");
    panel.GetTransform().SetParent(&root.GetTransform(), false);
    panelGroup = &panel.AddComponent<CanvasGroup>();
    auto& canvasFader = panel.AddComponent<CanvasFader>();
    canvasFader._renderer = panelGroup;
    screen->loadingScreenFader = &canvasFader;
    bar = &panel.AddComponent<Image>();
    screen->progressBar = bar;
  }
  SceneLoadingScreen* screen = nullptr;
  // Show and Hide switch this group at once, while ShowLoading and HideLoading fade the panel's
  // group; tests read the two separately.
  CanvasGroup* ownGroup = nullptr;
  CanvasGroup* panelGroup = nullptr;
  Image* fadeImage = nullptr;
  Image* bar = nullptr;
};

TEST_F(LoadingScreenTest, ShowLoadingFadesThePanelInOverHalfASecond) {
  screen->Hide();
  EXPECT_FLOAT_EQ(ownGroup->Alpha(), 0.0f);
  screen->Show();
  EXPECT_FLOAT_EQ(ownGroup->Alpha(), 1.0f);
  // The coroutine runs up to its first wait inside StartCoroutine, so the state has changed before
  // any frame. After 15 of 30 frames the panel is half shown.
  screen->StartCoroutine(screen->ShowLoading());
  EXPECT_EQ(screen->State, SceneLoadingScreen::LoadingState::Loading);
  Step(15);
  EXPECT_NEAR(panelGroup->Alpha(), 0.5f, 1e-3f);
  Step(16);
  EXPECT_FLOAT_EQ(panelGroup->Alpha(), 1.0f);
  screen->StartCoroutine(screen->HideLoading());
  EXPECT_EQ(screen->State, SceneLoadingScreen::LoadingState::None);
  Step(31);
  EXPECT_FLOAT_EQ(panelGroup->Alpha(), 0.0f);
}

TEST_F(LoadingScreenTest, FadeInScreenRunsItsEndAfterTheFade) {
  int ended = 0;
  screen->inDuration = 0.5f;
  screen->StartCoroutine(screen->FadeInScreen([&] { ++ended; }));
  EXPECT_EQ(screen->State, SceneLoadingScreen::LoadingState::In);
  // The fade is 30 frames long, so 25 frames are before its end and 35 are after it.
  Step(25);
  EXPECT_EQ(ended, 0);
  Step(10);
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(fadeImage->GetColor().a, 1.0f);
}

TEST_F(LoadingScreenTest, DisablingStopsItsFades) {
  screen->StartCoroutine(screen->ShowLoading());
  Step(5);
  screen->SetEnabled(false);
  const float alpha = panelGroup->Alpha();
  // 40 frames are more than the 25 the fade had left, so a fade that was still running would have
  // changed the alpha. Disabling leaves it where it was and does not jump to either end.
  Step(40);
  EXPECT_FLOAT_EQ(panelGroup->Alpha(), alpha);
}

TEST_F(LoadingScreenTest, SmoothingStartsFromTheLastSmoothedValue) {
  Step(1);
  screen->UpdateProgress(0.5f, true);
  const float smoothed = bar->FillAmount();
  EXPECT_GT(smoothed, 0.0f);
  EXPECT_LT(smoothed, 0.5f);
  screen->UpdateProgress(0.8f, false);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.8f);
  // The unsmoothed 0.8 went to the bar without replacing the stored smoothed value. Smoothing goes
  // on from that older value, which is below 0.5, so the bar falls back under 0.8 although the
  // target is 1.
  screen->UpdateProgress(1.0f, true);
  EXPECT_GT(bar->FillAmount(), smoothed);
  EXPECT_LT(bar->FillAmount(), 0.8f);
  // Kept smoothing reaches the target.
  for (int i = 0; i < 600; ++i) {
    Step(1);
    screen->UpdateProgress(1.0f, true);
  }
  EXPECT_NEAR(bar->FillAmount(), 1.0f, 1e-3f);
  // The bar is optional; updating progress without one must simply return.
  screen->progressBar = nullptr;
  screen->UpdateProgress(0.2f, false);  // no bar: nothing to do
}

TEST_F(LoadingScreenTest, SplashShowsForItsDurationThenRunsItsEnd) {
  hr::GameObject& go = hr::GameObject::Create("Splash");
  auto& splash = go.AddComponent<SplashScreen>();
  hr::GameObject& image = hr::GameObject::Create("Image");
  image.GetTransform().SetParent(&go.GetTransform(), false);
  image.SetActive(false);
  splash.splash = &image;
  int ended = 0;
  splash.ShowSplashScreenAndDo([&] { ++ended; });
  EXPECT_TRUE(image.ActiveSelf());
  // 88 frames are about 1.47 s and 91 about 1.52 s, which places the end of the splash close to
  // 1.5 s.
  Step(88);
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(image.ActiveSelf());
  Step(3);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(image.ActiveSelf());
}

}  // namespace CorvaneTools::Menus::test
