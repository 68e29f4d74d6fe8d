// Font metrics for text layout, read from the TTF with stb_truetype (no renderer involved).
// Sizes are pixel heights: at size s, ascent - descent = s, the convention the glyph atlas uses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace hr {

class FontFace {
 public:
  enum class Weight { Regular = 0, Bold = 1 };

  // The shipped DejaVu faces, loaded on first use from the first folder that has them
  // (Assets::FontFolders: the content's fonts/, then the system DejaVu folder).
  // A face that cannot be loaded is logged once and replaced by fixed fallback metrics.
  static const FontFace& Get(Weight weight);

  // Loads a TTF file; null (and an error naming the file) when it is missing or malformed.
  static std::unique_ptr<FontFace> Load(const std::filesystem::path& file);
  // Fixed metrics for when no font file could be read: every glyph advances 0.55 of the size.
  static std::unique_ptr<FontFace> Fallback();

  ~FontFace();
  bool IsFallback() const { return info_ == nullptr; }
  const std::filesystem::path& Path() const { return path_; }
  // The file's bytes, for a renderer that rasterises the same face.
  const std::vector<uint8_t>& Data() const { return ttf_; }

  float Ascent(float size) const;   // above the baseline, positive
  float Descent(float size) const;  // below the baseline, negative
  float LineHeight(float size) const;
  float Advance(char32_t c, float size) const;
  float Kerning(char32_t a, char32_t b, float size) const;
  bool HasGlyph(char32_t c) const;
  // The inked box of a glyph relative to its pen position (y up).
  Rect GlyphBox(char32_t c, float size) const;

 private:
  FontFace() = default;
  float Scale(float size) const { return size * unitScale_; }

  std::filesystem::path path_;
  std::vector<uint8_t> ttf_;
  void* info_ = nullptr;                                      // stbtt_fontinfo
  float ascent_ = 0.76f, descent_ = -0.24f, lineGap_ = 0.0f;  // font units (or fractions for the fallback)
  float unitScale_ = 1;                                       // pixel height 1 in font units
};

}  // namespace hr
