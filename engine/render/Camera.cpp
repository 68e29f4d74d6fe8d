// Camera model: projection, view and the conversions between world, viewport and screen points.
// Depends on the transform (pose) and the Screen (pixel size); drawing lives in the backends.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace hr {

namespace {

// Enabled cameras in the order they were enabled. Shared by every engine: entries of destroyed
// cameras read as none and are skipped.
std::vector<Ref<Camera>>& Registry() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}

constexpr float kMinW = 1e-7f;

}  // namespace

Camera* Camera::Main() {
  for (const Ref<Camera>& c : Registry())
    if (Camera* cam = c.Get(); cam && cam->IsActiveAndEnabled() && cam->CompareTag("MainCamera")) return cam;
  return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  for (const Ref<Camera>& c : Registry())
    if (Camera* cam = c.Get(); cam && cam->IsActiveAndEnabled()) out.push_back(cam);
  return out;
}

void Camera::OnEnable() {
  auto& reg = Registry();
  std::erase_if(reg, [this](const Ref<Camera>& c) { return !c || c.Get() == this; });
  reg.emplace_back(this);
}

void Camera::OnDisable() {
  std::erase_if(Registry(), [this](const Ref<Camera>& c) { return !c || c.Get() == this; });
}

int Camera::PixelWidth() const {
  return std::max(0, static_cast<int>(std::lround(rect.width * static_cast<float>(Screen::Width()))));
}

int Camera::PixelHeight() const {
  return std::max(0, static_cast<int>(std::lround(rect.height * static_cast<float>(Screen::Height()))));
}

float Camera::Aspect() const {
  const int h = PixelHeight();
  return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::ProjectionMatrix() const {
  // Keep the frustum valid whatever the fields hold: a degenerate projection has no inverse.
  const float nearPlane = std::max(nearClipPlane, 1e-5f);
  const float farPlane = std::max(farClipPlane, nearPlane + 1e-4f);
  const float aspect = Aspect();
  // A shift that is not a number would leave no picture at all.
  const Vector2 shift = std::isfinite(lensShift.x) && std::isfinite(lensShift.y) ? lensShift : Vector2(0);
  if (orthographic) {
    const float h = std::max(std::abs(orthographicSize), 1e-5f);
    const float sx = 2 * h * aspect * shift.x, sy = 2 * h * shift.y;
    return glm::ortho(-h * aspect + sx, h * aspect + sx, -h + sy, h + sy, nearPlane, farPlane);
  }
  const float fov = Mathf::Clamp(fieldOfView, 1e-3f, 179.0f);
  Matrix4x4 p = glm::perspective(fov * Mathf::Deg2Rad, aspect, nearPlane, farPlane);
  // An off-centre frustum: (right + left) / (right - left) and the same for top and bottom.
  p[2][0] = 2 * shift.x;
  p[2][1] = 2 * shift.y;
  return p;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
  if (viewOverride_) return *viewOverride_;
  const Transform& t = GetTransform();
  const Matrix4x4 pose = glm::translate(Matrix4x4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::inverse(pose);
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) { viewOverride_ = m; }
void Camera::ResetWorldToCameraMatrix() { viewOverride_.reset(); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector4 view = WorldToCameraMatrix() * Vector4(world, 1.0f);
  Vector4 clip = ProjectionMatrix() * view;
  // A point on the camera plane has no projection; nudge w so the result stays finite.
  if (std::abs(clip.w) < kMinW) clip.w = clip.w < 0 ? -kMinW : kMinW;
  const Vector2 ndc = Vector2(clip) / clip.w;
  return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, -view.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  // Unproject the near and far ends of the pixel's line of sight, then walk to the asked distance.
  const Matrix4x4 invProj = glm::inverse(ProjectionMatrix());
  const Vector2 ndc{viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f};
  Vector4 n = invProj * Vector4(ndc, -1.0f, 1.0f);
  Vector4 f = invProj * Vector4(ndc, 1.0f, 1.0f);
  n /= n.w;
  f /= f.w;
  const float span = f.z - n.z;  // view z is negative in front of the camera
  const float s = std::abs(span) > 1e-12f ? (-viewport.z - n.z) / span : 0.0f;
  const Vector4 view = n + (f - n) * s;
  return Vector3(CameraToWorldMatrix() * Vector4(Vector3(view), 1.0f));
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const float x0 = rect.x * static_cast<float>(Screen::Width());
  const float y0 = rect.y * static_cast<float>(Screen::Height());
  return {x0 + viewport.x * static_cast<float>(PixelWidth()), y0 + viewport.y * static_cast<float>(PixelHeight()),
          viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const float x0 = rect.x * static_cast<float>(Screen::Width());
  const float y0 = rect.y * static_cast<float>(Screen::Height());
  const float w = static_cast<float>(std::max(1, PixelWidth()));
  const float h = static_cast<float>(std::max(1, PixelHeight()));
  return {(screen.x - x0) / w, (screen.y - y0) / h, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Camera::Ray Camera::ScreenPointToRay(Vector3 screen) const {
  const float nearPlane = std::max(nearClipPlane, 1e-5f);
  const float farPlane = std::max(farClipPlane, nearPlane + 1e-4f);
  const Vector3 a = ScreenToWorldPoint({screen.x, screen.y, nearPlane});
  const Vector3 b = ScreenToWorldPoint({screen.x, screen.y, farPlane});
  return {a, V3::Normalized(b - a)};
}

bool Camera::AddToStack(Camera& overlay) {
  if (&overlay == this) {
    Log::Errorf("Camera.AddToStack: {} cannot be stacked over itself", DebugPath());
    return false;
  }
  std::erase_if(stack_, [](const Ref<Camera>& c) { return !c; });
  if (std::any_of(stack_.begin(), stack_.end(), [&](const Ref<Camera>& c) { return c.Get() == &overlay; }))
    return false;
  stack_.emplace_back(&overlay);
  return true;
}

bool Camera::RemoveFromStack(const Camera& overlay) {
  const bool present =
      std::any_of(stack_.begin(), stack_.end(), [&](const Ref<Camera>& c) { return c.Get() == &overlay; });
  std::erase_if(stack_, [&](const Ref<Camera>& c) { return !c || c.Get() == &overlay; });
  return present;
}

}  // namespace hr
