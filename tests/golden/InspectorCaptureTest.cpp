// The inspector add-on in the running game at 540 x 960, driven by touches as a tester would: the
// corner button opens the panel (and starts no play), the hand's size slider changes the hand, a
// watched slider stands alone, the log page shows the log, and the Level entry called with 5 lands
// in that design. A launch build has neither the panel nor its button. The frames are kept as PNGs
// beside the test binary for a person to look at.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/assets/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/GameStartup.h"
#include "game/flow/VantixMethods.h"
#include "game/level/LevelController.h"
#include "game/level/Player.h"
#include "game/screens/GameSave.h"
#include "game/screens/UAHand.h"
#include "game/screens/UserSave.h"
#include "tests/common/TestEngine.h"
#include "tests/golden/CaptureWindow.h"
#include "toolkit/core/BuildHelpers.h"
#include "toolkit/inspector/gui/VantixGUI.h"

namespace hr {
namespace {

namespace vx = CorvaneTools::Vantix;
using CorvaneTools::Core::BuildHelpers::BuildSetting;
using CorvaneTools::Core::BuildHelpers::BuildType;

constexpr int kWidth = 540, kHeight = 960;

class InspectorCaptureTest : public test::EngineTest {
 protected:
  void Start(BuildType type) {
    Application::SetPersistentDataPath(dataDir.Path());
    opened = capture::OpenHiddenWindow(*engine, backend, kWidth, kHeight);
    InstallContentLoader(*engine);
    GameStartup::Boot(*engine);
    ASSERT_NE(BuildSetting::Instance(), nullptr);
    BuildSetting::Instance()->BuildType = type;
    engine->Scenes().LoadSceneAsync(0, LoadSceneMode::Single);
    Wait(4);
  }
  void Wait(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
  FrameImage Capture(const char* name) {
    Step();
    FrameImage img = backend->CanRender() ? backend->Capture() : FrameImage{};
    if (!img.Empty()) {
      const auto out = std::filesystem::current_path() / name;
      stbi_write_png(out.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4);
    }
    return img;
  }
  // The middle of a rectangle in screen pixels (origin bottom-left), where a finger would press it.
  static Vector2 Middle(const Component& c) {
    Vector3 w[4];
    static_cast<const RectTransform&>(c.GetTransform()).GetWorldCorners(w);
    return {(w[0].x + w[2].x) / 2, (w[0].y + w[2].y) / 2};
  }
  void Tap(Vector2 at) {
    InputSource::Of(*engine).PushDown(0, at);
    Step();
    InputSource::Of(*engine).PushUp(0, at);
    Step(2);
  }
  void Tap(const Component& c) { Tap(Middle(c)); }
  // A finger pressed at one point of the screen, moved in steps to another and lifted.
  void Drag(Vector2 from, Vector2 to) {
    auto& input = InputSource::Of(*engine);
    input.PushDown(0, from);
    Step();
    for (int i = 1; i <= 8; ++i) {
      input.PushMove(0, from + (to - from) * (static_cast<float>(i) / 8));
      Step();
    }
    input.PushUp(0, to);
    Step(2);
  }
  // Drags the agents list (by its left margin, where no widget is) until c is well inside the view.
  void ScrollIntoView(const vx::VantixGUI& gui, const Component& c) {
    Vector3 view[4];
    gui.agentsPanel->GetWorldCorners(view);
    const float bottom = view[0].y, top = view[1].y;
    for (int i = 0; i < 12 && Middle(c).y < bottom + 80; ++i) Drag({4, bottom + 60}, {4, bottom + 300});
    for (int i = 0; i < 12 && Middle(c).y > top - 80; ++i) Drag({4, top - 60}, {4, top - 300});
  }
  static vx::VantixGUI* Panel() {
    auto all = FindObjectsOfType<vx::VantixGUI>(true);
    return all.empty() ? nullptr : all.front();
  }
  template <class A>
  static A* AgentOf(const vx::VantixGUI& gui, const char* type, const std::string& field) {
    for (const auto& m : gui.minions)
      if (m && m->title && m->title->GetText().find(type) != std::string::npos)
        for (const auto& a : m->agents)
          if (a && a->field == field)
            if (auto* x = dynamic_cast<A*>(a.Get())) return x;
    return nullptr;
  }
  static FirstInput* First() {
    auto all = FindObjectsOfType<FirstInput>();
    return all.empty() ? nullptr : all.front();
  }

  test::TempDir dataDir;
  SdlGlBackend* backend = nullptr;
  bool opened = false;
};

TEST_F(InspectorCaptureTest, TheCornerButtonOpensThePanelAndItsWidgetsWorkTheGame) {
  Start(BuildType::Development);
  ASSERT_TRUE(opened) << "no offscreen GL context";
  ASSERT_NE(LevelController::Instance(), nullptr);
  vx::VantixGUI* gui = Panel();
  ASSERT_NE(gui, nullptr) << "the add-on of the main context";
  EXPECT_FALSE(gui->shown);
  GameObject* open = GameObject::Find("OpenButton");
  ASSERT_NE(open, nullptr);
  int shots = 0;
  Game::Input::ShootInput::OnDownEvent.Add([&] { ++shots; });

  // The corner button is UI: it opens the panel and neither starts play nor takes aim.
  const FrameImage closed = Capture("issue-26-s3-closed.png");
  Tap(*open->GetComponent<Button>());
  ASSERT_TRUE(gui->shown);
  ASSERT_NE(First(), nullptr);
  EXPECT_FALSE(First()->IsFirstDone());
  EXPECT_EQ(shots, 0);

  auto* size = AgentOf<vx::SliderAgent>(*gui, "UAHand", "size");
  ASSERT_NE(size, nullptr) << "the hand's entries";
  EXPECT_NE(AgentOf<vx::MethodAgent>(*gui, "UAHand", "Change"), nullptr);
  auto* level = AgentOf<vx::MethodAgent>(*gui, "VantixMethods", "Level");
  ASSERT_NE(level, nullptr) << "the game methods' entries";
  EXPECT_NE(AgentOf<vx::MethodAgent>(*gui, "VantixMethods", "ToggleUI"), nullptr);
  EXPECT_EQ(size->minText->GetText(), "0");
  EXPECT_EQ(size->maxText->GetText(), "20");
  const FrameImage agents = Capture("issue-26-s3-agents.png");
  ASSERT_EQ(agents.width, kWidth);
  // The panel covers the game in its dark colour; the header's Agents tab is lit.
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(agents, 6, kHeight - 6), "#12141C", 0.06f));
  EXPECT_FALSE(capture::NearHex(capture::PixelAt(closed, 6, kHeight - 6), "#12141C", 0.06f));

  // The hand: switched on from its entry, then made bigger with its slider.
  UAHand* hand = FindObjectOfType<UAHand>();
  ASSERT_NE(hand, nullptr);
  Button& activate = *AgentOf<vx::MethodAgent>(*gui, "UAHand", "Activate")->executeButton;
  ScrollIntoView(*gui, activate);
  Tap(activate);
  EXPECT_TRUE(hand->active);
  ScrollIntoView(*gui, *size->slider);
  EXPECT_FALSE(First()->IsFirstDone()) << "scrolling the list is no touch of the game";
  Vector3 bar[4];
  static_cast<RectTransform&>(size->slider->GetTransform()).GetWorldCorners(bar);
  const float y = (bar[0].y + bar[1].y) / 2;
  Drag({bar[0].x + (bar[3].x - bar[0].x) * 0.5f, y}, {bar[0].x + (bar[3].x - bar[0].x) * 0.75f, y});
  EXPECT_NEAR(hand->size, 15, 0.6f) << "three quarters of 0..20";
  EXPECT_EQ(size->currentText->GetText(), fmt::format("{}", hand->size));
  EXPECT_FALSE(First()->IsFirstDone());
  EXPECT_EQ(shots, 0);

  // Watching the slider: the panel hides, the slider stands alone across the screen.
  Tap(*size->watchButton);
  ASSERT_TRUE(gui->Focusing());
  EXPECT_FALSE(gui->shown);
  // A finger held on the game shows the hand at its new size.
  InputSource::Of(*engine).PushMouseButton(0, true, {kWidth * 0.5f, kHeight * 0.78f});
  Wait(1.2f);
  const FrameImage watched = Capture("issue-26-s3-watched.png");
  ASSERT_TRUE(hand->pivot->GetGameObject().ActiveInHierarchy()) << "the hand shows under the finger";
  EXPECT_NEAR(hand->pivot->LocalScale().x, 15, 0.6f) << "at the size the slider gave";
  InputSource::Of(*engine).PushMouseButton(0, false, {kWidth * 0.5f, kHeight * 0.78f});
  Step(2);
  EXPECT_FALSE(capture::NearHex(capture::PixelAt(watched, 6, kHeight - 6), "#12141C", 0.06f))
      << "the game shows through: the panel is hidden";
  gui->Toggle();
  EXPECT_FALSE(gui->shown) << "Toggle waits while a widget is watched";
  Tap(*size->watchButton);
  EXPECT_FALSE(gui->Focusing());
  EXPECT_TRUE(gui->shown);
  hand->Deactivate();

  // The log page.
  Log::Warning("Inspector capture: a warning for the log page");
  Log::Error("Inspector capture: an error for the log page");
  Tap(*GameObject::Find("LogsTab")->GetComponent<Button>());
  ASSERT_FALSE(gui->logs.empty());
  EXPECT_NE(gui->logs.back()->GetText().find("<sprite name=error> ["), std::string::npos);
  Wait(0.2f);
  Capture("issue-26-s3-logs.png");
  Tap(*GameObject::Find("AgentsTab")->GetComponent<Button>());

  // Level 5: typed into the entry's parameter and executed; the game reloads into that design.
  level = AgentOf<vx::MethodAgent>(*gui, "VantixMethods", "Level");
  ASSERT_NE(level, nullptr);
  auto* param = level->GetGameObject().GetComponentInChildren<vx::InputFieldAgent>();
  ASSERT_NE(param, nullptr);
  ScrollIntoView(*gui, *param->input);
  Tap(*param->input);
  InputSource::Of(*engine).PushKey(Key::End);
  InputSource::Of(*engine).PushKey(Key::Backspace);
  InputSource::Of(*engine).PushText("5");
  Step();
  InputSource::Of(*engine).PushKey(Key::Return);
  Step();
  ASSERT_EQ(level->parametorObjects.size(), 1u);
  EXPECT_EQ(level->parametorObjects[0], 5);
  ScrollIntoView(*gui, *level->executeButton);
  Tap(*level->executeButton);
  EXPECT_EQ(GameSave::GetUserSave()->LevelToLoad, 5);
  Wait(4);
  ASSERT_NE(LevelController::Instance(), nullptr);
  ASSERT_NE(LevelController::Instance()->LD(), nullptr);
  EXPECT_EQ(LevelController::Instance()->LD()->GetGameObject().Name(), "Level 06(Clone)") << "design index 5";
  EXPECT_EQ(Panel(), gui) << "the panel lived through the reload";
  // The desktop shortcut closes it.
  InputSource::Of(*engine).PushKey(Key::Backquote);
  Step(2);
  EXPECT_FALSE(gui->shown);
  Capture("issue-26-s3-level5.png");
}

TEST_F(InspectorCaptureTest, ALaunchBuildHasNeitherThePanelNorItsButton) {
  Start(BuildType::Launch);
  ASSERT_NE(LevelController::Instance(), nullptr) << "the game itself runs";
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(GameObject::Find("OpenButton"), nullptr);
  EXPECT_TRUE(FindObjectsOfType<vx::VantixShortcut>(true).empty());
  InputSource::Of(*engine).PushKey(Key::Backquote);
  Step(2);
  EXPECT_EQ(Panel(), nullptr);
}

}  // namespace
}  // namespace hr
