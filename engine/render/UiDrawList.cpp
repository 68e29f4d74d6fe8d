/*
 * Turns rectangles and styled text into one vertex and index list of quads, with y pointing up.
 * Text goes through three steps: ParseRichText cuts the string into runs of one style, LayoutLines
 * groups the runs into lines and measures them, and AddText walks those lines with a pen and emits
 * a quad per visible glyph. MeasureText stops after the second step, so it gives the same extent
 * that AddText returns. Rectangles and glyphs share a vertex format and are told apart by shape.w.
 */
#include "engine/render/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <optional>
#include <string>

#include "engine/platform/Charconv.h"

namespace hr {

void UiDrawList::Clear() {
  vertices_.clear();
  indices_.clear();
}

// Corners go around the outline in order; the quad is split along a-c into triangles a-b-c and
// a-c-d.
void UiDrawList::Quad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), {a, b, c, d});
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiDrawList::AddRect(const Rect& r, Color color, float radius, FillMethod fill, float fillAmount) {
  if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
  fillAmount = Mathf::Clamp01(fillAmount);
  // With FillMethod::None the amount is ignored, so a plain rectangle is drawn even at 0.
  if (fill != FillMethod::None && fillAmount <= 0) return;
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // Half the shorter side is the largest radius that fits: a 100x40 rectangle is capped at 20.
  radius = Mathf::Clamp(radius, 0.0f, std::min(hw, hh));
  const Vector4 shape(hw, hh, radius, 0);
  const Vector4 fillv(fillAmount, static_cast<float>(fill), 0, 0);
  // One pixel of margin so the shader can smooth the edge.
  const float m = 1;
  // The second member is the offset from the centre in pixels, margin included. For a 100x40
  // rectangle it runs -51..51 and -21..21, while shape keeps the true half size 50, 20.
  auto v = [&](float sx, float sy) {
    return UiVertex{
        {r.x + hw + sx * (hw + m), r.y + hh + sy * (hh + m)}, {sx * (hw + m), sy * (hh + m)}, color, shape, fillv};
  };
  Quad(v(-1, -1), v(1, -1), v(1, 1), v(-1, 1));
}

// Returns the advance for the caller to move its pen by, even when nothing is drawn, as for a
// space. A character the atlas lacks advances by 0.
float UiDrawList::AddGlyph(const FontAtlas& atlas, FontStyle style, char32_t cp, Vector2 pen, float size, Color color,
                          const GlyphOutline& outline) {
  const Glyph* g = atlas.Find(style, cp);
  if (!g) return 0;
  const float s = size / FontAtlas::kBaseSize;
  // The rim in field units: the field falls 128 / kSpread levels a texel of the base size, and
  // stops a texel short of its reach so the rim keeps a soft outer edge.
  float rim = 0;
  if (outline.color.a > 0 && outline.width > 0 && std::isfinite(outline.width)) {
    // The width is a fraction of the font size, so multiplying by kBaseSize gives texels. The
    // division by 255 turns field levels into the 0..1 range.
    const float texels = std::min(outline.width * FontAtlas::kBaseSize, static_cast<float>(FontAtlas::kSpread - 1));
    rim = texels * (128.0f / static_cast<float>(FontAtlas::kSpread)) / 255.0f;
  }
  if (g->width > 0 && g->height > 0 && (color.a > 0 || rim > 0) && atlas.Width() > 0) {
    // The pen sits on the baseline and offsetY leads to the glyph's top edge, so y0 is the bottom.
    // The atlas counts rows downwards, which is why y1 pairs with vt and y0 with vb.
    const float x0 = pen.x + g->offsetX * s, y1 = pen.y + g->offsetY * s;
    const float x1 = x0 + static_cast<float>(g->width) * s, y0 = y1 - static_cast<float>(g->height) * s;
    const float W = static_cast<float>(atlas.Width()), H = static_cast<float>(atlas.Height());
    const float u0 = static_cast<float>(g->x) / W, u1 = static_cast<float>(g->x + g->width) / W;
    const float vt = static_cast<float>(g->y) / H, vb = static_cast<float>(g->y + g->height) / H;
    // Text vertices carry the rim in shape.x and its colour in fill (rectangles use both otherwise).
    const Vector4 shape(rim, 0, 0, 1);
    const Vector4 fill = rim > 0 ? Vector4(outline.color.r, outline.color.g, outline.color.b, outline.color.a)
                                 : Vector4(1, 0, 0, 0);
    Quad({{x0, y0}, {u0, vb}, color, shape, fill}, {{x1, y0}, {u1, vb}, color, shape, fill},
         {{x1, y1}, {u1, vt}, color, shape, fill}, {{x0, y1}, {u0, vt}, color, shape, fill});
  }
  return g->advance * s;
}

// Each run carries its own size, font and colour, and newLine says that it starts a new line.
// "a\n\nb" gives three runs: "a", an empty one and "b", the last two with newLine set.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
  std::vector<TextRun> runs;
  // Stacks of open tags with the base style at the bottom. Closing tags never pop that entry, so
  // back() is valid even with surplus closing tags.
  std::vector<float> sizes{base.size};
  std::vector<Color> colors{base.color};
  // A depth rather than a flag: in "<b><b>x</b>y" the y is still bold. A bold base counts as one
  // level, so a lone "</b>" turns it regular.
  int bold = base.font == FontStyle::Bold ? 1 : 0;
  bool newLine = false;
  std::string pending;
  // A pending line break travels with the next run; only a trailing one makes an empty run.
  auto flush = [&](bool last = false) {
    if (pending.empty() && !(last && newLine)) return;
    runs.push_back(
        {DecodeUtf8(pending), sizes.back(), bold > 0 ? FontStyle::Bold : FontStyle::Regular, colors.back(), newLine});
    pending.clear();
    newLine = false;
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      if (newLine) flush(true);  // consecutive breaks keep their empty line
      flush();
      newLine = true;
      ++i;
      continue;
    }
    if (c == '<' && base.richText) {
      const size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        float newSize = 0;
        std::optional<Color> newColor;
        if (tag == "b") {
          // Text gathered so far must be flushed before any style change, or it would take on the
          // new style.
          flush();
          ++bold;
        } else if (tag == "/b") {
          flush();
          if (bold > 0) --bold;
        } else if (tag == "/size") {
          flush();
          if (sizes.size() > 1) sizes.pop_back();
        } else if (tag == "/color") {
          flush();
          if (colors.size() > 1) colors.pop_back();
        } else if (tag.starts_with("size=")) {
          std::string_view v = tag.substr(5);
          const bool percent = !v.empty() && v.back() == '%';
          if (percent) v.remove_suffix(1);
          float n = 0;
          auto [p, ec] = FromChars(v.data(), v.data() + v.size(), n);
          // The whole value has to parse, so "12px" is refused.
          known = ec == std::errc() && p == v.data() + v.size() && n > 0;
          // Percentages build on the enclosing size: at 20, "50%" gives 10, and another "50%"
          // inside it gives 5.
          if (known) newSize = percent ? sizes.back() * n / 100.0f : n;
        } else if (tag.starts_with("color=")) {
          std::string_view v = tag.substr(6);
          if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
          newColor = Color::FromHex(v);
          known = newColor.has_value();
        } else {
          // An unknown or malformed tag is not skipped: its '<' falls through to the plain text
          // below and the rest follows character by character.
          known = false;
        }
        if (known) {
          if (newSize > 0) {
            flush();
            sizes.push_back(newSize);
          }
          if (newColor) {
            flush();
            colors.push_back(*newColor);
          }
          i = close + 1;
          continue;
        }
      }
    }
    pending.push_back(c);
    ++i;
  }
  flush(true);
  return runs;
}

namespace {
// Points into the run vector, which must outlive the lines and not be resized meanwhile.
struct Line {
  std::vector<const TextRun*> runs;
  float width = 0, ascent = 0, descent = 0, height = 0;
};

std::vector<Line> LayoutLines(const FontAtlas& atlas, const std::vector<TextRun>& runs, const TextStyle& style) {
  std::vector<Line> lines(1);
  for (const TextRun& r : runs) {
    if (r.newLine) lines.emplace_back();
    Line& l = lines.back();
    l.runs.push_back(&r);
    // Kerning starts afresh with each run. AddText steps its pen by the same rules, and both must
    // change together or centred and right-aligned text drifts.
    char32_t prev = 0;
    for (char32_t cp : r.text) {
      if (prev) l.width += atlas.Kerning(r.font, prev, cp, r.size);
      if (const Glyph* g = atlas.Find(r.font, cp)) l.width += g->advance * r.size / FontAtlas::kBaseSize;
      prev = cp;
    }
  }
  for (Line& l : lines) {
    // Happens when the text is empty or begins with a break; the base style then gives the line
    // its height.
    if (l.runs.empty()) {
      l.ascent = atlas.Ascent(style.font, style.size);
      l.descent = atlas.Descent(style.font, style.size);
      l.height = atlas.LineHeight(style.font, style.size);
    }
    for (const TextRun* r : l.runs) {
      l.ascent = std::max(l.ascent, atlas.Ascent(r->font, r->size));
      // Descents are negative, so the smallest reaches lowest.
      l.descent = std::min(l.descent, atlas.Descent(r->font, r->size));
      l.height = std::max(l.height, atlas.LineHeight(r->font, r->size));
    }
  }
  return lines;
}

// Two lines of height 24, ascent 18 and descent -5 measure 24 + 23 = 47.
Vector2 Extent(const std::vector<Line>& lines) {
  Vector2 size(0);
  for (size_t i = 0; i < lines.size(); ++i) {
    size.x = std::max(size.x, lines[i].width);
    // The last line counts only down to its descent, so a single line is ascent + descent tall.
    size.y += i + 1 < lines.size() ? lines[i].height : lines[i].ascent - lines[i].descent;
  }
  return size;
}
}  // namespace

Vector2 UiDrawList::MeasureText(const FontAtlas& atlas, std::string_view text, const TextStyle& style) {
  const auto runs = ParseRichText(text, style);
  return Extent(LayoutLines(atlas, runs, style));
}

// The rectangle only positions the text: lines are not wrapped or clipped to it, so long text runs
// over its edges.
Vector2 UiDrawList::AddText(const FontAtlas& atlas, const Rect& rect, std::string_view text, const TextStyle& style) {
  const auto runs = ParseRichText(text, style);
  const auto lines = LayoutLines(atlas, runs, style);
  const Vector2 extent = Extent(lines);
  // Starts as top alignment. Middle centres the block: a 40 tall text in a rectangle from 0 to 100
  // gets top 70 and ends at 30.
  float top = rect.yMax();
  if (style.verticalAlign == TextVAlign::Middle)
    top = rect.y + (rect.height + extent.y) * 0.5f;
  else if (style.verticalAlign == TextVAlign::Bottom)
    top = rect.y + extent.y;
  float y = top;
  for (const Line& l : lines) {
    // Runs of different sizes share one baseline, set by the line's tallest ascent.
    const float baseline = y - l.ascent;
    float x = rect.x;
    if (style.align == TextAlign::Center)
      x = rect.x + (rect.width - l.width) * 0.5f;
    else if (style.align == TextAlign::Right)
      x = rect.xMax() - l.width;
    for (const TextRun* r : l.runs) {
      char32_t prev = 0;
      for (char32_t cp : r->text) {
        if (prev) x += atlas.Kerning(r->font, prev, cp, r->size);
        x += AddGlyph(atlas, r->font, cp, {x, baseline}, r->size, r->color);
        prev = cp;
      }
    }
    y -= l.height;
  }
  return extent;
}

void UiDrawList::Append(const UiDrawList& other) {
  // Indices in other count from its own first vertex, so they are shifted by the vertices already
  // here.
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
  for (uint32_t i : other.indices_) indices_.push_back(base + i);
}

}  // namespace hr
