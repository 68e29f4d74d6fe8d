/*
 * Covers the steps from raw bytes to quads: DecodeUtf8 yields code points, ParseRichText splits
 * tagged text into runs of one style, FontAtlas supplies glyphs, and UiDrawList measures text and
 * emits vertices and indices. The decoding and parsing tests need no font files; those that
 * measure or draw text share one atlas, loaded on first use.
 */
#include <gtest/gtest.h>

#include "engine/render/UiDrawList.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

// The atlas is returned even when loading fails, and the next call then tries again, so a caller
// that relies on glyphs has to check IsLoaded().
const FontAtlas& Fonts() {
  static FontAtlas atlas;
  if (!atlas.IsLoaded()) atlas.Load(test::AssetsDir() / "fonts");
  return atlas;
}

struct RichCase {
  const char* text;
  std::vector<std::pair<std::u32string, float>> runs;  // text, size (base 40)
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in RichCase's namespace;
// without it a failing case would be shown as raw bytes.
void PrintTo(const RichCase& c, std::ostream* os) { *os << c.text; }

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, SplitsIntoRunsBySize) {
  TextStyle base;
  base.size = 40;
  const auto runs = ParseRichText(GetParam().text, base);
  // Fatal on a mismatch, since the loop indexes both lists with the same i.
  ASSERT_EQ(runs.size(), GetParam().runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, GetParam().runs[i].first) << i;
    EXPECT_FLOAT_EQ(runs[i].size, GetParam().runs[i].second) << i;
  }
}

// A percentage applies to the enclosing size, so nested tags multiply: 40 * 0.5 * 0.5 = 10. A
// plain number replaces the size. Closing tags with nothing open are dropped.
INSTANTIATE_TEST_SUITE_P(Tags, RichTextTest,
                         ::testing::Values(RichCase{"plain", {{U"plain", 40}}},
                                           RichCase{"x<size=50%>2</size>!", {{U"x", 40}, {U"2", 20}, {U"!", 40}}},
                                           RichCase{"<size=60>big</size>", {{U"big", 60}}},
                                           RichCase{"<size=50%><size=50%>q</size></size>", {{U"q", 10}}},
                                           // Malformed or unknown tags stay visible rather than swallowing text.
                                           RichCase{"a<size=abc>b", {{U"a<size=abc>b", 40}}},
                                           RichCase{"<sprite name=coin> 5", {{U"<sprite name=coin> 5", 40}}},
                                           RichCase{"1 < 2", {{U"1 < 2", 40}}},
                                           RichCase{"</size></b>x", {{U"x", 40}}}));

TEST(RichText, BoldColourAndLines) {
  TextStyle base;
  const auto runs = ParseRichText("<b>A</b>\n<color=#22C55E>B</color>C", base);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].font, FontStyle::Bold);
  EXPECT_FALSE(runs[0].newLine);
  // A line break is not a run of its own but a flag on the run that follows it.
  EXPECT_TRUE(runs[1].newLine);
  EXPECT_EQ(runs[1].color, *Color::FromHex("#22C55E"));
  EXPECT_EQ(runs[2].color, base.color);
  EXPECT_EQ(runs[2].font, FontStyle::Regular);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9"), U"a\u00E9");
  EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), U"\u20AC");
  EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD");
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one:
  // unsplit, it would be read as part of the escape.
  EXPECT_EQ(DecodeUtf8("\xFF"
                       "b"),
            U"\uFFFDb");
}

TEST(Utf8, NonShortestFormsAndSurrogatesAreMalformed) {
  // Each byte of a rejected sequence yields its own U+FFFD: ED A0 80 would combine to U+D800, so
  // its three bytes give three.
  const struct {
    const char* bytes;
    std::u32string expected;
  } cases[] = {
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // '/' in two bytes
      {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // '/' in three bytes
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a lone surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF0\x9F\x8F\x80", U"\U0001F3C0"},                // four bytes, in range
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.bytes;
}

TEST(FontAtlas, BuildsDistanceFieldGlyphsForBothWeights) {
  const FontAtlas& a = Fonts();
  ASSERT_TRUE(a.IsLoaded());
  EXPECT_EQ(a.Pixels().size(), static_cast<size_t>(a.Width() * a.Height()));
  for (FontStyle s : {FontStyle::Regular, FontStyle::Bold}) {
    const Glyph* g = a.Find(s, U'W');
    ASSERT_NE(g, nullptr);
    // The glyph box includes kSpread of padding on both sides; only what exceeds twice that is the
    // letter itself.
    EXPECT_GT(g->width, 2 * FontAtlas::kSpread);
    EXPECT_GT(g->advance, 0);
    // Inside the glyph the field is above the edge value, at the padding it is below.
    EXPECT_LT(a.Pixels()[static_cast<size_t>(g->y * a.Width() + g->x)], 128);
  }
  EXPECT_GT(a.Find(FontStyle::Bold, U'W')->advance, a.Find(FontStyle::Regular, U'i')->advance);
  // Outside the charset: the '?' glyph, not nothing.
  EXPECT_EQ(a.Find(FontStyle::Regular, U'\u4E2D')->codepoint, U'?');
}

TEST(FontAtlas, MissingFontIsLoggedAndLeavesTheAtlasAsItWas) {
  test::LogCapture log;
  FontAtlas a;
  EXPECT_FALSE(a.Load("/nonexistent/fonts"));
  EXPECT_TRUE(log.Contains(LogType::Error, "/nonexistent/fonts/DejaVuSans.ttf"));
  EXPECT_FALSE(a.IsLoaded());
  // The '?' fallback needs a loaded atlas; without one, Find returns null.
  EXPECT_EQ(a.Find(FontStyle::Regular, U'a'), nullptr);
}

TEST(UiDrawList, TextScalesWithSizeAndAligns) {
  const FontAtlas& a = Fonts();
  TextStyle s;
  s.size = 20;
  const Vector2 small = UiDrawList::MeasureText(a, "Hoop", s);
  s.size = 80;
  const Vector2 big = UiDrawList::MeasureText(a, "Hoop", s);
  EXPECT_NEAR(big.x, small.x * 4, small.x * 0.05f);
  const float twoLines = UiDrawList::MeasureText(a, "A\nB", s).y;
  EXPECT_GT(twoLines, big.y * 1.5f);
  EXPECT_GT(UiDrawList::MeasureText(a, "A\n\nB", s).y, twoLines * 1.3f) << "an empty line keeps its height";
  // The size tag shrinks the text it covers.
  EXPECT_LT(UiDrawList::MeasureText(a, "<size=50%>Hoop</size>", s).x, big.x * 0.55f);

  UiDrawList ui;
  s.align = TextAlign::Right;
  ui.AddText(a, {0, 0, 500, 100}, "ab c", s);
  EXPECT_EQ(ui.QuadCount(), 3) << "spaces draw nothing";
  float maxX = 0;
  for (const auto& v : ui.Vertices()) maxX = std::max(maxX, v.position.x);
  EXPECT_NEAR(maxX, 500, 12);
}

TEST(UiDrawList, RectsClampRadiusAndSkipWhatIsInvisible) {
  UiDrawList ui;
  ui.AddRect({10, 10, 100, 20}, Color::white(), 50);
  ASSERT_EQ(ui.QuadCount(), 1);
  EXPECT_FLOAT_EQ(ui.Vertices()[0].shape.z, 10) << "radius at most half the short side";
  // Zero width, a clear colour and a fill amount of 0 each leave nothing to see, so the count
  // stays at 1.
  ui.AddRect({0, 0, 0, 10}, Color::white());
  ui.AddRect({0, 0, 10, 10}, Color::clear());
  ui.AddRect({0, 0, 10, 10}, Color::white(), 0, FillMethod::Horizontal, 0);
  EXPECT_EQ(ui.QuadCount(), 1);
  ui.AddRect({0, 0, 10, 10}, Color::white(), 0, FillMethod::Radial360, 1.7f);
  EXPECT_FLOAT_EQ(ui.Vertices().back().fill.x, 1) << "fill amount clamped to 0..1";
  UiDrawList other;
  other.AddRect({0, 0, 5, 5}, Color::black());
  ui.Append(other);
  EXPECT_EQ(ui.QuadCount(), 3);
  // Append has to shift the incoming indices by the number of vertices already in ui; unshifted,
  // the last one would point back into ui's own earlier quads.
  EXPECT_EQ(ui.Indices().back(), static_cast<uint32_t>(ui.Vertices().size() - 1));
}

}  // namespace
}  // namespace hr
