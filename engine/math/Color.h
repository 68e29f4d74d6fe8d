// Linear RGBA colour with components in [0, 1], as stored in content files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hr {

// The operators do not clamp, so sums and products can leave [0, 1]; ToHex clamps only the text it
// writes.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  // "#RRGGBB" or "#RRGGBBAA"; nullopt when malformed.
  static std::optional<Color> FromHex(std::string_view hex);
  std::string ToHex() const;  // "#RRGGBBAA"
  // Clamps t to [0, 1] and blends alpha along with the other components.
  static Color Lerp(const Color& a, const Color& b, float t);
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }

  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Alpha is scaled too: white() * 0.5f is half transparent as well as darker. Use WithAlpha
  // afterwards to keep a chosen alpha.
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  // Compares floats exactly, so colours reached by different arithmetic can differ in the last
  // bit.
  bool operator==(const Color&) const = default;
};

}  // namespace hr
