/*
 * Tells whether a camera can see a renderer by carrying the eight corners of its local box through
 * world space into clip space. Enabled state and layer mask are checked first, so a rejected
 * renderer costs no matrix work. The plane test leans towards visible: a box that no single plane
 * excludes counts as seen, even when it lies wholly outside near a corner of the view volume.
 */
#include "engine/render/Visibility.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace hr {

namespace {

// The eight corners of the renderer's box in world space.
std::array<Vector3, 8> WorldCorners(const Renderer& renderer) {
  const Matrix4x4& toWorld = renderer.GetTransform().LocalToWorldMatrix();
  Bounds box;
  if (const auto* mesh = dynamic_cast<const MeshRenderer*>(&renderer); mesh && mesh->GetMesh())
    box = mesh->GetMesh()->GetBounds();
  std::array<Vector3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose max over min for x, y and z: i = 5 gives (max.x, min.y, max.z).
    const Vector3 local((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                        (i & 4) ? box.max.z : box.min.z);
    corners[static_cast<size_t>(i)] = Vector3(toWorld * Vector4(local, 1));
  }
  return corners;
}

}  // namespace

bool IsVisibleTo(const Renderer& renderer, const Camera& camera) {
  if (!renderer.IsActiveAndEnabled() || !camera.IsActiveAndEnabled()) return false;
  if ((camera.cullingMask & (1 << renderer.GetGameObject().Layer())) == 0) return false;
  const Matrix4x4 toClip = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  std::array<Vector4, 8> clip;
  const auto corners = WorldCorners(renderer);
  for (size_t i = 0; i < corners.size(); ++i) clip[i] = toClip * Vector4(corners[i], 1);
  // Outside when every corner is beyond the same plane: -w <= x, y, z <= w.
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      // Comparing with w, not dividing by it, keeps the test valid for corners behind the camera.
      bool allOutside = true;
      for (const Vector4& c : clip)
        if (side * c[axis] <= c.w) {
          allOutside = false;
          break;
        }
      if (allOutside) return false;
    }
  return true;
}

bool IsVisibleToAnyCamera(const Renderer& renderer) {
  for (const Camera* camera : Camera::AllCameras())
    if (IsVisibleTo(renderer, *camera)) return true;
  return false;
}

}  // namespace hr
