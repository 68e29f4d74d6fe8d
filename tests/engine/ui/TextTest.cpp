/*
 * Covers text from the font file up to the draw item. Font faces are checked first, then
 * LayoutText as a plain function that turns a string, settings and a rect into placed glyphs, and
 * last the Text component on a canvas. Spaces produce no glyph, so indexes into the glyph list
 * count visible characters and sprites only. An empty rect is used to lay text out without a box,
 * often just to measure it. Expected positions are derived from font metrics or from such a
 * measurement instead of fixed pixel values.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestUtil.h"

namespace hr {
namespace {

// A sprite has codepoint 0 and is written as '@', so a single string comparison checks letters and
// sprites in their order.
std::u32string Codepoints(const TextLayout& l) {
  std::u32string s;
  for (const TextGlyph& g : l.glyphs) s.push_back(g.codepoint ? g.codepoint : U'@');
  return s;
}

TEST(FontFace, ShippedFontsLoadWithRealMetrics) {
  const FontFace& regular = FontFace::Get(FontFace::Weight::Regular);
  const FontFace& bold = FontFace::Get(FontFace::Weight::Bold);
  ASSERT_FALSE(regular.IsFallback());
  ASSERT_FALSE(bold.IsFallback());
  // Descent is negative, below the baseline, so subtracting it adds the two parts up to the full
  // height.
  EXPECT_NEAR(regular.Ascent(100) - regular.Descent(100), 100, 0.01f);  // size is the pixel height
  EXPECT_GT(regular.Advance(U'W', 40), regular.Advance(U'i', 40));
  EXPECT_GT(bold.Advance(U'a', 40), regular.Advance(U'a', 40));
  // The ellipsis, which the overflow mode of that name puts at the end of shortened text.
  EXPECT_TRUE(regular.HasGlyph(U'\u2026'));
}

TEST(FontFace, MissingOrMalformedFileIsAnError) {
  test::LogCapture log;
  test::TempDir dir;
  EXPECT_EQ(FontFace::Load(dir.Path() / "none.ttf"), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "cannot open font file"));
  const auto bad = dir.Path() / "bad.ttf";
  FILE* f = fopen(bad.c_str(), "wb");
  fputs("definitely not a font", f);
  // Closing flushes the text to disk; before that the loader could find an empty file.
  fclose(f);
  EXPECT_EQ(FontFace::Load(bad), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "is not a readable TrueType font"));
}

TEST(TextLayoutTest, RichTextTagsSetSizeWeightAndColour) {
  TextSettings st;
  st.fontSize = 40;
  st.color = Color::white();
  // Seven glyphs remain, the space being left out: index 3 is the half-size k, 4 the bold B, 5 the
  // red r. The x at 6 shows that the closing tag brings the old colour back.
  const TextLayout l = LayoutText("1,5<size=50%>k</size> <b>B</b><color=#FF0000>r</color>x", st, {});
  ASSERT_EQ(Codepoints(l), U"1,5kBrx");
  EXPECT_FLOAT_EQ(l.glyphs[0].size, 40);
  EXPECT_FLOAT_EQ(l.glyphs[3].size, 20);
  EXPECT_EQ(l.glyphs[4].weight, FontFace::Weight::Bold);
  EXPECT_EQ(l.glyphs[3].weight, FontFace::Weight::Regular);
  EXPECT_EQ(l.glyphs[5].color, Color(1, 0, 0, 1));
  EXPECT_EQ(l.glyphs[6].color, Color::white());
  // All on one baseline.
  for (const TextGlyph& g : l.glyphs) EXPECT_FLOAT_EQ(g.pen.y, l.glyphs[0].pen.y);
}

TEST(TextLayoutTest, MalformedTagsStayLiteralAndSpriteTagsBecomeSprites) {
  struct Case {
    const char* text;
    std::u32string glyphs;
  };
  // A tag counts only when its name and value can both be read; otherwise its characters appear as
  // typed, so the user's text is not lost.
  const Case cases[] = {
      {"a<size=abc>b", U"a<size=abc>b"}, {"a<color=#GG0000>b", U"a<color=#GG0000>b"},
      {"a<unknown>b", U"a<unknown>b"},   {"a<b", U"a<b"},
      {"x</size></b></color>y", U"xy"},  // stray closers are dropped
      {"<sprite name=coin>12", U"@12"},  {"<sprite name=\"coin\">", U"@"},
      {"<sprite>", U"<sprite>"},
  };
  TextSettings st;
  for (const Case& c : cases) {
    const TextLayout l = LayoutText(c.text, st, {});
    EXPECT_EQ(Codepoints(l), c.glyphs) << c.text;
  }
  const TextLayout l = LayoutText("<sprite name=coin>", st, {});
  EXPECT_EQ(l.glyphs[0].sprite, "coin");
  EXPECT_FLOAT_EQ(l.glyphs[0].box.height, st.fontSize);
  // The log icons keep their colours under any text colour; other sprites take the text's.
  const TextLayout icons =
      LayoutText("<color=#000000><sprite name=error><sprite name=warning><sprite name=coin>", st, {});
  ASSERT_EQ(icons.glyphs.size(), 3u);
  // The text colour is black, so a strong red can only be the icon's own.
  EXPECT_GT(icons.glyphs[0].color.r, 0.8f);
  EXPECT_NE(icons.glyphs[0].color, icons.glyphs[1].color);
  EXPECT_EQ(icons.glyphs[2].color, Color(0, 0, 0, 1));
}

TEST(TextLayoutTest, WrapsAtWordsAndBreaksLongWords) {
  TextSettings st;
  st.fontSize = 40;
  st.hAlign = TextSettings::HAlign::Left;
  st.vAlign = TextSettings::VAlign::Top;
  const float w = LayoutText("hello", st, {}).size.x;
  // One and a half words wide: a word fits, two do not. The top edge is at y = 0 and lines go down
  // from there.
  const Rect box{0, -1000, w * 1.5f, 1000};
  const TextLayout two = LayoutText("hello hello", st, box);
  EXPECT_EQ(two.lineCount, 2);
  EXPECT_FLOAT_EQ(two.glyphs[5].pen.x, two.glyphs[0].pen.x);  // second word starts the line
  EXPECT_LT(two.glyphs[5].pen.y, two.glyphs[0].pen.y);
  // Without a space the word is cut between letters. Each line then falls a little short of the
  // box, and the rest needs a third line.
  const TextLayout broken = LayoutText("hellohellohello", st, box);
  EXPECT_EQ(broken.lineCount, 3);
  for (const TextGlyph& g : broken.glyphs) EXPECT_LE(g.box.xMax(), box.xMax() + 1.0f);
  st.wordWrapping = false;
  EXPECT_EQ(LayoutText("hello hello", st, box).lineCount, 1);
  // Wrapping is still off here, yet a newline and a br tag both start a new line.
  EXPECT_EQ(LayoutText("a\nb<br>c", st, box).lineCount, 3);
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheRect) {
  struct Case {
    TextSettings::HAlign h;
    TextSettings::VAlign v;
    float expectLeft;  // fraction of the spare width left of the text
    float expectTop;   // fraction of the spare height above the text
  };
  const Case cases[] = {
      {TextSettings::HAlign::Left, TextSettings::VAlign::Top, 0, 0},
      {TextSettings::HAlign::Center, TextSettings::VAlign::Middle, 0.5f, 0.5f},
      {TextSettings::HAlign::Right, TextSettings::VAlign::Bottom, 1, 1},
  };
  TextSettings st;
  st.fontSize = 40;
  const Rect rect{-200, -100, 400, 200};
  // Laid out without a box this gives the text's own size; what the rect has beyond it is the
  // spare room that alignment shares out.
  const TextLayout measure = LayoutText("Hi", st, {});
  for (const Case& c : cases) {
    st.hAlign = c.h;
    st.vAlign = c.v;
    const TextLayout l = LayoutText("Hi", st, rect);
    const float left = l.glyphs[0].pen.x - rect.xMin();
    EXPECT_NEAR(left, (rect.width - measure.size.x) * c.expectLeft, 0.5f);
    const FontFace& f = FontFace::Get(FontFace::Weight::Regular);
    // Goes back from the baseline to the top of the line. Ascent and descent fill 40, and what the
    // line height has beyond that is split evenly above and below.
    const float lineTop = l.glyphs[0].pen.y + f.Ascent(40) + (f.LineHeight(40) - 40) * 0.5f;
    EXPECT_NEAR(rect.yMax() - lineTop, (rect.height - measure.size.y) * c.expectTop, 0.5f);
  }
}

TEST(TextLayoutTest, OverflowModesDropLinesThatDoNotFit) {
  TextSettings st;
  st.fontSize = 40;
  const float lineH = FontFace::Get(FontFace::Weight::Regular).LineHeight(40);
  // Room for two and a half lines, so the third is cut by the edge and must go as a whole.
  const Rect rect{0, 0, 1000, lineH * 2.5f};
  const char* text = "one\ntwo\nthree\nfour";
  st.overflow = TextSettings::Overflow::Overflow;
  EXPECT_EQ(LayoutText(text, st, rect).lineCount, 4);
  st.overflow = TextSettings::Overflow::Truncate;
  TextLayout t = LayoutText(text, st, rect);
  EXPECT_EQ(t.lineCount, 2);
  EXPECT_TRUE(t.truncated);
  st.overflow = TextSettings::Overflow::Ellipsis;
  t = LayoutText(text, st, rect);
  EXPECT_EQ(t.lineCount, 2);
  EXPECT_EQ(t.glyphs.back().codepoint, U'\u2026');
  // Now the width is the limit: the single line is shortened until the ellipsis itself fits into
  // 150, with 1 px of tolerance.
  st.wordWrapping = false;
  t = LayoutText("a rather long line of text", st, {0, 0, 150, 100});
  EXPECT_EQ(t.glyphs.back().codepoint, U'\u2026');
  EXPECT_LE(t.glyphs.back().box.xMax(), 151.0f);
}

// These tests need a running engine and a canvas, unlike the direct calls to LayoutText above.
class TextComponentTest : public test::UiTest {};

TEST_F(TextComponentTest, AutoSizingPicksTheLargestSizeThatFitsAndDrawItemsCarryGlyphs) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& rt = MakeRect(canvas.GetTransform(), "Label", {0, 0}, {300, 60});
  Text& text = rt.GetGameObject().AddComponent<Text>();
  text.SetText("SCORE : 37 pts");
  text.SetAutoSizing(true);
  // The upper limit is far too big for a box 60 high, so the size found must come from the fit and
  // not from the range.
  text.SetFontSizeRange(10, 200);
  const TextLayout& l = text.Layout();
  EXPECT_GT(l.fontSize, 10);
  EXPECT_LT(l.fontSize, 60);
  EXPECT_LE(l.size.x, 300.5f);
  // Characters include the three spaces, 14 in all, while the draw item below has 11 glyphs.
  EXPECT_EQ(text.CharacterCount(), 14);
  // Set after the layout was already asked for; the glyphs drawn must still carry the new alpha.
  text.SetColor(Color(1, 1, 1, 0.5f));
  const auto lists = UISystem::Of(*engine).BuildDrawLists();
  ASSERT_EQ(lists[0].items.size(), 1u);
  EXPECT_EQ(lists[0].items[0].kind, UIDrawItem::Kind::Text);
  EXPECT_EQ(lists[0].items[0].glyphs.size(), 11u);  // the three spaces draw nothing
  EXPECT_FLOAT_EQ(lists[0].items[0].glyphs[0].color.a, 0.5f);
}

}  // namespace
}  // namespace hr
