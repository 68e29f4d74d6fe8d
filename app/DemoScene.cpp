/*
 * Builds a self-contained showcase scene in code: lit primitives, a shot arc, particles, a trail
 * and a canvas overlay. RegisterDemoScene ties the builder to the scene's name, and loading that
 * scene runs BuildDemoScene, which places the objects and ends with the overlay. Small helpers
 * create one object each and return it, so that callers can hang children or components on it.
 * Many positions are worked out by hand from one another, so moving one object usually means
 * moving the ones that line up with it. After the build, DemoOrbit is the only behaviour defined
 * here that moves anything.
 */
#include "app/DemoScene.h"

#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace hr::app {

namespace {

// A text that does not parse as a colour gives white rather than an error, so a typing mistake
// shows up as a white object.
Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

// Position, scale and angles are local to the parent; with a null parent they are world values.
// The defaults leave the scale at 1 and the object unturned.
GameObject& Prim(PrimitiveType type, const char* name, const std::shared_ptr<Material>& m, Transform* parent,
                 Vector3 pos, Vector3 scale = Vector3(1), Vector3 euler = Vector3(0)) {
  GameObject& go = CreatePrimitive(type, name, m, parent);
  Transform& t = go.GetTransform();
  t.SetLocalPosition(pos);
  t.SetLocalScale(scale);
  t.SetLocalEulerAngles(euler);
  return go;
}

// Circles its start point, so the trail has something to follow.
class DemoOrbit : public Behaviour {
 public:
  float radius = 0.8f;
  float speed = 3.0f;  // radians per second
  // At angle 0 the offset in Update is (radius, 0, 0), so taking it off here puts the first point
  // of the circle exactly where the object was placed and it does not jump. For a start at (1.6,
  // 1.4, 0.8) and a radius of 0.8 the centre is (0.8, 1.4, 0.8).
  void Start() override { centre_ = GetTransform().LocalPosition() - Vector3(radius, 0, 0); }
  void Update() override {
    angle_ += speed * Time::DeltaTime();
    // The doubled angle makes the object bob twice a turn, 0.15 up and down. At 3 radians per
    // second a turn takes about 2.1 s.
    GetTransform().SetLocalPosition(
        centre_ + Vector3(std::cos(angle_) * radius, std::sin(angle_ * 2) * 0.15f, std::sin(angle_) * radius));
  }
  const char* TypeName() const override { return "DemoOrbit"; }

 private:
  Vector3 centre_{0};
  float angle_ = 0;
};

// The UI overlay, made of canvas components: top bar with level and money, the score with its
// bar, a radial gauge and a hint panel, on the 1080x1920 reference scaled to the screen.
RectTransform& MakeRect(Transform& parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size) {
  GameObject& go = GameObject::Create(name);
  // The object is created with a plain transform, so it is swapped for a RectTransform before
  // anything is set on it.
  RectTransform& rt = go.ReplaceTransform<RectTransform>();
  rt.SetParent(&parent, false);
  // Both anchors on one point make the size absolute rather than relative to the parent. With
  // anchor and pivot at {1, 1} and a position of {-48, -30}, the rectangle's top right corner lies
  // 48 units left of and 30 below the parent's.
  rt.SetAnchorMin(anchor);
  rt.SetAnchorMax(anchor);
  rt.SetPivot(pivot);
  rt.SetAnchoredPosition(pos);
  rt.SetSizeDelta(size);
  return rt;
}
// Fills its parent.
RectTransform& Stretch(Transform& parent, const char* name) {
  // MakeRect puts both anchors in the lower left corner with size zero. Moving the upper anchor to
  // {1, 1} spreads them over the parent, and the zero size then means no difference from the
  // parent's size.
  RectTransform& rt = MakeRect(parent, name, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  rt.SetAnchorMax({1, 1});
  return rt;
}
// A radius of half the side turns a square into a disc, as with the 52 by 52 coin and its radius
// of 26.
Image& AddImage(RectTransform& rt, Color c, float radius = 0) {
  Image& img = rt.GetGameObject().AddComponent<Image>();
  img.SetColor(c);
  img.SetCornerRadius(radius);
  return img;
}
Text& AddText(RectTransform& rt, const char* text, float size, Color c, bool bold,
              Text::Alignment align = Text::Alignment::Center) {
  Text& t = rt.GetGameObject().AddComponent<Text>();
  t.SetText(text);
  t.SetFontSize(size);
  t.SetColor(c);
  t.SetBold(bold);
  t.SetAlignment(align);
  // Keeps each label on one line even where it is wider than its rectangle.
  t.SetWordWrapping(false);
  return t;
}

void BuildDemoCanvas() {
  GameObject& go = GameObject::Create("Canvas");
  go.ReplaceTransform<RectTransform>();
  go.AddComponent<Canvas>();
  go.AddComponent<CanvasScaler>();
  // Taken after ReplaceTransform, so the children hang under the RectTransform and not under the
  // transform it replaced.
  Transform& root = go.GetTransform();
  const Color veil = Hex("#0F172A").WithAlpha(0.4f), ink = Hex("#0F172A");

  RectTransform& level = MakeRect(root, "Level", {0, 1}, {0, 1}, {48, -30}, {330, 100});
  AddImage(level, veil, 50);
  AddText(Stretch(level, "Label"), "LEVEL 12", 64, Color::white(), true);

  RectTransform& money = MakeRect(root, "Money", {1, 1}, {1, 1}, {-48, -30}, {300, 100});
  AddImage(money, veil, 50);
  // The rim is 64 wide at x 18 and the coin 52 wide at x 24, which leaves 6 units of rim on each
  // side.
  AddImage(MakeRect(money, "CoinRim", {0, 0.5f}, {0, 0.5f}, {18, 0}, {64, 64}), Hex("#B07A00"), 32);
  AddImage(MakeRect(money, "Coin", {0, 0.5f}, {0, 0.5f}, {24, 0}, {52, 52}), Hex("#FFC300"), 26);
  // Anchored and aligned to the right, so a longer amount grows towards the coin while its end
  // stays 36 units from the edge.
  RectTransform& cash = MakeRect(money, "Amount", {1, 0.5f}, {1, 0.5f}, {-36, 0}, {200, 100});
  AddText(cash, "1,250", 56, Color::white(), true, Text::Alignment::Right);

  AddText(MakeRect(root, "Score", {0.5f, 1}, {0.5f, 1}, {0, -190}, {600, 130}), "12", 96, ink, true);
  RectTransform& bar = MakeRect(root, "ScoreBar", {0.5f, 1}, {0.5f, 1}, {0, -350}, {720, 28});
  AddImage(bar, Hex("#E5E7EB"), 14);
  Image& fill = AddImage(Stretch(bar, "Fill"), Hex("#22C55E"), 14);
  fill.SetType(Image::Type::Filled);
  fill.SetFillMethod(Image::FillMethod::Horizontal);
  // On the 720 wide bar this is about 446 units: past the mark at one half (360) and short of the
  // one at three quarters (540).
  fill.SetFillAmount(0.62f);
  // The anchor's x is the fraction of the bar's width, so the marks follow if the bar is resized.
  // At 40 high they stand out 6 units above and below the 28 high bar.
  for (float t : {0.5f, 0.75f}) AddImage(MakeRect(bar, "Mark", {t, 0.5f}, {0.5f, 0.5f}, {0, 0}, {6, 40}), ink);

  RectTransform& gauge = MakeRect(root, "Gauge", {1, 1}, {1, 1}, {-48, -420}, {120, 120});
  AddImage(gauge, Color::white().WithAlpha(0.6f), 60);
  Image& ring = AddImage(Stretch(gauge, "Ring"), Hex("#FACC15"), 60);
  ring.SetType(Image::Type::Filled);
  ring.SetFillMethod(Image::FillMethod::Radial360);
  ring.SetFillOrigin(2);
  // Seven tenths of a full turn, 252 degrees. The 72 wide disc added next covers the middle of the
  // 120 wide one and leaves a band 24 units wide.
  ring.SetFillAmount(0.7f);
  AddImage(MakeRect(gauge, "Hole", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {72, 72}), Color::white(), 36);

  // Same size as the panel but 6 units lower, so a strip shows along the panel's bottom edge. It
  // is created first, before the panel that lies over it.
  RectTransform& shadow = MakeRect(root, "PanelShadow", {0.5f, 0}, {0.5f, 0}, {0, 144}, {778, 220});
  AddImage(shadow, ink.WithAlpha(0.25f), 36);
  RectTransform& panel = MakeRect(root, "Panel", {0.5f, 0}, {0.5f, 0}, {0, 150}, {778, 220});
  AddImage(panel, Color::white().WithAlpha(0.92f), 36);
  AddText(MakeRect(panel, "Hint", {0.5f, 1}, {0.5f, 1}, {0, -20}, {740, 110}), "TAP TO SHOOT", 64, ink, true);
  AddText(MakeRect(panel, "Note", {0.5f, 0}, {0.5f, 0}, {0, 20}, {740, 80}),
          "<size=80%>Hoop Run</size> <b>demo</b> <color=#22C55E>scene</color>", 40, ink, false);
}

}  // namespace

// The scene parameter is not used; it is there because the function is registered as a scene
// builder.
void BuildDemoScene(Scene& /*scene*/) {
  // Materials are shared between pieces: edge serves the platforms, the pole and the backboard's
  // frame, and head serves both figures. Changing a colour here changes each piece that uses it.
  auto ground = MakeMaterial("Ground", Hex("#F3E9D7"));
  auto top = MakeMaterial("PlatformTop", Hex("#FFFFFF"));
  auto edge = MakeMaterial("PlatformEdge", Hex("#2B3A55"));
  auto ball = MakeMaterial("Ball", Hex("#FF7A1A"));
  auto seam = MakeMaterial("BallSeam", Hex("#7A2E00"));
  auto bonus = MakeMaterial("BonusBall", Hex("#FFD400"));
  auto rim = MakeMaterial("Rim", Hex("#FF3B30"));
  auto board = MakeMaterial("Backboard", Hex("#FFFFFF"));
  auto body = MakeMaterial("Character", Hex("#2B3A55"));
  auto head = MakeMaterial("Head", Hex("#FFC8A0"));
  auto defender = MakeMaterial("Defender", Hex("#E0245E"));

  // Camera behind and above the character, looking towards the basket.
  GameObject& camGo = GameObject::Create("Main Camera");
  camGo.SetTag("MainCamera");
  auto& cam = camGo.AddComponent<Camera>();
  cam.clearFlags = Camera::ClearFlags::Skybox;
  cam.fieldOfView = 55;
  // The position has to be set before LookAt, which works out the direction from where the camera
  // stands.
  camGo.GetTransform().SetPosition({0, 5.2f, -7.5f});
  camGo.GetTransform().LookAt(Vector3(0, 1.6f, 4.5f));

  GameObject& sun = GameObject::Create("Directional Light");
  sun.AddComponent<Light>();
  sun.GetTransform().SetEulerAngles({52, -35, 0});

  Prim(PrimitiveType::Plane, "Ground", ground, nullptr, {0, 0, 20}, {14, 1, 14});

  // Two platforms: white tops on dark edges.
  for (int i = 0; i < 2; ++i) {
    const float z = i == 0 ? 0.0f : 7.0f;
    GameObject& p = GameObject::Create(i == 0 ? "Platform0" : "Platform1");
    p.GetTransform().SetPosition({0, 0, z});
    // The dark block reaches from 0 to 0.4 and the white slab from 0.39 to 0.51, so they overlap
    // slightly and no gap shows. The upper face at 0.51 is the height at which the character, the
    // defender and the basket are placed.
    Prim(PrimitiveType::Cube, "Edge", edge, &p.GetTransform(), {0, 0.2f, 0}, {4.2f, 0.4f, 4.2f});
    Prim(PrimitiveType::Cube, "Top", top, &p.GetTransform(), {0, 0.45f, 0}, {4, 0.12f, 4});
  }

  // The character: body and head, the ball in hand.
  GameObject& hero = GameObject::Create("Character");
  hero.GetTransform().SetPosition({-1.1f, 0.51f, -0.6f});
  Prim(PrimitiveType::Capsule, "Body", body, &hero.GetTransform(), {0, 0.85f, 0}, {0.6f, 0.65f, 0.6f});
  Prim(PrimitiveType::Sphere, "Head", head, &hero.GetTransform(), {0, 1.85f, 0}, {0.5f, 0.5f, 0.5f});
  GameObject& b =
      Prim(PrimitiveType::Sphere, "Ball", ball, &hero.GetTransform(), {0.45f, 1.45f, 0.35f}, Vector3(0.42f));
  // The two rings are children of the ball, so their scale of 1.02 is relative to it and lifts
  // them just clear of its surface. Turning one about x and the other about z makes them cross.
  Prim(PrimitiveType::Torus, "Seam", seam, &b.GetTransform(), {0, 0, 0}, Vector3(1.02f), {90, 0, 0});
  Prim(PrimitiveType::Torus, "Seam", seam, &b.GetTransform(), {0, 0, 0}, Vector3(1.02f), {0, 0, 90});

  // The defender in the way.
  GameObject& def = GameObject::Create("Defender");
  def.GetTransform().SetPosition({0.4f, 0.51f, 3.2f});
  Prim(PrimitiveType::Capsule, "Body", defender, &def.GetTransform(), {0, 0.9f, 0}, {0.65f, 0.7f, 0.65f});
  Prim(PrimitiveType::Sphere, "Head", head, &def.GetTransform(), {0, 1.95f, 0}, Vector3(0.5f));
  Prim(PrimitiveType::Cylinder, "ArmL", defender, &def.GetTransform(), {-0.45f, 1.9f, 0}, {0.16f, 0.45f, 0.16f},
       {0, 0, -20});
  // Mirrors the left arm: both the x offset and the tilt change sign.
  Prim(PrimitiveType::Cylinder, "ArmR", defender, &def.GetTransform(), {0.45f, 1.9f, 0}, {0.16f, 0.45f, 0.16f},
       {0, 0, 20});

  // The basket: pole, backboard with frame, rim.
  GameObject& basket = GameObject::Create("Basket");
  basket.GetTransform().SetPosition({0.6f, 0.51f, 8.2f});
  Prim(PrimitiveType::Cylinder, "Pole", edge, &basket.GetTransform(), {0, 1.6f, 0.35f}, {0.18f, 1.6f, 0.18f});
  Prim(PrimitiveType::Cube, "Frame", edge, &basket.GetTransform(), {0, 3.35f, 0.2f}, {1.9f, 1.25f, 0.08f});
  Prim(PrimitiveType::Cube, "Board", board, &basket.GetTransform(), {0, 3.35f, 0.15f}, {1.75f, 1.1f, 0.06f});
  // With the basket at (0.6, 0.51, 8.2) the rim's centre comes to (0.6, 3.46, 7.85) in the world.
  // The end of the arc and the score burst repeat that point as numbers, so all three have to move
  // together.
  Prim(PrimitiveType::Torus, "Rim", rim, &basket.GetTransform(), {0, 2.95f, -0.35f}, {0.95f, 1.4f, 0.95f});

  // The shot's arc, in the line's local space, from the hand to the rim.
  GameObject& arc = GameObject::Create("ShotArc");
  // The ball's place in the world: the character at (-1.1, 0.51, -0.6) plus the ball's offset
  // (0.45, 1.45, 0.35). It does not follow if either of them is changed.
  arc.GetTransform().SetPosition({-0.65f, 1.96f, -0.25f});
  auto& line = arc.AddComponent<LineRenderer>();
  auto lineMat = MakeMaterial("Arc", Hex("#FFFFFF"), ShaderKind::Line);
  line.SetSharedMaterial(lineMat);
  line.Material().SetColor("_Color", Hex("#FACC15"));
  line.Material().SetVector("_PannerSpeed", Vector4(1.5f, 0, 0, 0));
  line.startWidth = 0.16f;
  line.endWidth = 0.1f;
  std::vector<Vector3> pts;
  // Relative to the start of the arc, because the points are local to the line: (1.25, 1.5, 8.1).
  const Vector3 to = Vector3(0.6f, 3.46f, 7.85f) - arc.GetTransform().Position();
  for (int i = 0; i <= 24; ++i) {
    const float t = static_cast<float>(i) / 24.0f;
    // A straight line to the rim plus a hump that is zero at both ends, so the arc meets the hand
    // and the rim exactly. At the middle, t = 0.5, the hump adds 3.2 * 0.25 * 1.6 = 1.28, giving
    // (0.625, 2.03, 4.05).
    pts.push_back(Vector3(to.x * t, to.y * t + 3.2f * t * (1 - t) * 1.6f, to.z * t));
  }
  line.SetPositions(pts);

  // A score burst at the rim, with a gold child burst played along with it.
  GameObject& fx = GameObject::Create("ScoreFx");
  fx.GetTransform().SetPosition({0.6f, 3.46f, 7.85f});
  auto& burst = fx.AddComponent<ParticleSystem>();
  burst.SetSharedMaterial(MakeMaterial("Spark", Hex("#22C55E"), ShaderKind::Particle));
  burst.bursts = {{0, 40}};
  burst.startLifetime = {1.4f, 2.0f};
  burst.startSpeed = {1.2f, 3.2f};
  burst.startSize = {0.14f, 0.3f};
  burst.gravityModifier = 0.25f;
  burst.sizeOverLifetimeEnd = 0.3f;
  burst.colorOverLifetimeEnd = Color::white().WithAlpha(0);
  GameObject& gold = GameObject::Create("Coins");
  // Keeps the child's local position at zero, so the coins start from the same point as the green
  // burst.
  gold.GetTransform().SetParent(&fx.GetTransform(), false);
  auto& coins = gold.AddComponent<ParticleSystem>();
  coins.SetSharedMaterial(MakeMaterial("Coin", Hex("#FFC300"), ShaderKind::Particle));
  coins.bursts = {{0, 16}};
  coins.shape = ParticleSystem::ShapeType::Cone;
  coins.startLifetime = {1.5f, 2.0f};
  coins.startSpeed = {2.5f, 3.5f};
  coins.startSize = {0.18f, 0.26f};
  coins.gravityModifier = 0.6f;
  // Played last, once the child is attached and both systems are set up, so that the call reaches
  // the coins with their final values.
  burst.Play(true);

  // A bonus ball circling above the first platform with a short trail.
  GameObject& orbit = GameObject::Create("BonusBall");
  // DemoOrbit takes this as its starting point, so it has to be set before that behaviour's Start
  // runs. The ball then stays between 0 and 1.6 in x and z and between 1.25 and 1.55 in height,
  // above the first platform.
  orbit.GetTransform().SetPosition({1.6f, 1.4f, 0.8f});
  // The mesh is a child so that its scale of 0.3 does not touch the object that carries the trail
  // and the orbit.
  Prim(PrimitiveType::Sphere, "Mesh", bonus, &orbit.GetTransform(), {0, 0, 0}, Vector3(0.3f));
  auto& trail = orbit.AddComponent<TrailRenderer>();
  trail.SetSharedMaterial(MakeMaterial("Trail", Hex("#FFD400"), ShaderKind::Unlit));
  trail.time = 0.35f;
  trail.startWidth = 0.26f;
  trail.minVertexDistance = 0.05f;
  orbit.AddComponent<DemoOrbit>();

  BuildDemoCanvas();
}

void RegisterDemoScene(SceneManager& scenes) {
  auto list = scenes.BuildList();
  // Makes a second call harmless to the list, as the name is added only once. It goes at the end,
  // so the scenes already listed keep their build indices; the --level start, for one, relies on
  // index 0.
  if (scenes.BuildIndexOf(kDemoSceneName) < 0) {
    list.emplace_back(kDemoSceneName);
    scenes.SetBuildList(list);
  }
  scenes.RegisterBuilder(kDemoSceneName, BuildDemoScene);
}

}  // namespace hr::app
