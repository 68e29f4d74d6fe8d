// Text labels: font size, alignment, colour, wrapping and overflow, and the rich-text tags
// <size=N%> / <size=N>, <b>, <color=#RRGGBB[AA]> with their closing tags, <sprite name=X> and <br>.
// Unknown or malformed tags stay as literal text. Layout uses the font metrics only.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/Graphic.h"

namespace hr {

// One laid-out glyph (or inline sprite), in the text's local space (relative to its pivot).
struct TextGlyph {
  char32_t codepoint = 0;  // 0 for a sprite
  std::string sprite;      // the sprite's name for <sprite>
  Vector2 pen{0};          // baseline start
  Rect box;                // inked box (a sprite's square)
  float size = 0;          // pixel height the glyph is drawn at
  FontFace::Weight weight = FontFace::Weight::Regular;
  Color color;  // from the text's colour or a <color> tag (alpha not yet group-multiplied)
  int line = 0;
};

struct TextLayout {
  std::vector<TextGlyph> glyphs;
  Vector2 size{0};  // extent of the laid-out lines
  int lineCount = 0;
  bool truncated = false;  // lines or characters were dropped to fit
  float fontSize = 0;      // the size used (after auto sizing)
};

struct TextSettings {
  enum class HAlign { Left, Center, Right };
  enum class VAlign { Top, Middle, Bottom };
  enum class Overflow { Overflow, Truncate, Ellipsis };
  float fontSize = 36;
  FontFace::Weight weight = FontFace::Weight::Regular;
  Color color = Color::white();
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wordWrapping = true;
  Overflow overflow = Overflow::Overflow;
  bool richText = true;
  float lineSpacing = 0;  // extra space between lines, in fractions of the line height
};

// Lays out text in a rectangle (local space). A width or height of 0 or less means unbounded.
TextLayout LayoutText(std::string_view text, const TextSettings& settings, const Rect& rect);

class Text : public Graphic {
 public:
  enum class Alignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  float FontSize() const { return settings_.fontSize; }
  void SetFontSize(float size);
  bool Bold() const { return settings_.weight == FontFace::Weight::Bold; }
  void SetBold(bool b) { settings_.weight = b ? FontFace::Weight::Bold : FontFace::Weight::Regular; }
  Alignment GetAlignment() const;
  void SetAlignment(Alignment a);
  TextSettings::Overflow GetOverflow() const { return settings_.overflow; }
  void SetOverflow(TextSettings::Overflow o) { settings_.overflow = o; }
  bool WordWrapping() const { return settings_.wordWrapping; }
  void SetWordWrapping(bool w) { settings_.wordWrapping = w; }
  bool RichText() const { return settings_.richText; }
  void SetRichText(bool r) { settings_.richText = r; }
  float LineSpacing() const { return settings_.lineSpacing; }
  void SetLineSpacing(float s) { settings_.lineSpacing = s; }
  // Auto sizing: the largest size in [min, max] at which the text fits its rectangle.
  bool AutoSizing() const { return autoSizing_; }
  void SetAutoSizing(bool on) { autoSizing_ = on; }
  float FontSizeMin() const { return fontSizeMin_; }
  float FontSizeMax() const { return fontSizeMax_; }
  void SetFontSizeRange(float min, float max);
  // A rim around every glyph, drawn from the same distance field (so it costs nothing extra): a
  // number that must read on any backdrop. Width in the text's own units, as the font size; a
  // clear colour or a width of 0 draws none. The field reaches about a tenth of the font size.
  Color OutlineColor() const { return outlineColor_; }
  void SetOutlineColor(Color c) { outlineColor_ = c; }
  float OutlineWidth() const { return outlineWidth_; }
  void SetOutlineWidth(float w) { outlineWidth_ = w > 0 ? w : 0; }

  // The layout in the current rectangle (cached until something changes).
  const TextLayout& Layout();
  // The size of the text on one unbounded line per paragraph.
  Vector2 PreferredSize() const;
  // Visible characters once the tags are read.
  int CharacterCount() const;

 private:
  TextSettings Settings() const;

  std::string text_;
  TextSettings settings_;
  bool autoSizing_ = false;
  float fontSizeMin_ = 18, fontSizeMax_ = 72;
  Color outlineColor_{0, 0, 0, 0};
  float outlineWidth_ = 0;
  TextLayout layout_;
  // What the cached layout was made from.
  std::string layoutText_;
  TextSettings layoutSettings_;
  Rect layoutRect_{-1, -1, -1, -1};
  bool layoutAuto_ = false;
  bool hasLayout_ = false;
};

}  // namespace hr
