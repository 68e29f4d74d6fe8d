/*
 * Turns small scenes into a RenderFrame and checks the data in it: camera passes, mesh batches,
 * dynamic geometry, UI and the draw statistics. A test places cameras and objects, then calls
 * Build(), which fills a new frame from the scene as it stands, so a later change shows only after
 * another Build(). The fixture keeps one FrameBuilder, and tests that build twice therefore also
 * check that nothing stale carries over from the first frame.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

class FrameBuilderTest : public test::EngineTest {
 protected:
  // Matches the size that Build() passes, so the cameras and the frame agree on the aspect.
  FrameBuilderTest() { Screen::SetSize(540, 960); }
  // The camera sits above and behind the origin, facing it, so objects placed near the origin are
  // in front of it. The position is set before LookAt, because the rotation is worked out from
  // where the object stands.
  Camera& MakeCamera(const char* name, Camera::RenderType type = Camera::RenderType::Base) {
    GameObject& go = GameObject::Create(name);
    go.SetTag("MainCamera");
    auto& cam = go.AddComponent<Camera>();
    cam.renderType = type;
    go.GetTransform().SetPosition({0, 5, -10});
    go.GetTransform().LookAt(Vector3(0));
    return cam;
  }
  RenderFrame Build() {
    RenderFrame f;
    builder.Build(f, 540, 960);
    return f;
  }
  FrameBuilder builder;
};

// A level-sized scene stays within a bounded number of draw calls: instances of one mesh and
// material kind share a draw, whatever their colour.
TEST_F(FrameBuilderTest, InstancesBatchByMeshAndShaderWhateverTheirColour) {
  MakeCamera("Cam");
  GameObject::Create("Sun").AddComponent<Light>();
  // Even and odd numbers alternate between spheres and cubes, giving 150 of each on a grid 20 wide
  // and 15 deep. Every object has a material of its own, so only batching by mesh and shader can
  // bring them down to two batches.
  for (int i = 0; i < 300; ++i) {
    auto m = MakeMaterial("M" + std::to_string(i), Color(static_cast<float>(i % 7) / 7.0f, 0.5f, 0.5f, 1));
    CreatePrimitive(i % 2 ? PrimitiveType::Cube : PrimitiveType::Sphere, "P", m)
        .GetTransform()
        .SetPosition({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
  }
  // Alpha 0.5 makes this cube transparent. It gets a third batch although its mesh is already in
  // use, and brings the instance count to 301.
  CreatePrimitive(PrimitiveType::Cube, "Glass", MakeMaterial("Glass", Color(1, 1, 1, 0.5f)));
  const RenderFrame f = Build();
  ASSERT_EQ(f.passes.size(), 1u);
  const CameraPass& p = f.passes[0];
  ASSERT_EQ(p.batches.size(), 3u);
  EXPECT_FALSE(p.batches[0].transparent);
  EXPECT_FALSE(p.batches[1].transparent);
  EXPECT_TRUE(p.batches[2].transparent) << "transparent batches come after the opaque ones";
  EXPECT_EQ(f.stats.meshInstances, 301);
  // 2 opaque batches x (shadow + colour) + 1 transparent batch; a solid-colour clear draws nothing
  EXPECT_EQ(f.stats.drawCalls, 5);
  EXPECT_LE(f.stats.drawCalls, 100);
}

TEST_F(FrameBuilderTest, InstanceCarriesTransformAndMaterialColour) {
  MakeCamera("Cam");
  auto& go = CreatePrimitive(PrimitiveType::Cube, "Box", MakeMaterial("Red", Color::red()));
  go.GetTransform().SetPosition({1, 2, 3});
  // Sets a second colour property to white. The instance must still come out red, so "_Color" does
  // not replace the colour given to MakeMaterial.
  go.GetComponent<MeshRenderer>()->Material().SetColor("_Color", Color(1, 1, 1, 1));
  const RenderFrame f = Build();
  ASSERT_EQ(f.passes[0].batches.size(), 1u);
  const MeshInstance& i = f.passes[0].batches[0].instances[0];
  // glm stores matrices by column, and column 3 holds the translation.
  EXPECT_EQ(Vector3(i.model[3]), Vector3(1, 2, 3));
  EXPECT_EQ(i.color, Color::red());
}

TEST_F(FrameBuilderTest, CullingMaskInactiveAndDestroyedObjectsAreLeftOut) {
  Camera& cam = MakeCamera("Cam");
  // Every layer bit is set except bit 5, which hides exactly the objects on layer 5.
  cam.cullingMask = ~(1 << 5);
  auto m = MakeMaterial("M", Color::white());
  CreatePrimitive(PrimitiveType::Cube, "Hidden", m).SetLayer(5);
  CreatePrimitive(PrimitiveType::Cube, "Off", m).SetActive(false);
  auto& disabled = CreatePrimitive(PrimitiveType::Cube, "Disabled", m);
  disabled.GetComponent<MeshRenderer>()->SetEnabled(false);
  auto& gone = CreatePrimitive(PrimitiveType::Cube, "Gone", m);
  CreatePrimitive(PrimitiveType::Cube, "Shown", m);
  DestroyImmediate(&gone);
  // Five cubes were made and four are ruled out, each for a different reason: layer, inactive
  // object, disabled renderer and destroyed object.
  EXPECT_EQ(Build().stats.meshInstances, 1);
}

TEST_F(FrameBuilderTest, OverlayCamerasDrawAfterTheirBaseWithoutClearingColour) {
  Camera& base = MakeCamera("Base");
  Camera& ui = MakeCamera("UI", Camera::RenderType::Overlay);
  base.CameraStack().push_back(&ui);
  Camera& late = MakeCamera("Late");
  // Base cameras are ordered by depth, 1 before 5, and the overlay follows its own base. The
  // passes are therefore Base, UI, Late, and the overlay gets no further pass of its own.
  late.depth = 5;
  base.depth = 1;
  late.clearFlags = Camera::ClearFlags::Depth;
  const RenderFrame f = Build();
  ASSERT_EQ(f.passes.size(), 3u);
  EXPECT_TRUE(f.passes[0].clearColor);
  EXPECT_FALSE(f.passes[1].clearColor);
  // The overlay clears depth but not colour, so it draws over the base image without being hidden
  // by the base scene's depth.
  EXPECT_TRUE(f.passes[1].clearDepth);
  EXPECT_FALSE(f.passes[2].clearColor) << "a depth-only camera keeps what is below";
  // A destroyed overlay in the stack is skipped.
  DestroyImmediate(&ui.GetGameObject());
  EXPECT_EQ(Build().passes.size(), 2u);
}

TEST_F(FrameBuilderTest, ViewOverrideReachesThePass) {
  Camera& cam = MakeCamera("Cam");
  Matrix4x4 shaken = glm::translate(cam.WorldToCameraMatrix(), Vector3(0.3f, 0, 0));
  cam.SetWorldToCameraMatrix(shaken);
  // Exact equality is intended: the override must reach the pass as it was set, not be rebuilt
  // from the transform.
  EXPECT_EQ(Build().passes[0].view, shaken);
}

TEST_F(FrameBuilderTest, LinesTrailsAndParticlesShareOneDynamicBuffer) {
  MakeCamera("Cam");
  auto& line = GameObject::Create("Line").AddComponent<LineRenderer>();
  const Vector3 pts[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}};
  line.SetPositions(pts);
  line.SetSharedMaterial(MakeMaterial("Arc", Color::white(), ShaderKind::Line));
  line.Material().SetVector("_PannerSpeed", Vector4(1, 0, 0, 0));
  auto& ps = GameObject::Create("Fx").AddComponent<ParticleSystem>();
  // Four particles at time 0. The test builds without stepping first, so they must exist as soon
  // as Play() returns.
  ps.bursts = {{0, 4}};
  ps.Play();
  RenderFrame f = Build();
  const CameraPass& p = f.passes[0];
  // Three points make two ribbon segments, and each segment or particle is a quad of two
  // triangles: (2 + 4) * 6 = 36 indices.
  EXPECT_EQ(p.dynamicIndices.size(), (2 + 4) * 6u) << "two ribbon segments and four particle quads";
  EXPECT_EQ(f.stats.drawCalls, 1) << "one draw for the whole dynamic buffer";
  for (const auto& v : p.dynamicVertices) {
    if (v.uv.w == 0) {
      EXPECT_EQ(v.uv.z, 1) << "a Line material stripes";
    }
  }
  // The stripe pans with time by "_PannerSpeed".
  const float u0 = p.dynamicVertices[0].uv.x;
  // The offset is speed times elapsed time: at speed 1 a shift of 0.5 means half a second, so 30
  // steps of 1/60 s.
  Step(30);
  // p refers into the frame being replaced here and must not be used afterwards. That is why u0
  // was copied out and the new values are read through f.
  f = Build();
  EXPECT_NEAR(f.passes[0].dynamicVertices[0].uv.x, u0 - 0.5f, 1e-3f);
  // The ribbon faces the camera: its two edge vertices differ across the view direction.
  const Vector3 across = f.passes[0].dynamicVertices[1].position - f.passes[0].dynamicVertices[0].position;
  // The first two vertices are the two edges of the ribbon at its first point, so their distance
  // is the start width.
  EXPECT_NEAR(glm::length(across), line.startWidth, 1e-4f);
}

TEST_F(FrameBuilderTest, UiSourcesDrawBySortingOrderAndAThrowingSourceIsSkipped) {
  RenderWorld& w = RenderWorld::Current();
  std::vector<int> order;
  // Two sources share order 10 and record 10 and 11, which shows that ties run in the order they
  // were added.
  w.AddUiSource(10, [&](UiDrawList&) { order.push_back(10); });
  const int token = w.AddUiSource(-1, [&](UiDrawList& ui) {
    order.push_back(-1);
    ui.AddRect({0, 0, 10, 10}, Color::white());
  });
  // Order 0 places the failing source between the others, so the later ones running proves that
  // its exception stays contained.
  w.AddUiSource(0, [&](UiDrawList&) -> void { throw InvalidOperationException("broken canvas"); });
  w.AddUiSource(10, [&](UiDrawList&) { order.push_back(11); });
  RenderFrame f = Build();
  EXPECT_EQ(order, (std::vector<int>{-1, 10, 11}));
  EXPECT_TRUE(log.Contains("broken canvas"));
  EXPECT_EQ(f.stats.uiQuads, 1);
  EXPECT_EQ(f.stats.drawCalls, 2) << "no camera: one clear, plus the UI";
  w.RemoveUiSource(token);
  // Each Build() calls the sources again and appends to order, so the first frame's entries have
  // to go before the second is checked.
  order.clear();
  Build();
  EXPECT_EQ(order, (std::vector<int>{10, 11}));
}

}  // namespace
}  // namespace hr
