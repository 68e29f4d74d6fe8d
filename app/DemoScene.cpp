#include "app/DemoScene.h"

#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"

namespace hr::app {

namespace {

Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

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
  void Start() override { centre_ = GetTransform().LocalPosition() - Vector3(radius, 0, 0); }
  void Update() override {
    angle_ += speed * Time::DeltaTime();
    GetTransform().SetLocalPosition(
        centre_ + Vector3(std::cos(angle_) * radius, std::sin(angle_ * 2) * 0.15f, std::sin(angle_) * radius));
  }
  const char* TypeName() const override { return "DemoOrbit"; }

 private:
  Vector3 centre_{0};
  float angle_ = 0;
};

// The UI overlay: top bar with level and money, score with its bar, a hint panel. Laid out for a
// 1080x1920 reference and scaled to the screen width.
class DemoCanvas : public Behaviour {
 public:
  void OnEnable() override {
    token_ = RenderWorld::Current().AddUiSource(0, [this](UiDrawList& ui) { Draw(ui); });
  }
  void OnDisable() override { RenderWorld::Current().RemoveUiSource(token_); }
  const char* TypeName() const override { return "DemoCanvas"; }

 private:
  void Draw(UiDrawList& ui) const {
    const FontAtlas& font = FontAtlas::Shared();
    const float W = static_cast<float>(Screen::Width()), H = static_cast<float>(Screen::Height());
    const float s = W / 1080.0f;
    const float margin = 48 * s;
    // Top bar.
    TextStyle level{64 * s, Color::white(), FontStyle::Bold, TextAlign::Left, TextVAlign::Middle};
    const Rect bar{margin, H - 160 * s, W - 2 * margin, 160 * s - margin * 0.5f};
    ui.AddRect({margin, bar.y + 22 * s, 330 * s, 100 * s}, Hex("#0F172A").WithAlpha(0.4f), 50 * s);
    ui.AddText(font, {margin + 36 * s, bar.y + 22 * s, 300 * s, 100 * s}, "LEVEL 12", level);
    const Rect money{W - margin - 300 * s, bar.y + 22 * s, 300 * s, 100 * s};
    ui.AddRect(money, Hex("#0F172A").WithAlpha(0.4f), 50 * s);
    ui.AddRect({money.x + 18 * s, money.y + 18 * s, 64 * s, 64 * s}, Hex("#B07A00"), 32 * s);
    ui.AddRect({money.x + 24 * s, money.y + 24 * s, 52 * s, 52 * s}, Hex("#FFC300"), 26 * s);
    TextStyle cash{56 * s, Color::white(), FontStyle::Bold, TextAlign::Right, TextVAlign::Middle};
    ui.AddText(font, {money.x, money.y, money.width - 36 * s, money.height}, "1,250", cash);
    // Score and its bar, with threshold marks.
    TextStyle score{96 * s, Hex("#0F172A"), FontStyle::Bold, TextAlign::Center, TextVAlign::Top};
    const float scoreTop = H - 190 * s;
    ui.AddText(font, {0, scoreTop - 120 * s, W, 120 * s}, "12", score);
    const Rect sb{(W - 720 * s) / 2, scoreTop - 170 * s, 720 * s, 28 * s};
    ui.AddRect(sb, Hex("#E5E7EB"), 14 * s);
    ui.AddRect(sb, Hex("#22C55E"), 14 * s, FillMethod::Horizontal, 0.62f);
    for (float t : {0.5f, 0.75f})
      ui.AddRect({sb.x + sb.width * t - 3 * s, sb.y - 6 * s, 6 * s, 40 * s}, Hex("#0F172A"));
    // A radial gauge.
    const Rect g{W - margin - 120 * s, scoreTop - 330 * s, 120 * s, 120 * s};
    ui.AddRect(g, Color::white().WithAlpha(0.6f), 60 * s);
    ui.AddRect(g, Hex("#FACC15"), 60 * s, FillMethod::Radial360, 0.7f);
    ui.AddRect({g.x + 24 * s, g.y + 24 * s, 72 * s, 72 * s}, Color::white(), 36 * s);
    // The hint panel.
    const Rect panel{W * 0.14f, 150 * s, W * 0.72f, 220 * s};
    ui.AddRect({panel.x, panel.y - 6 * s, panel.width, panel.height}, Hex("#0F172A").WithAlpha(0.25f), 36 * s);
    ui.AddRect(panel, Color::white().WithAlpha(0.92f), 36 * s);
    TextStyle hint{64 * s, Hex("#0F172A"), FontStyle::Bold, TextAlign::Center, TextVAlign::Middle};
    ui.AddText(font, {panel.x, panel.y + 90 * s, panel.width, 110 * s}, "TAP TO SHOOT", hint);
    TextStyle label{40 * s, Hex("#0F172A"), FontStyle::Regular, TextAlign::Center, TextVAlign::Middle};
    ui.AddText(font, {panel.x, panel.y + 20 * s, panel.width, 80 * s},
               "<size=80%>Hoop Run</size> <b>demo</b> <color=#22C55E>scene</color>", label);
  }
  int token_ = 0;
};

}  // namespace

void BuildDemoScene(Scene& /*scene*/) {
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
  Prim(PrimitiveType::Torus, "Seam", seam, &b.GetTransform(), {0, 0, 0}, Vector3(1.02f), {90, 0, 0});
  Prim(PrimitiveType::Torus, "Seam", seam, &b.GetTransform(), {0, 0, 0}, Vector3(1.02f), {0, 0, 90});

  // The defender in the way.
  GameObject& def = GameObject::Create("Defender");
  def.GetTransform().SetPosition({0.4f, 0.51f, 3.2f});
  Prim(PrimitiveType::Capsule, "Body", defender, &def.GetTransform(), {0, 0.9f, 0}, {0.65f, 0.7f, 0.65f});
  Prim(PrimitiveType::Sphere, "Head", head, &def.GetTransform(), {0, 1.95f, 0}, Vector3(0.5f));
  Prim(PrimitiveType::Cylinder, "ArmL", defender, &def.GetTransform(), {-0.45f, 1.9f, 0}, {0.16f, 0.45f, 0.16f},
       {0, 0, -20});
  Prim(PrimitiveType::Cylinder, "ArmR", defender, &def.GetTransform(), {0.45f, 1.9f, 0}, {0.16f, 0.45f, 0.16f},
       {0, 0, 20});

  // The basket: pole, backboard with frame, rim.
  GameObject& basket = GameObject::Create("Basket");
  basket.GetTransform().SetPosition({0.6f, 0.51f, 8.2f});
  Prim(PrimitiveType::Cylinder, "Pole", edge, &basket.GetTransform(), {0, 1.6f, 0.35f}, {0.18f, 1.6f, 0.18f});
  Prim(PrimitiveType::Cube, "Frame", edge, &basket.GetTransform(), {0, 3.35f, 0.2f}, {1.9f, 1.25f, 0.08f});
  Prim(PrimitiveType::Cube, "Board", board, &basket.GetTransform(), {0, 3.35f, 0.15f}, {1.75f, 1.1f, 0.06f});
  Prim(PrimitiveType::Torus, "Rim", rim, &basket.GetTransform(), {0, 2.95f, -0.35f}, {0.95f, 1.4f, 0.95f});

  // The shot's arc, in the line's local space, from the hand to the rim.
  GameObject& arc = GameObject::Create("ShotArc");
  arc.GetTransform().SetPosition({-0.65f, 1.96f, -0.25f});
  auto& line = arc.AddComponent<LineRenderer>();
  auto lineMat = MakeMaterial("Arc", Hex("#FFFFFF"), ShaderKind::Line);
  line.SetSharedMaterial(lineMat);
  line.Material().SetColor("_Color", Hex("#FACC15"));
  line.Material().SetVector("_PannerSpeed", Vector4(1.5f, 0, 0, 0));
  line.startWidth = 0.16f;
  line.endWidth = 0.1f;
  std::vector<Vector3> pts;
  const Vector3 to = Vector3(0.6f, 3.46f, 7.85f) - arc.GetTransform().Position();
  for (int i = 0; i <= 24; ++i) {
    const float t = static_cast<float>(i) / 24.0f;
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
  gold.GetTransform().SetParent(&fx.GetTransform(), false);
  auto& coins = gold.AddComponent<ParticleSystem>();
  coins.SetSharedMaterial(MakeMaterial("Coin", Hex("#FFC300"), ShaderKind::Particle));
  coins.bursts = {{0, 16}};
  coins.shape = ParticleSystem::ShapeType::Cone;
  coins.startLifetime = {1.5f, 2.0f};
  coins.startSpeed = {2.5f, 3.5f};
  coins.startSize = {0.18f, 0.26f};
  coins.gravityModifier = 0.6f;
  burst.Play(true);

  // A bonus ball circling above the first platform with a short trail.
  GameObject& orbit = GameObject::Create("BonusBall");
  orbit.GetTransform().SetPosition({1.6f, 1.4f, 0.8f});
  Prim(PrimitiveType::Sphere, "Mesh", bonus, &orbit.GetTransform(), {0, 0, 0}, Vector3(0.3f));
  auto& trail = orbit.AddComponent<TrailRenderer>();
  trail.SetSharedMaterial(MakeMaterial("Trail", Hex("#FFD400"), ShaderKind::Unlit));
  trail.time = 0.35f;
  trail.startWidth = 0.26f;
  trail.minVertexDistance = 0.05f;
  orbit.AddComponent<DemoOrbit>();

  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<DemoCanvas>();
}

void RegisterDemoScene(SceneManager& scenes) {
  auto list = scenes.BuildList();
  if (scenes.BuildIndexOf(kDemoSceneName) < 0) {
    list.emplace_back(kDemoSceneName);
    scenes.SetBuildList(list);
  }
  scenes.RegisterBuilder(kDemoSceneName, BuildDemoScene);
}

}  // namespace hr::app
