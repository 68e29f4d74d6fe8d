// 2-D draw items for canvases, in screen pixels with the origin at the bottom left: rectangles
// (plain, rounded, filled horizontally, vertically or radially) and text from the glyph atlas with
// the rich-text tags <size=N%>, <size=N>, <b>, <color=#RRGGBB[AA]> and their closing tags.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Font.h"

namespace hr {

struct UiVertex {
  Vector2 position;  // pixels
  Vector2 local;     // rect: pixels from the rect centre; text: atlas texel coordinates (0..1)
  Color color;
  Vector4 shape;  // rect: half width, half height, corner radius, 0; text: 0, 0, 0, 1
  Vector4 fill;   // fill amount 0..1, method (0 none, 1 horizontal, 2 vertical, 3 radial), 0, 0
};

enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };
enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// A rim drawn around a glyph from its distance field. Width as a fraction of the font size, held to
// what the field reaches; a clear colour or a width of 0 draws none.
struct GlyphOutline {
  Color color{0, 0, 0, 0};
  float width = 0;
};

struct TextStyle {
  float size = 40;
  Color color = Color::black();
  FontStyle font = FontStyle::Regular;
  TextAlign align = TextAlign::Center;
  TextVAlign verticalAlign = TextVAlign::Middle;
  bool richText = true;
};

class UiDrawList {
 public:
  void Clear();
  bool Empty() const { return indices_.empty(); }

  // A rectangle; radius rounds the corners (clamped to half the short side).
  void AddRect(const Rect& rect, Color color, float radius = 0, FillMethod fill = FillMethod::None,
               float fillAmount = 1);
  // One glyph whose pen (baseline start) is at pen, at a pixel size. Returns the advance.
  float AddGlyph(const FontAtlas& atlas, FontStyle style, char32_t codepoint, Vector2 pen, float size, Color color,
                 const GlyphOutline& outline = {});
  // Text laid out in rect (lines split at '\n'). Returns the laid-out size in pixels.
  Vector2 AddText(const FontAtlas& atlas, const Rect& rect, std::string_view text, const TextStyle& style);
  // The size text would take, without drawing it.
  static Vector2 MeasureText(const FontAtlas& atlas, std::string_view text, const TextStyle& style);

  // Appends another list (drawn after this one's items).
  void Append(const UiDrawList& other);

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  int QuadCount() const { return static_cast<int>(indices_.size() / 6); }

 private:
  void Quad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d);
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
};

// A piece of rich text after the tags are read: one run per change of size, weight or colour.
struct TextRun {
  std::u32string text;
  float size;
  FontStyle font;
  Color color;
  bool newLine = false;  // this run starts a new line
};
// Splits rich text into runs; unknown or malformed tags stay as literal text.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);

}  // namespace hr
