/*
 * Turns a string with inline tags into placed glyphs in three stages: Parse reads it into styled
 * items, BuildLines measures them and wraps them into lines, and Place drops what overflows,
 * aligns the block and emits the glyphs. LayoutText chains the stages and keeps no state of its
 * own. The Text component adds a cache: Layout compares its present inputs with those of the last
 * result and lays out again only when one differs. With auto sizing it first runs the early stages
 * at trial sizes to choose a font size. Y grows upwards throughout, so descents are negative and
 * lines are placed from the top down.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"

namespace hr {

namespace {

// The built-in inline sprites are dots; the log's three icons have colours of their own (any other
// name takes the text's colour), so errors, warnings and plain lines tell apart at a glance.
Color BuiltInSpriteColor(const std::string& name, Color text) {
  Color c = text;
  if (name == "error")
    c = Color(0.92f, 0.26f, 0.24f, 1);
  else if (name == "warning")
    c = Color(0.98f, 0.75f, 0.18f, 1);
  else if (name == "log")
    c = Color(0.55f, 0.72f, 0.95f, 1);
  // Only the hue is replaced: alpha stays the text's, so a half-faded label shows half-faded
  // icons.
  c.a = text.a;
  return c;
}

// Style is resolved into each item while parsing, so the later stages need to know nothing about
// tags or nesting.
struct Item {
  enum class Kind { Char, Sprite, Break } kind = Kind::Char;
  char32_t cp = 0;
  std::string sprite;
  float size = 0;
  FontFace::Weight weight = FontFace::Weight::Regular;
  Color color;
  // Stays 0 until BuildLines fills it in; a break keeps 0.
  float advance = 0;
};

// Only these two characters allow a wrap. A no-break space (U+00A0) counts as part of its word.
bool IsSpace(const Item& it) { return it.kind == Item::Kind::Char && (it.cp == U' ' || it.cp == U'\t'); }

std::string Trim(std::string s) {
  const auto b = s.find_first_not_of(" \t");
  const auto e = s.find_last_not_of(" \t");
  // A string of blanks only has no first character to keep, so it is answered before b and e are
  // used as positions.
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
std::string Unquote(std::string s) {
  s = Trim(std::move(s));
  // Removes one matching pair. The length test stops a lone quote from matching itself as both
  // ends; mismatched quotes stay.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  return s;
}

// The whole string must be a number: "12px" fails, which is why the size tag strips its suffix
// first. strtof also accepts "inf" and "nan", refused by the finite test. out may have been
// written even when the result is false.
bool ParseNumber(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

std::optional<Color> NamedColor(std::string s) {
  s = Unquote(std::move(s));
  if (!s.empty() && s[0] == '#') return Color::FromHex(s);
  if (s == "white") return Color::white();
  if (s == "black") return Color::black();
  if (s == "red") return Color::red();
  if (s == "green") return Color::green();
  if (s == "yellow") return Color::yellow();
  if (s == "blue") return Color(0, 0, 1, 1);
  if (s == "orange") return Color(1, 0.5f, 0, 1);
  // No colour makes Parse keep the tag as literal text.
  return std::nullopt;
}

// Reads the text into items, applying the tags. The base size scales <size=N%>.
std::vector<Item> Parse(std::string_view text, const TextSettings& st, float baseSize) {
  std::vector<Item> items;
  // Stacks for nested tags, read through back(). The closing tags leave the bottom entry in place,
  // so surplus ones cannot empty them.
  std::vector<float> sizes{baseSize};
  std::vector<Color> colors{st.color};
  // A depth, not a flag, so nested bold tags close one at a time. A bold label starts at 1, so a
  // single closing tag in it switches to the regular weight.
  int bold = st.weight == FontFace::Weight::Bold ? 1 : 0;
  auto push = [&](Item::Kind kind, char32_t cp, std::string sprite = {}) {
    Item it;
    it.kind = kind;
    it.cp = cp;
    it.sprite = std::move(sprite);
    it.size = sizes.back();
    it.weight = bold > 0 ? FontFace::Weight::Bold : FontFace::Weight::Regular;
    it.color = colors.back();
    items.push_back(std::move(it));
  };
  size_t i = 0;
  while (i < text.size()) {
    // A '<' with no '>' after it, as in "a < b", falls through and is read as an ordinary
    // character.
    if (st.richText && text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        const std::string tag = Trim(std::string(text.substr(i + 1, close - i - 1)));
        bool ok = true;
        if (tag == "b") {
          ++bold;
        } else if (tag == "/b") {
          bold = std::max(0, bold - 1);
        } else if (tag == "br") {
          push(Item::Kind::Break, 0);
        } else if (tag.rfind("size=", 0) == 0) {
          std::string v = Unquote(tag.substr(5));
          float n = 0;
          if (!v.empty() && v.back() == '%' && ParseNumber(v.substr(0, v.size() - 1), n) && n >= 0) {
            // Percentages refer to the base size, not to the enclosing tag, so they do not
            // compound: at base 36, 50% gives 18, and another 50% nested inside it gives 18 again.
            sizes.push_back(baseSize * n / 100.0f);
          } else if (v.size() > 2 && v.substr(v.size() - 2) == "px" && ParseNumber(v.substr(0, v.size() - 2), n) &&
                     n >= 0) {
            sizes.push_back(n);
          } else if (ParseNumber(v, n) && n >= 0) {
            sizes.push_back(n);
          } else {
            ok = false;
          }
        } else if (tag == "/size") {
          if (sizes.size() > 1) sizes.pop_back();
        } else if (tag.rfind("color=", 0) == 0) {
          if (auto c = NamedColor(tag.substr(6))) {
            colors.push_back(*c);
          } else {
            ok = false;
          }
        } else if (tag == "/color") {
          if (colors.size() > 1) colors.pop_back();
        } else if (tag.rfind("sprite", 0) == 0) {
          // Both "sprite name=error" and "sprite=error" are accepted, quoted or not. A word that
          // merely begins with sprite, such as "sprites", yields no name and stays literal.
          std::string rest = Trim(tag.substr(6));
          std::string name;
          if (rest.rfind("name=", 0) == 0)
            name = Unquote(rest.substr(5));
          else if (!rest.empty() && rest[0] == '=')
            name = Unquote(rest.substr(1));
          if (name.empty())
            ok = false;
          else
            push(Item::Kind::Sprite, 0, name);
        } else {
          ok = false;
        }
        // A refused tag leaves i where it was: the code below emits the '<' alone, and the rest of
        // the tag is then read as plain characters.
        if (ok) {
          i = close + 1;
          continue;
        }
      }
    }
    // One UTF-8 character.
    size_t len = 1;
    // The lead byte gives the length of the sequence; a stray continuation byte is taken alone.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0xF0)
      len = 4;
    else if (b >= 0xE0)
      len = 3;
    else if (b >= 0xC0)
      len = 2;
    // A sequence cut off by the end of the text must not carry i past it.
    len = std::min(len, text.size() - i);
    for (char32_t cp : DecodeUtf8(text.substr(i, len))) {
      // Carriage returns are dropped, so a CR LF pair makes one break.
      if (cp == U'\n')
        push(Item::Kind::Break, 0);
      else if (cp != U'\r')
        push(Item::Kind::Char, cp);
    }
    i += len;
  }
  return items;
}

// BuildLines collects the items, Measure sets x and width, and the vertical metrics come last,
// once the line's contents are final.
struct Line {
  std::vector<Item> items;
  std::vector<float> x;  // pen of each item from the line start
  float width = 0;       // without trailing spaces
  float ascent = 0, descent = 0, height = 0;
};

// Recomputes the pens from zero, so it can be called again after items are added or removed. The
// result includes trailing spaces, while width stops at the last non-space: advances 10, 10 and a
// space of 5 return 25 and set width to 20.
float Measure(Line& l) {
  float x = 0;
  l.x.resize(l.items.size());
  float w = 0;
  for (size_t k = 0; k < l.items.size(); ++k) {
    const Item& it = l.items[k];
    // A kerning pair is looked up in one face at one size, so it applies only between characters
    // that share both.
    if (k > 0 && it.kind == Item::Kind::Char && l.items[k - 1].kind == Item::Kind::Char &&
        l.items[k - 1].weight == it.weight && l.items[k - 1].size == it.size)
      x += FontFace::Get(it.weight).Kerning(l.items[k - 1].cp, it.cp, it.size);
    l.x[k] = x;
    x += it.advance;
    if (!IsSpace(it)) w = x;
  }
  l.width = w;
  return x;
}

struct Built {
  std::vector<Line> lines;
  // Read by auto sizing, which rejects a size at which a word had to be split.
  bool brokeWords = false;
};

// Greedy wrapping: each word joins the current line if it fits, otherwise it starts the next one.
// The items are taken by value because their advances are written here.
Built BuildLines(std::vector<Item> items, const TextSettings& st, float baseSize, float maxWidth) {
  for (Item& it : items) {
    if (it.kind == Item::Kind::Char)
      it.advance = FontFace::Get(it.weight).Advance(it.cp, it.size);
    else if (it.kind == Item::Kind::Sprite)
      it.advance = it.size;
  }
  Built out;
  const bool wrap = st.wordWrapping && maxWidth > 0;
  Line line;
  auto finish = [&] {
    Measure(line);
    out.lines.push_back(std::move(line));
    // The moved-from line must be reset before it collects items again.
    line = Line{};
  };
  size_t i = 0;
  while (i < items.size()) {
    if (items[i].kind == Item::Kind::Break) {
      finish();
      ++i;
      continue;
    }
    // A word: non-spaces followed by its spaces.
    size_t end = i;
    while (end < items.size() && items[end].kind != Item::Kind::Break && !IsSpace(items[end])) ++end;
    // The spaces travel with the word before them but are left out of the width test, so they may
    // hang past the edge without forcing a wrap.
    size_t endSpaces = end;
    while (endSpaces < items.size() && IsSpace(items[endSpaces])) ++endSpaces;
    if (!wrap) {
      line.items.insert(line.items.end(), items.begin() + static_cast<long>(i),
                        items.begin() + static_cast<long>(endSpaces));
      i = endSpaces;
      continue;
    }
    // Measured on a copy with the line's existing items, so kerning and earlier spaces count, and
    // the line is untouched if the word does not fit.
    Line trial = line;
    trial.items.insert(trial.items.end(), items.begin() + static_cast<long>(i), items.begin() + static_cast<long>(end));
    Measure(trial);
    // The small tolerance keeps text in a box of exactly its own width from wrapping through
    // rounding.
    if (trial.width <= maxWidth + 0.01f) {
      line.items.insert(line.items.end(), items.begin() + static_cast<long>(i),
                        items.begin() + static_cast<long>(endSpaces));
      i = endSpaces;
      continue;
    }
    if (!line.items.empty()) {
      finish();
      continue;  // the word starts the next line
    }
    // A word wider than the line on its own: break it between characters.
    out.brokeWords = true;
    size_t k = i;
    while (k < end) {
      line.items.push_back(items[k]);
      Measure(line);
      // Requiring more than one item leaves at least one on each line, so the loop advances even
      // when a single character is wider than the box. With characters of 10 and a width of 25,
      // two stay and the third is popped, then retried on a new line.
      if (line.width > maxWidth + 0.01f && line.items.size() > 1) {
        line.items.pop_back();
        finish();
        continue;
      }
      ++k;
    }
    while (k < endSpaces) line.items.push_back(items[k++]);
    i = endSpaces;
  }
  // Closes the last line even when it is empty: an empty text has one line, and a text ending in a
  // break has an empty line after it.
  finish();
  for (Line& l : out.lines) {
    float asc = 0, desc = 0, h = 0;
    // A blank line has no items to measure, so it takes its height from the base size and weight.
    if (l.items.empty()) {
      const FontFace& f = FontFace::Get(st.weight);
      asc = f.Ascent(baseSize);
      desc = f.Descent(baseSize);
      h = f.LineHeight(baseSize);
    }
    for (const Item& it : l.items) {
      const FontFace& f = FontFace::Get(it.weight);
      asc = std::max(asc, f.Ascent(it.size));
      desc = std::min(desc, f.Descent(it.size));
      h = std::max(h, f.LineHeight(it.size));
    }
    l.ascent = asc;
    l.descent = desc;
    // The spacing scales the whole line: a height of 40 with a spacing of 0.25 becomes 50.
    l.height = h * (1.0f + st.lineSpacing);
  }
  return out;
}

// Cuts a line so that it and an ellipsis fit the width.
void AddEllipsis(Line& l, float maxWidth) {
  if (l.items.empty()) return;
  // Copied from the last item so that the ellipsis keeps the size, weight and colour of the text
  // it ends.
  Item dots = l.items.back();
  dots.kind = Item::Kind::Char;
  dots.cp = U'\u2026';
  dots.sprite.clear();
  dots.advance = FontFace::Get(dots.weight).Advance(dots.cp, dots.size);
  while (!l.items.empty()) {
    Measure(l);
    // Without a width limit nothing is removed. With a width of 50, five characters of 10 and dots
    // of 10, one character goes: 40 + 10 fits.
    if (maxWidth <= 0 || l.width + dots.advance <= maxWidth + 0.01f) break;
    l.items.pop_back();
  }
  while (!l.items.empty() && IsSpace(l.items.back())) l.items.pop_back();
  // Added even when nothing else is left, so a very narrow box still shows the ellipsis.
  l.items.push_back(dots);
  Measure(l);
}

TextLayout Place(Built b, const TextSettings& st, const Rect& rect, float baseSize) {
  TextLayout out;
  out.fontSize = baseSize;
  const bool boundedH = rect.height > 0;
  const bool boundedW = rect.width > 0;
  if (st.overflow != TextSettings::Overflow::Overflow && boundedH) {
    float total = 0;
    size_t keep = 0;
    for (; keep < b.lines.size(); ++keep) {
      // Lines are kept whole or dropped: a height of 100 keeps two lines of 40, as a third would
      // reach 120. A box lower than its first line keeps none.
      if (total + b.lines[keep].height > rect.height + 0.01f) break;
      total += b.lines[keep].height;
    }
    if (keep < b.lines.size()) {
      out.truncated = true;
      b.lines.resize(keep);
      if (st.overflow == TextSettings::Overflow::Ellipsis && !b.lines.empty()) AddEllipsis(b.lines.back(), rect.width);
    }
  }
  // Without wrapping, lines can also be too wide. Only Ellipsis cuts them; Truncate acts on height
  // alone.
  if (st.overflow == TextSettings::Overflow::Ellipsis && boundedW && !st.wordWrapping) {
    for (Line& l : b.lines)
      if (l.width > rect.width + 0.01f) {
        AddEllipsis(l, rect.width);
        out.truncated = true;
      }
  }
  // Measured after the cuts, so alignment applies to what remains.
  float blockH = 0, blockW = 0;
  for (const Line& l : b.lines) {
    blockH += l.height;
    blockW = std::max(blockW, l.width);
  }
  float top = rect.yMax();
  // A block of 40 in a rectangle from 0 to 100 starts at 70 and ends at 30; a block that is too
  // tall spills equally above and below.
  if (st.vAlign == TextSettings::VAlign::Middle) top = rect.center().y + blockH * 0.5f;
  if (st.vAlign == TextSettings::VAlign::Bottom) top = rect.yMin() + blockH;
  int lineIndex = 0;
  for (const Line& l : b.lines) {
    // The height beyond ascent and descent is split evenly above and below: height 50, ascent 30
    // and descent -10 leave 5 on each side, putting the baseline 35 under the line's top.
    const float spare = (l.height - (l.ascent - l.descent)) * 0.5f;
    const float baseline = top - spare - l.ascent;
    float x0 = rect.xMin();
    if (st.hAlign == TextSettings::HAlign::Center) x0 = rect.center().x - l.width * 0.5f;
    if (st.hAlign == TextSettings::HAlign::Right) x0 = rect.xMax() - l.width;
    for (size_t k = 0; k < l.items.size(); ++k) {
      const Item& it = l.items[k];
      TextGlyph g;
      g.pen = {x0 + l.x[k], baseline};
      g.size = it.size;
      g.weight = it.weight;
      g.color = it.color;
      g.line = lineIndex;
      if (it.kind == Item::Kind::Sprite) {
        g.sprite = it.sprite;
        g.color = BuiltInSpriteColor(it.sprite, it.color);
        const float d = FontFace::Get(it.weight).Descent(it.size);
        // The sprite's square stands on the descent line rather than the baseline.
        g.box = {g.pen.x, g.pen.y + d, it.size, it.size};
      } else {
        g.codepoint = it.cp;
        const Rect box = FontFace::Get(it.weight).GlyphBox(it.cp, it.size);
        if (box.width <= 0 || box.height <= 0) continue;  // spaces draw nothing
        g.box = {g.pen.x + box.x, g.pen.y + box.y, box.width, box.height};
      }
      out.glyphs.push_back(std::move(g));
    }
    top -= l.height;
    ++lineIndex;
  }
  out.lineCount = static_cast<int>(b.lines.size());
  out.size = {blockW, blockH};
  return out;
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextSettings& st, const Rect& rect) {
  // A negative size becomes 0, and so does a NaN, because the comparison with it is false.
  const float size = std::max(0.0f, st.fontSize);
  return Place(BuildLines(Parse(text, st, size), st, size, rect.width), st, rect, size);
}

void Text::SetText(std::string text) {
  // Setting the same text every frame must not ask for a new layout pass.
  if (text == text_) return;
  text_ = std::move(text);
  Transform::LayoutChanged();  // a box fitted to its text
}

void Text::SetFontSize(float size) {
  if (!std::isfinite(size) || size < 0) {
    Log::Errorf("Text.SetFontSize on {}: {} is not a valid size; kept {}", DebugPath(), size, settings_.fontSize);
    return;
  }
  settings_.fontSize = size;
  Transform::LayoutChanged();
}

void Text::SetFontSizeRange(float min, float max) {
  // Written as negated comparisons so that a NaN is refused too.
  if (!(min > 0) || !(max >= min)) {
    Log::Errorf("Text.SetFontSizeRange on {}: [{}, {}] is not a valid range", DebugPath(), min, max);
    return;
  }
  fontSizeMin_ = min;
  fontSizeMax_ = max;
}

Text::Alignment Text::GetAlignment() const {
  const int h = static_cast<int>(settings_.hAlign), v = static_cast<int>(settings_.vAlign);
  // Alignment lists three rows of three in the order of VAlign and HAlign: Middle (1) and Right
  // (2) give 5, Right. The three enums must keep matching orders.
  return static_cast<Alignment>(v * 3 + h);
}

void Text::SetAlignment(Alignment a) {
  const int i = static_cast<int>(a);
  if (i < 0 || i > 8) {
    Log::Errorf("Text.SetAlignment on {}: {} is not an alignment", DebugPath(), i);
    return;
  }
  // The inverse of GetAlignment: 7 gives 1 (Center) and 2 (Bottom).
  settings_.hAlign = static_cast<TextSettings::HAlign>(i % 3);
  settings_.vAlign = static_cast<TextSettings::VAlign>(i / 3);
}

TextSettings Text::Settings() const {
  TextSettings s = settings_;
  // The colour lives in the Graphic base, so it is copied in here for both parsing and the cache
  // comparison.
  s.color = GetColor();
  return s;
}

// Covers every field of TextSettings. A field added there must be added here, or changing it would
// leave a stale layout in the cache.
static bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.weight == b.weight && a.color == b.color && a.hAlign == b.hAlign &&
         a.vAlign == b.vAlign && a.wordWrapping == b.wordWrapping && a.overflow == b.overflow &&
         a.richText == b.richText && a.lineSpacing == b.lineSpacing;
}

// The reference points at the cached member, whose contents are replaced by the next call that
// finds a change.
const TextLayout& Text::Layout() {
  const auto* rt = dynamic_cast<const RectTransform*>(&GetTransform());
  const Rect rect = rt ? rt->GetRect() : Rect{};
  const TextSettings st = Settings();
  if (hasLayout_ && layoutText_ == text_ && rect == layoutRect_ && layoutAuto_ == autoSizing_ &&
      SameSettings(st, layoutSettings_))
    return layout_;
  if (autoSizing_) {
    // The largest size that fits without dropping lines or splitting words.
    TextSettings probe = st;
    probe.overflow = TextSettings::Overflow::Overflow;
    auto fits = [&](float size) {
      // Parsed again for each trial because the item sizes depend on the base size.
      const Built b = BuildLines(Parse(text_, probe, size), probe, size, rect.width);
      float h = 0, w = 0;
      for (const Line& l : b.lines) {
        h += l.height;
        w = std::max(w, l.width);
      }
      return !b.brokeWords && (rect.height <= 0 || h <= rect.height + 0.01f) &&
             (rect.width <= 0 || w <= rect.width + 0.01f);
    };
    float lo = fontSizeMin_, hi = fontSizeMax_;
    if (fits(hi)) {
      lo = hi;
    } else {
      // Bisection: lo is the minimum or a size that fitted, hi one that did not. The default range
      // of 18 to 72 takes eight halvings to narrow to 0.25 or less. If nothing fits, lo stays near
      // the minimum and the overflow mode deals with the rest.
      for (int k = 0; k < 12 && hi - lo > 0.25f; ++k) {
        const float mid = (lo + hi) * 0.5f;
        (fits(mid) ? lo : hi) = mid;
      }
    }
    TextSettings chosen = st;
    chosen.fontSize = lo;
    layout_ = LayoutText(text_, chosen, rect);
  } else {
    layout_ = LayoutText(text_, st, rect);
  }
  layoutText_ = text_;
  // Stores the settings as asked for, not the chosen size: the next call compares against
  // Settings(), and the chosen size would look like a change each time.
  layoutSettings_ = st;
  layoutRect_ = rect;
  layoutAuto_ = autoSizing_;
  hasLayout_ = true;
  return layout_;
}

Vector2 Text::PreferredSize() const {
  TextSettings st = Settings();
  st.overflow = TextSettings::Overflow::Overflow;
  // An empty rectangle sets no limits, so nothing wraps. The set font size is used even with auto
  // sizing on.
  return LayoutText(text_, st, Rect{}).size;
}

int Text::CharacterCount() const {
  int n = 0;
  // Spaces and sprites count one each, breaks nothing.
  for (const Item& it : Parse(text_, Settings(), settings_.fontSize)) n += it.kind != Item::Kind::Break;
  return n;
}

}  // namespace hr
