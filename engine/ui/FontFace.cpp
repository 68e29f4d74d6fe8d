#include "engine/ui/FontFace.h"

#include <stb_truetype.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/core/Log.h"

namespace hr {

namespace {
stbtt_fontinfo* Info(void* p) { return static_cast<stbtt_fontinfo*>(p); }

std::vector<std::filesystem::path> FontDirs() {
  std::vector<std::filesystem::path> dirs;
  if (const char* d = std::getenv("HR_SOURCE_DIR")) dirs.emplace_back(std::filesystem::path(d) / "assets/fonts");
  dirs.emplace_back("assets/fonts");
#ifdef HR_UI_FONTS_DIR
  dirs.emplace_back(HR_UI_FONTS_DIR);
#endif
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  return dirs;
}
}  // namespace

FontFace::~FontFace() { delete Info(info_); }

std::unique_ptr<FontFace> FontFace::Fallback() { return std::unique_ptr<FontFace>(new FontFace()); }

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Errorf("FontFace: cannot open font file {}", file.string());
    return nullptr;
  }
  std::unique_ptr<FontFace> f(new FontFace());
  f->path_ = file;
  f->ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  auto* info = new stbtt_fontinfo();
  const int offset = f->ttf_.size() >= 12 ? stbtt_GetFontOffsetForIndex(f->ttf_.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(info, f->ttf_.data(), offset)) {
    delete info;
    Log::Errorf("FontFace: {} is not a readable TrueType font", file.string());
    return nullptr;
  }
  f->info_ = info;
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(info, &a, &d, &g);
  f->ascent_ = static_cast<float>(a);
  f->descent_ = static_cast<float>(d);
  f->lineGap_ = static_cast<float>(g);
  f->unitScale_ = stbtt_ScaleForPixelHeight(info, 1.0f);
  return f;
}

const FontFace& FontFace::Get(Weight weight) {
  static std::once_flag once;
  static std::unique_ptr<FontFace> faces[2];
  std::call_once(once, [] {
    const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
      for (const auto& dir : FontDirs()) {
        std::error_code ec;
        if (!std::filesystem::exists(dir / files[i], ec)) continue;
        faces[i] = Load(dir / files[i]);
        if (faces[i]) break;
      }
      if (!faces[i]) {
        Log::Errorf("FontFace: {} was found in no font folder; text is measured with fallback metrics", files[i]);
        faces[i] = Fallback();
      }
    }
  });
  return *faces[weight == Weight::Bold ? 1 : 0];
}

float FontFace::Ascent(float size) const { return ascent_ * Scale(size); }
float FontFace::Descent(float size) const { return descent_ * Scale(size); }
float FontFace::LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * Scale(size); }

bool FontFace::HasGlyph(char32_t c) const {
  return info_ ? stbtt_FindGlyphIndex(Info(info_), static_cast<int>(c)) != 0 : c >= 32;
}

float FontFace::Advance(char32_t c, float size) const {
  if (!info_) return 0.55f * size;
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(Info(info_), static_cast<int>(c), &adv, &lsb);
  return static_cast<float>(adv) * Scale(size);
}

float FontFace::Kerning(char32_t a, char32_t b, float size) const {
  if (!info_) return 0;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(Info(info_), static_cast<int>(a), static_cast<int>(b))) *
         Scale(size);
}

Rect FontFace::GlyphBox(char32_t c, float size) const {
  if (!info_) return {0, 0, 0.5f * size, 0.7f * size};
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!stbtt_GetCodepointBox(Info(info_), static_cast<int>(c), &x0, &y0, &x1, &y1)) return {};
  const float s = Scale(size);
  return {static_cast<float>(x0) * s, static_cast<float>(y0) * s, static_cast<float>(x1 - x0) * s,
          static_cast<float>(y1 - y0) * s};
}

std::u32string Utf8ToUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c >> 6) != 2) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

}  // namespace hr
