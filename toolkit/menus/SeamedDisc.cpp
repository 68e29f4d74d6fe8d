/*
 * Paints a ball with seams, or a full-screen cover with a ball-shaped hole, and moves such shapes
 * with a spin and a single bounce. While enabled, a disc is registered as a UI source, and each
 * draw takes position, size and angle afresh from the transform. Spinner, BounceOnce or a scaling
 * transition therefore only have to change the transform. Shapes are built from plain and rounded
 * rectangles in screen pixels.
 */
#include "toolkit/menus/SeamedDisc.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace CorvaneTools::Menus {

namespace {
hr::Color Faded(hr::Color c, float alpha) { return c.WithAlpha(c.a * alpha); }

// The seams of a ball in unit-disc coordinates: a cross and two arcs bowing toward the middle.
template <class F>
void ForEachSeamPoint(float step, F&& f) {
  // The step must be above zero or the loops never end.
  for (float t = -1; t <= 1; t += step) {
    f(hr::Vector2(0, t));
    f(hr::Vector2(t, 0));
  }
  for (float y = -1; y <= 1; y += step) {
    // The arc is 0.42 from the middle at y = 0 and 0.92 at y = 1 or -1. Those ends lie outside the
    // unit disc, and DrawSeams drops them.
    const float x = 0.92f - 0.5f * (1 - y * y);
    f(hr::Vector2(x, y));
    f(hr::Vector2(-x, y));
  }
}
}  // namespace

SeamedDisc::Placement SeamedDisc::Place() const {
  Placement p;
  const hr::Transform& t = GetTransform();
  hr::Rect r{-50, -50, 100, 100};
  if (auto* rect = dynamic_cast<const hr::RectTransform*>(&t)) r = rect->GetRect();
  const hr::Vector3 c = t.TransformPoint(hr::Vector3(r.center(), 0));
  // Sending a point of the right edge through the transform yields scale and rotation together:
  // its distance from the centre is the radius, its direction the angle. Only the width counts, so
  // the shape stays round in any rectangle.
  const hr::Vector3 edge = t.TransformPoint(hr::Vector3(r.center() + hr::Vector2(r.width * 0.5f, 0), 0));
  const hr::Vector2 d(edge - c);
  p.centre = hr::Vector2(c);
  p.radius = std::sqrt(d.x * d.x + d.y * d.y);
  p.angle = p.radius > 0 ? std::atan2(d.y, d.x) * hr::Mathf::Rad2Deg : 0;
  return p;
}

void SeamedDisc::DrawSeams(hr::UiDrawList& out, const Placement& p, hr::Color color, float clipRadius) const {
  if (!seams || p.radius <= 0) return;
  const float dot = std::max(1.5f, seamWidth * p.radius);
  // Dots a quarter of their size apart merge into a line. Radius 120 with seam width 0.05 gives
  // dots of 6 pixels and a step of 0.0125, or 1.5 pixels. The lower bound limits the number of
  // dots.
  const float step = std::max(0.002f, dot * 0.25f / p.radius);
  const float a = p.angle * hr::Mathf::Deg2Rad;
  const float ca = std::cos(a), sa = std::sin(a);
  const float W = static_cast<float>(hr::Screen::Width()), H = static_cast<float>(hr::Screen::Height());
  ForEachSeamPoint(step, [&](hr::Vector2 u) {
    if (u.x * u.x + u.y * u.y > clipRadius * clipRadius) return;
    const hr::Vector2 s = p.centre + p.radius * hr::Vector2(u.x * ca - u.y * sa, u.x * sa + u.y * ca);
    if (s.x < -dot || s.y < -dot || s.x > W + dot || s.y > H + dot) return;
    out.AddRect({s.x - dot * 0.5f, s.y - dot * 0.5f, dot, dot}, color, dot * 0.5f);
  });
}

void SeamedDisc::Draw(hr::UiDrawList& out) const {
  // The disc is not a canvas image, so the fading of the groups above it has to be worked into its
  // colours here.
  const float alpha = hr::ComputeGroupState(GetGameObject()).alpha;
  if (alpha <= 0) return;
  const Placement p = Place();
  const hr::Color fill = Faded(fillColor, alpha);
  const hr::Color seam = Faded(seamColor, alpha);
  if (mode == Mode::Disc) {
    if (p.radius <= 0) return;
    const float d = 2 * p.radius;
    // A rectangle whose corner radius is half its side is a circle. The smaller fill circle on top
    // leaves a ring as outline: width 0.1 at radius 85 leaves 8.5 pixels.
    out.AddRect({p.centre.x - p.radius, p.centre.y - p.radius, d, d}, seam, p.radius);
    const float inner = p.radius * (1 - outlineWidth);
    out.AddRect({p.centre.x - inner, p.centre.y - inner, 2 * inner, 2 * inner}, fill, inner);
    DrawSeams(out, p, seam, 1.0f);
    return;
  }
  // The cover: whole rows above and below the disc, and on each pixel row inside its band the two
  // pieces left and right of the disc.
  const float W = static_cast<float>(hr::Screen::Width()), H = static_cast<float>(hr::Screen::Height());
  const float r = p.radius;
  // Clamped for a disc partly or wholly off the screen. A radius of 0 is not skipped as in Disc
  // mode, since the cover must then fill the whole screen.
  const float bandLo = std::clamp(p.centre.y - r, 0.0f, H);
  const float bandHi = std::clamp(p.centre.y + r, 0.0f, H);
  if (bandLo > 0) out.AddRect({0, 0, W, bandLo}, fill);
  if (bandHi < H) out.AddRect({0, bandHi, W, H - bandHi}, fill);
  for (float y = std::floor(bandLo); y < bandHi; y += 1.0f) {
    const float dy = y + 0.5f - p.centre.y;
    // Half the hole's width at the middle of the row. With radius 120 it is about 10.9 on the
    // outermost row and 120 at the centre; the max turns a row that just misses the disc into a
    // fully covered one.
    const float half = std::sqrt(std::max(0.0f, r * r - dy * dy));
    const float left = std::clamp(p.centre.x - half, 0.0f, W);
    const float right = std::clamp(p.centre.x + half, 0.0f, W);
    if (left > 0) out.AddRect({0, y, left, 1}, fill);
    if (right < W) out.AddRect({right, y, W - right, 1}, fill);
  }
  DrawSeams(out, p, fill, 1.0f);
}

void SeamedDisc::OnEnable() {
  hr::Ref<SeamedDisc> self(this);
  // The order is passed only here, so a changed sortingOrder takes effect at the next enable.
  token_ = hr::RenderWorld::Current().AddUiSource(sortingOrder, [self](hr::UiDrawList& out) {
    if (const SeamedDisc* d = self.Get()) d->Draw(out);
  });
}

void SeamedDisc::OnDisable() {
  if (token_) hr::RenderWorld::Current().RemoveUiSource(token_);
  token_ = 0;
}

void Spinner::Update() {
  hr::Transform& t = GetTransform();
  // Unscaled time keeps the ball turning while game time is stopped.
  t.SetLocalRotation(hr::Quat::Euler(0, 0, degreesPerSecond * hr::Time::UnscaledDeltaTime()) * t.LocalRotation());
}

void BounceOnce::OnEnable() {
  auto* rect = dynamic_cast<hr::RectTransform*>(&GetTransform());
  if (!rect) return;
  // Taken on the first enable only: after a disable in mid-air the current position would be too
  // high, and the rest point would creep upward.
  if (!started_) rest_ = rect->AnchoredPosition();
  started_ = true;
  elapsed_ = 0;
  rect->SetAnchoredPosition(rest_ + hr::Vector2(0, height));
}

void BounceOnce::Update() {
  auto* rect = dynamic_cast<hr::RectTransform*>(&GetTransform());
  // Also keeps a duration of 0 away from the division below.
  if (!rect || elapsed_ >= duration) return;
  elapsed_ = std::min(duration, elapsed_ + hr::Time::DeltaTime());
  // A fall over the first 55 % of the time, then one bounce to a third of the height and back.
  const float t = elapsed_ / duration;
  float y = 0;
  if (t < 0.55f) {
    const float u = t / 0.55f;
    // Falls ever faster, as under gravity: from 185, half the fall time leaves 138.75.
    y = height * (1 - u * u);
  } else {
    const float u = (t - 0.55f) / 0.45f;
    // A parabola that is 0 at both ends and peaks at u = 0.5, so the ball finishes at its rest
    // position.
    y = height * 0.33f * 4 * u * (1 - u);
  }
  rect->SetAnchoredPosition(rest_ + hr::Vector2(0, y));
}

}  // namespace CorvaneTools::Menus

HR_REFLECT(CorvaneTools::Menus::SeamedDisc) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(mode);
  HR_FIELD(fillColor);
  HR_FIELD(seamColor);
  HR_FIELD(seamWidth);
  HR_FIELD(outlineWidth);
  HR_FIELD(seams);
  HR_FIELD(sortingOrder);
}

HR_REFLECT(CorvaneTools::Menus::Spinner) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(degreesPerSecond);
}

HR_REFLECT(CorvaneTools::Menus::BounceOnce) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(height);
  HR_FIELD(duration);
}

// The constant exists only to run the registration during static initialisation.
[[maybe_unused]] static const bool kSeamedDiscModes = hr::reflect::RegisterEnum<CorvaneTools::Menus::SeamedDisc::Mode>(
    "SeamedDisc.Mode",
    {{"Disc", CorvaneTools::Menus::SeamedDisc::Mode::Disc}, {"Cover", CorvaneTools::Menus::SeamedDisc::Mode::Cover}});
