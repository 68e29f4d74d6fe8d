/*
 * Builds the contents of the game's menus in code. AddMenu puts the menu component for a name on a
 * canvas; Fill later goes through the menus under the manager and passes each to the builder for
 * its type. A builder creates the child objects and stores pointers to the live ones (texts,
 * gauges, buttons, containers) in the menu, which works with them from then on. Fill adds children
 * without looking for earlier ones, so it is meant to run once for each set of menus.
 */
#include "game/flow/GameScreens.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/screens/CurrencyMenu.h"
#include "game/screens/MoneyShotScreens.h"
#include "game/screens/ResultScreens.h"
#include "game/screens/ScaleTween.h"
#include "game/screens/UAHand.h"
#include "game/screens/Widgets.h"
#include "toolkit/menus/ScreenBuilders.h"

namespace GameScreens {

using CorvaneTools::Menus::CreateRectChild;
using CorvaneTools::Menus::Menu;

namespace {

// Text that cannot be read as a colour gives white, not an error. Eight digits carry the opacity
// last: EB is 235 of 255, about 92 %.
hr::Color Hex(const char* hex) { return hr::Color::FromHex(hex).value_or(hr::Color::white()); }
const hr::Color kInk = Hex("#0F172A");
const hr::Color kPanel = Hex("#FFFFFFEB");  // white at 92 %
const hr::Color kGold = Hex("#FFC300");
const hr::Color kGoldRim = Hex("#B07A00");
const hr::Color kGreen = Hex("#22C55E");

hr::Image& Box(hr::GameObject& go, hr::Color color, float radius) {
  return CorvaneTools::Menus::AddImage(go, color, radius);
}
hr::Text& Label(hr::GameObject& go, const std::string& text, float size, hr::Color color, bool bold) {
  return CorvaneTools::Menus::AddText(go, text, size, color, bold);
}

// The label starts empty because the display writes it; {0} in the format is where the number
// goes. Both components sit on the same object.
IntDisplay& Number(hr::GameObject& go, const std::string& textFormat, float size, hr::Color color) {
  auto& display = go.AddComponent<IntDisplay>();
  display.TxtDisplay = &Label(go, "", size, color, true);
  display.TextFormat = textFormat;
  return display;
}

// A menu without a body gets its contents directly on its own transform.
hr::Transform& BodyOf(Menu& menu) { return menu.Body() ? menu.Body()->GetTransform() : menu.GetTransform(); }

// A coin: a gold disc with a darker rim.
void Coin(hr::Transform& parent, hr::Vector2 anchor, float size, hr::Vector2 at) {
  // The face is 78 % of the rim and its radius half of that. At size 96 the face is 74.88 wide
  // with radius 37.44, which leaves a rim of 10.56 all round.
  hr::GameObject& rim = CreateRectChild("Coin", parent, anchor, {size, size}, at);
  Box(rim, kGoldRim, size / 2);
  Box(CreateRectChild("Face", rim.GetTransform(), {0.5f, 0.5f}, {size * 0.78f, size * 0.78f}), kGold, size * 0.39f);
}

// A prefab that cannot be loaded is logged and returned as null, so the rest of the menu is still
// built.
hr::Prefab* LoadPrefab(const char* path) {
  std::string error;
  hr::Prefab* prefab = hr::AssetStore::Current().LoadPrefab(path, error);
  if (!prefab) hr::Log::Errorf("Menus: {}", error);
  return prefab;
}

void FillLevelDisplay(Menus::LevelDisplayMenu& menu) {
  // Offsets from a screen edge are written as margin plus half the size: 48 + 200 sets the left
  // edge of the 400 wide badge 48 units in, and 48 + 56 does the same from the top.
  hr::GameObject& badge = CreateRectChild("Badge", BodyOf(menu), {0, 1}, {400, 112}, {48 + 200, -48 - 56});
  Box(badge, kPanel, 36);
  IntDisplay& level = Number(badge, "LEVEL {0}", 64, kInk);
  level.addOne = true;
  level.UpdateEachFrame = false;
  menu.levelDisplay = &level;
}

void FillScore(Menus::ScoreMenu& menu) {
  hr::Transform& body = BodyOf(menu);
  // The score's centre is 250 below the top and the bar's 340. The score box ends at 250 + 65 =
  // 315 and the bar begins at 340 - 14 = 326, so 11 units stay free; a change to one height needs
  // a look at the other.
  hr::GameObject& score = CreateRectChild("Score", body, {0.5f, 1}, {600, 130}, {0, -160 - 90});
  IntDisplay& display = Number(score, "{0}", 96, Hex("#FFFFFF"));
  display.UpdateEachFrame = false;
  menu.scoreDisplay = &display;

  hr::GameObject& barGo = CreateRectChild("ShotPointBar", body, {0.5f, 1}, {720, 28}, {0, -160 - 180});
  Box(barGo, Hex("#E5E7EB"), 14);
  auto& bar = barGo.AddComponent<Menus::ShotPointBar>();
  auto& gauge = barGo.AddComponent<Brightkit::UI::GaugeUI>();
  hr::GameObject& fill = CorvaneTools::Menus::CreateStretchedChild("Fill", barGo.GetTransform());
  hr::Image& fillImage = Box(fill, kGreen, 14);
  // The bar grows through its fill amount, not its width. With the gauge's maximum at 1, the
  // gauge's value is the filled share itself.
  fillImage.SetType(hr::Image::Type::Filled);
  fillImage.SetFillMethod(hr::Image::FillMethod::Horizontal);
  fillImage.SetFillAmount(0);
  gauge.fillBar = &fillImage;
  gauge.maxValue = 1;
  gauge.useSmoothProgression = true;
  gauge.smoothTime = 0.25f;
  // Created after the fill, so the threshold marks are drawn over it and stay visible as it grows.
  hr::GameObject& marks = CorvaneTools::Menus::CreateStretchedChild("Marks", barGo.GetTransform());
  bar.gauge = &gauge;
  bar.container = &static_cast<hr::RectTransform&>(marks.GetTransform());
  bar.tresholdPrefab = LoadPrefab("prefabs/ThresholdMark");
  menu.shotPoint = &bar;
}

// A hint on a dark pill, so it reads over a white platform or the court too.
void Hint(hr::Transform& body, const std::string& text, float width, float size) {
  // The corner radius of 60 is half the height of 120, which makes the ends round. Any width
  // works, but a new height needs a new radius.
  hr::GameObject& hint = CreateRectChild("Hint", body, {0.5f, 0.3f}, {width, 120}, {0, 0});
  Box(hint, Hex("#0F172AB3"), 60);
  Label(CreateRectChild("Label", hint.GetTransform(), {0.5f, 0.5f}, {width - 20, 100}), text, size, Hex("#FFFFFF"),
        true);
}

// The hand taps in a loop over a hint: a white rounded "finger" with a ring under its tip.
void Hand(hr::Transform& body, hr::Vector2 anchor, float press) {
  hr::GameObject& hand = CreateRectChild("Hand", body, anchor, {160, 200}, {60, 0});
  Box(CreateRectChild("Ring", hand.GetTransform(), {0.3f, 0.85f}, {120, 120}), Hex("#0F172A59"), 60);
  // The outlines are the same shapes made 12 larger each way (142 by 152 against 130 by 140),
  // which shows as a rim of 6. Both come before both white parts: an outline drawn later would cut
  // a dark line across the place where finger and palm meet.
  Box(CreateRectChild("PalmOutline", hand.GetTransform(), {0.5f, 0.35f}, {142, 152}), kInk, 56);
  Box(CreateRectChild("FingerOutline", hand.GetTransform(), {0.3f, 0.75f}, {60, 132}), kInk, 30);
  Box(CreateRectChild("Palm", hand.GetTransform(), {0.5f, 0.35f}, {130, 140}), Hex("#FFFFFF"), 50);
  Box(CreateRectChild("Finger", hand.GetTransform(), {0.3f, 0.75f}, {48, 120}), Hex("#FFFFFF"), 24);
  auto& bob = hand.AddComponent<Brightkit::ScaleTween>();
  bob.from = 1;
  bob.to = 0.88f;
  // The length of one press sets the rhythm of the hint: 0.45 s reads as a tap, 0.9 s as a hold.
  bob.duration = press;
  bob.easing = hr::Ease::InOutSine;
  bob.autoStart = true;
  bob.forceFromScaleOnEnable = true;
  bob.realTime = true;
}

void FillTuto(Menu& menu) {
  hr::Transform& body = BodyOf(menu);
  Hint(body, "TAP TO SHOOT", 720, 64);
  Hand(body, {0.5f, 0.42f}, 0.45f);
}

void FillMoneyShotIntro(Menu& menu) {
  // A dark band across the upper middle with the title in gold; it pops in.
  hr::GameObject& band = CreateRectChild("Banner", BodyOf(menu), {0.5f, 0.64f}, {1080, 280}, {0, 0});
  Box(band, Hex("#0F172AD9"), 0);
  // Each rule is 10 high and moved inwards by 5, half its height, so it lies just inside the
  // band's edge.
  Box(CreateRectChild("Rule", band.GetTransform(), {0.5f, 0}, {1080, 10}, {0, 5}), kGold, 0);
  Box(CreateRectChild("RuleTop", band.GetTransform(), {0.5f, 1}, {1080, 10}, {0, -5}), kGold, 0);
  Label(CreateRectChild("Title", band.GetTransform(), {0.5f, 0.5f}, {1040, 220}), "MONEY SHOT!", 136, kGold, true);
  auto& pop = band.AddComponent<Brightkit::ScaleTween>();
  pop.from = 0.6f;
  pop.to = 1;
  pop.duration = 0.3f;
  pop.loop = 1;
  // OutBack runs a little past the full size before it settles at 1, which gives the pop.
  pop.easing = hr::Ease::OutBack;
  pop.autoStart = true;
  pop.forceFromScaleOnEnable = true;
  pop.realTime = true;
}

void FillMoneyShotTuto(Menu& menu) {
  hr::Transform& body = BodyOf(menu);
  Hint(body, "HOLD TO AIM, RELEASE TO SHOOT", 980, 52);
  // Held longer than the level's tap: a slow press.
  Hand(body, {0.5f, 0.42f}, 0.9f);
}

void FillMoneyShotPrize(Menus::MoneyShotPrizeMenu& menu) {
  // The centre is 308 below the top, so the badge covers 213 to 403. The row of shot marks in
  // FillMinigameShots is placed from the same sum plus 170.
  hr::GameObject& badge = CreateRectChild("Badge", BodyOf(menu), {0.5f, 1}, {560, 190}, {0, -48 - 160 - 100});
  Box(badge, kPanel, 48);
  hr::Transform& b = badge.GetTransform();
  Label(CreateRectChild("Caption", b, {0.5f, 1}, {500, 50}, {0, -36}), "PRIZE", 36, Hex("#64748B"), true);
  Coin(b, {0.5f, 0}, 96, {-190, 74});
  // The coin ends at -190 + 48 = -142 and this box begins at 60 - 180 = -120. The text is aligned
  // left, so a longer amount grows away from the coin.
  hr::GameObject& amount = CreateRectChild("Amount", b, {0.5f, 0}, {360, 110}, {60, 74});
  hr::Text& text = Label(amount, "0", 96, Hex("#E0A800"), true);
  text.SetAlignment(hr::Text::Alignment::Left);
  menu.moneyAmountText = &text;
  menu.main = &badge;
}

void FillMinigameShots(Menus::MinigameShotMenu& menu) {
  // One mark per attempt in a row under the prize badge.
  hr::GameObject& row = CreateRectChild("Marks", BodyOf(menu), {0.5f, 1}, {900, 96}, {0, -48 - 160 - 100 - 170});
  auto& layout = row.AddComponent<hr::HorizontalLayoutGroup>();
  layout.spacing = 24;
  layout.childAlignment = hr::LayoutGroup::Alignment::MiddleCenter;
  // Without forced expansion the marks keep their own width and stand together in the middle, 24
  // apart, instead of being spread over the 900 wide row.
  layout.childForceExpandWidth = false;
  layout.childForceExpandHeight = false;
  menu.container = &row.GetTransform();
  // The row is left empty here; the menu gets the prefabs for normal and bonus marks along with
  // the container.
  menu.unitPrefab = LoadPrefab("prefabs/ShotMark");
  menu.unitBonusPrefab = LoadPrefab("prefabs/ShotMarkBonus");
}

// Builds one row of the result card and returns only the value's text, since the caption never
// changes. The caption takes 420 from the left and the value 340 from the right, together the full
// 760, so the two boxes meet without overlapping. The y is measured from the card's top edge.
hr::Text& CardLine(hr::Transform& card, const char* name, float y, const std::string& left, float size) {
  hr::GameObject& row = CreateRectChild(name, card, {0.5f, 1}, {760, 80}, {0, y});
  hr::GameObject& caption = CreateRectChild("Caption", row.GetTransform(), {0, 0.5f}, {420, 80}, {210, 0});
  Label(caption, left, 40, kInk, false).SetAlignment(hr::Text::Alignment::Left);
  hr::GameObject& value = CreateRectChild("Value", row.GetTransform(), {1, 0.5f}, {340, 80}, {-170, 0});
  hr::Text& t = Label(value, "", size, kInk, true);
  t.SetAlignment(hr::Text::Alignment::Right);
  return t;
}

void FillVictory(Menus::VictoryMenu& menu) {
  hr::Transform& body = BodyOf(menu);
  // The veil covers the whole screen and takes touches, so a press beside the button does not
  // reach what lies behind the card. It is created before the card to be drawn under it.
  Box(CorvaneTools::Menus::CreateStretchedChild("Veil", body), Hex("#0F172A66"), 0).SetRaycastTarget(true);
  hr::GameObject& card = CreateRectChild("Card", body, {0.5f, 0.5f}, {900, 1040}, {0, 60});
  Box(card, kPanel, 48);
  hr::Transform& c = card.GetTransform();
  Label(CreateRectChild("Title", c, {0.5f, 1}, {800, 100}, {0, -100}), "LEVEL COMPLETE", 80, kInk, true);
  IntDisplay& level =
      Number(CreateRectChild("Level", c, {0.5f, 1}, {800, 60}, {0, -175}), "LEVEL {0}", 44, Hex("#64748B"));
  level.addOne = true;
  level.UpdateEachFrame = false;
  menu.levelDisplay = &level;
  menu.pointsTxt = &Label(CreateRectChild("Points", c, {0.5f, 1}, {760, 80}, {0, -290}), "", 48, kInk, true);
  // The rows are 80 high and 90 apart, which leaves 10 between them.
  menu.moneyPointsTxt = &CardLine(c, "MoneyPoints", -380, "Score money", 52);
  menu.moneyBonusTxt = &CardLine(c, "MoneyBonus", -470, "Money shot", 52);
  Box(CreateRectChild("Rule", c, {0.5f, 1}, {760, 4}, {0, -535}), Hex("#E2E8F0"), 2);
  // Moved 40 to the right to make room for the coin at the left.
  hr::GameObject& total = CreateRectChild("Total", c, {0.5f, 1}, {760, 170}, {40, -650});
  hr::Text& totalTxt = Label(total, "", 140, Hex("#E0A800"), true);
  menu.totalMoneyTxt = &totalTxt;
  Coin(c, {0.5f, 1}, 110, {-330, -650});

  // The button: a darker edge 6 px below its face, the face taking the touch.
  hr::GameObject& claim = CreateRectChild("Claim", c, {0.5f, 0}, {780, 156}, {0, 140});
  // The edge sits 3 below the middle and the face 3 above it. Two shapes 150 high, 6 apart, fill
  // the button's 156 exactly.
  Box(CreateRectChild("Edge", claim.GetTransform(), {0.5f, 0.5f}, {780, 150}, {0, -3}), Hex("#15803D"), 36);
  hr::GameObject& faceGo = CreateRectChild("Face", claim.GetTransform(), {0.5f, 0.5f}, {780, 150}, {0, 3});
  hr::Image& face = Box(faceGo, kGreen, 36);
  face.SetRaycastTarget(true);
  Label(CreateRectChild("Label", faceGo.GetTransform(), {0.5f, 0.5f}, {700, 120}), "CLAIM", 72, Hex("#FFFFFF"), true);
  auto& button = claim.AddComponent<hr::Button>();
  button.targetGraphic = &face;
  // The handler is bound by its name as text, so the compiler does not notice when the menu's
  // method is renamed; the two must be changed together.
  button.onClick.calls.push_back({&menu, "OnClickClaim", {}});
  auto& squeeze = claim.AddComponent<Brightkit::UI::SqueezeOnClick>();
  // The squeeze acts on the button's root, so edge, face and label shrink to 95 % as one.
  squeeze.scalingTransform = &claim.GetTransform();
  squeeze.squeezing = {0.95f, 0.95f, 1};
  menu.claimButton = &button;
}

void FillFail(Menus::FailMenu& menu) {
  hr::Transform& body = BodyOf(menu);
  Box(CorvaneTools::Menus::CreateStretchedChild("Veil", body), Hex("#0F172A66"), 0).SetRaycastTarget(true);
  hr::GameObject& card = CreateRectChild("Card", body, {0.5f, 0.5f}, {900, 640}, {0, 60});
  Box(card, kPanel, 48);
  Label(CreateRectChild("Title", card.GetTransform(), {0.5f, 1}, {800, 120}, {0, -130}), "TRY AGAIN", 88,
        Hex("#EF4444"), true);
  // This button is flat: image and button share one object, with no separate edge or face.
  hr::GameObject& cont = CreateRectChild("Continue", card.GetTransform(), {0.5f, 0}, {780, 150}, {0, 140});
  hr::Image& face = Box(cont, Hex("#2B3A55"), 36);
  face.SetRaycastTarget(true);
  Label(CreateRectChild("Label", cont.GetTransform(), {0.5f, 0.5f}, {700, 120}), "CONTINUE", 64, Hex("#FFFFFF"), true);
  auto& button = cont.AddComponent<hr::Button>();
  button.targetGraphic = &face;
  button.onClick.calls.push_back({&menu, "OnClickContinue", {}});
}

void FillCurrency(Menus::CurrencyMenu& menu) {
  hr::Transform& body = BodyOf(menu);
  hr::GameObject& counter = CreateRectChild("Counter", body, {1, 1}, {360, 112}, {-48 - 180, -48 - 56});
  Box(counter, kPanel, 36);
  // Only a point of 1 by 1, with the coin drawn round it as a child: it is the target the flying
  // coins are sent to.
  hr::GameObject& icon = CreateRectChild("Icon", counter.GetTransform(), {0, 0.5f}, {1, 1}, {56, 0});
  Coin(icon.GetTransform(), {0.5f, 0.5f}, 76, {0, 0});
  hr::GameObject& amount = CreateRectChild("Amount", counter.GetTransform(), {0.5f, 0.5f}, {240, 100}, {40, 0});
  IntDisplay& display = Number(amount, "{0}", 56, kInk);
  display.useProgressiveUpdate = true;
  display.contract = true;
  display.contractAt10K = true;
  menu.currencyDisplay = &display;
  // Adds a coin flight to an object and returns it for the menu to keep. The icon is captured by
  // reference, which is fine as the lambda is used only within this function.
  auto bump = [&](hr::GameObject& go) {
    auto& coins = go.AddComponent<UICollectable>();
    coins._collectablePrefab = LoadPrefab("prefabs/Coin");
    coins._target = &icon.GetTransform();
    coins._easing = hr::Ease::InQuad;
    // The menus are drawn through the UI camera: screen points are turned into its world.
    coins.renderMode = hr::Canvas::RenderMode::ScreenSpaceCamera;
    return &coins;
  };
  // Two separate flights with the same target, each on its own stretched child, so the menu can
  // run either without touching the other's settings.
  menu.spawner = bump(CorvaneTools::Menus::CreateStretchedChild("Spawner", body));
  menu.collectable = bump(CorvaneTools::Menus::CreateStretchedChild("Collectable", body));
  // Above the victory card's veil: the coins fly to a counter that can be seen.
  if (auto* canvas = menu.GetComponent<hr::Canvas>()) canvas->SetSortingOrder(300);
}

void FillTest(Menus::TestMenu& menu) {
  hr::GameObject& reload = CreateRectChild("Reload", BodyOf(menu), {0.5f, 0}, {500, 140}, {0, 300});
  hr::Image& face = Box(reload, Hex("#2B3A55"), 36);
  face.SetRaycastTarget(true);
  Label(CreateRectChild("Label", reload.GetTransform(), {0.5f, 0.5f}, {460, 120}), "RELOAD", 56, Hex("#FFFFFF"), true);
  auto& button = reload.AddComponent<hr::Button>();
  button.onClick.calls.push_back({&menu, "Reload", {}});
}

}  // namespace

// A name that is not listed gets a plain Menu, which Fill then leaves empty. The names are
// compared exactly, capitals included.
Menu& AddMenu(hr::GameObject& canvas, const std::string& name) {
  if (name == "VictoryMenu") return canvas.AddComponent<Menus::VictoryMenu>();
  if (name == "FailMenu") return canvas.AddComponent<Menus::FailMenu>();
  if (name == "LevelDisplayMenu") return canvas.AddComponent<Menus::LevelDisplayMenu>();
  if (name == "ScoreMenu") return canvas.AddComponent<Menus::ScoreMenu>();
  if (name == "TutoMenu") return canvas.AddComponent<Menus::TutoMenu>();
  if (name == "BallStackMenu") return canvas.AddComponent<Menus::BallStackMenu>();
  if (name == "TestMenu") return canvas.AddComponent<Menus::TestMenu>();
  if (name == "CurrencyMenu") return canvas.AddComponent<Menus::CurrencyMenu>();
  if (name == "MoneyShotIntroMenu") return canvas.AddComponent<Menus::MoneyShotIntroMenu>();
  if (name == "MoneyShotTutoMenu") return canvas.AddComponent<Menus::MoneyShotTutoMenu>();
  if (name == "MoneyShotPrizeMenu") return canvas.AddComponent<Menus::MoneyShotPrizeMenu>();
  if (name == "MinigameShotMenu") return canvas.AddComponent<Menus::MinigameShotMenu>();
  return canvas.AddComponent<Menu>();
}

void Fill(CorvaneTools::Menus::MenuManager& manager) {
  // The search starts at the manager's own object, so menus that are not below it get no contents.
  for (Menu* menu : manager.GetGameObject().GetComponentsInChildren<Menu>(true)) {
    // The first match wins, so a menu class derived from another one in this chain would have to
    // be tested before its base. A plain Menu and a BallStackMenu match no branch and stay as they
    // are.
    if (auto* m = dynamic_cast<Menus::VictoryMenu*>(menu))
      FillVictory(*m);
    else if (auto* m = dynamic_cast<Menus::FailMenu*>(menu))
      FillFail(*m);
    else if (auto* m = dynamic_cast<Menus::LevelDisplayMenu*>(menu))
      FillLevelDisplay(*m);
    else if (auto* m = dynamic_cast<Menus::ScoreMenu*>(menu))
      FillScore(*m);
    else if (auto* m = dynamic_cast<Menus::TutoMenu*>(menu))
      FillTuto(*m);
    else if (auto* m = dynamic_cast<Menus::CurrencyMenu*>(menu))
      FillCurrency(*m);
    else if (auto* m = dynamic_cast<Menus::TestMenu*>(menu))
      FillTest(*m);
    else if (auto* m = dynamic_cast<Menus::MoneyShotIntroMenu*>(menu))
      FillMoneyShotIntro(*m);
    else if (auto* m = dynamic_cast<Menus::MoneyShotTutoMenu*>(menu))
      FillMoneyShotTuto(*m);
    else if (auto* m = dynamic_cast<Menus::MoneyShotPrizeMenu*>(menu))
      FillMoneyShotPrize(*m);
    else if (auto* m = dynamic_cast<Menus::MinigameShotMenu*>(menu))
      FillMinigameShots(*m);
  }
}

}  // namespace GameScreens
