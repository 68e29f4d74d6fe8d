/*
 * Loads TrueType faces and turns their font-unit metrics into pixel measurements for a requested
 * size. Get builds one shared face per weight on first use, going through Load for each candidate
 * file and taking Fallback when none loads. Measuring methods multiply raw font values by Scale,
 * and a null info_ marks a face that answers with fixed proportions instead.
 */
#include "engine/ui/FontFace.h"

#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/AssetFile.h"
#include "engine/platform/AssetRoot.h"
#include "engine/render/TrueType.h"

namespace hr {

namespace {
stbtt_fontinfo* Info(void* p) { return static_cast<stbtt_fontinfo*>(p); }

}  // namespace

// A fallback face has a null info_, which delete accepts.
FontFace::~FontFace() { delete Info(info_); }

// The constructor is private, so std::make_unique cannot reach it. The untouched member defaults
// are the fallback metrics.
std::unique_ptr<FontFace> FontFace::Fallback() { return std::unique_ptr<FontFace>(new FontFace()); }

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file) {
  std::unique_ptr<FontFace> f(new FontFace());
  f->path_ = file;
  auto info = std::make_unique<stbtt_fontinfo>();
  // stb_truetype reads glyph data through a pointer into the file bytes, so ttf_ must stay
  // unchanged for as long as info_ is used.
  switch (LoadTrueType(file, f->ttf_, *info)) {
    case TrueTypeLoad::CannotOpen:
      Log::Errorf("FontFace: cannot open font file {}", file.string());
      return nullptr;
    case TrueTypeLoad::NotTrueType:
      Log::Errorf("FontFace: {} is not a readable TrueType font", file.string());
      return nullptr;
    case TrueTypeLoad::Ok:
      break;
  }
  const TrueTypeVMetrics m = VerticalMetrics(*info);
  f->ascent_ = m.ascent;
  f->descent_ = m.descent;
  f->lineGap_ = m.lineGap;
  // Scale for a height of one pixel, so Scale(size) only has to multiply by the size.
  f->unitScale_ = stbtt_ScaleForPixelHeight(info.get(), 1.0f);
  f->info_ = info.release();
  return f;
}

const FontFace& FontFace::Get(Weight weight) {
  static std::once_flag once;
  static std::unique_ptr<FontFace> faces[2];
  // Both weights are loaded by the first call, whichever weight it asks for; concurrent callers
  // wait until both entries are filled.
  std::call_once(once, [] {
    const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
      for (const auto& dir : Assets::FontFolders()) {
        if (!AssetFile::Exists(dir / files[i])) continue;
        faces[i] = Load(dir / files[i]);
        // A file that exists but fails to load does not end the search: the next folder is tried.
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
// Descent is negative, so subtracting it adds its depth. The fallback at size 20 gives (0.76 +
// 0.24 + 0) * 20 = 20.
float FontFace::LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * Scale(size); }

bool FontFace::HasGlyph(char32_t c) const {
  // Glyph index 0 is the font's missing-glyph entry. The fallback claims every code from the space
  // (32) up.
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
  // Glyphs without an outline, such as a space, have no box and give a default Rect.
  if (!stbtt_GetCodepointBox(Info(info_), static_cast<int>(c), &x0, &y0, &x1, &y1)) return {};
  const float s = Scale(size);
  return {static_cast<float>(x0) * s, static_cast<float>(y0) * s, static_cast<float>(x1 - x0) * s,
          static_cast<float>(y1 - y0) * s};
}

}  // namespace hr
