// The glyph atlas: signed-distance-field glyphs of the shipped DejaVu fonts, built with stb_truetype
// on the CPU. Backends upload Pixels() as a one-channel texture; the distance field keeps text crisp
// at any size (the edge sits at value 128, the field spans kSpread atlas pixels either side).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace hr {

enum class FontStyle { Regular = 0, Bold = 1 };

struct Glyph {
  char32_t codepoint = 0;
  // Atlas rectangle in texels and the quad's offset from the pen (y up), at the atlas base size.
  int x = 0, y = 0, width = 0, height = 0;
  float offsetX = 0, offsetY = 0;
  float advance = 0;
};

class FontAtlas {
 public:
  static constexpr float kBaseSize = 48;  // pixel height glyphs are rasterised at
  static constexpr int kSpread = 6;       // distance field reach, texels

  // The process-wide atlas the UI draws with.
  static FontAtlas& Shared();

  // Loads DejaVuSans.ttf and DejaVuSans-Bold.ttf from dir and rasterises printable ASCII and
  // Latin-1. A missing or malformed font is logged with its path and leaves the atlas as it was.
  bool Load(const std::filesystem::path& dir);
  // Loads from the first folder that has the fonts (Assets::FontFolders: the content's fonts/,
  // then the system DejaVu folder).
  bool LoadDefault();
  bool IsLoaded() const { return loaded_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The atlas texels (empty after FreePixels until EnsurePixels).
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // The texels, rebuilt first when they were freed (an upload to a new context).
  const std::vector<uint8_t>& EnsurePixels();
  // Frees the texels once a backend has uploaded them (low memory); the glyphs and metrics stay.
  void FreePixels();
  bool HasPixels() const { return !pixels_.empty(); }
  uint64_t Version() const { return version_; }

  // The glyph, or '?' for characters outside the atlas, or null when nothing is loaded.
  const Glyph* Find(FontStyle style, char32_t codepoint) const;
  // Metrics scaled to a pixel size.
  float Ascent(FontStyle style, float size) const;
  float Descent(FontStyle style, float size) const;  // negative, below the baseline
  float LineHeight(FontStyle style, float size) const;
  float Kerning(FontStyle style, char32_t a, char32_t b, float size) const;

 private:
  struct Face {
    std::vector<uint8_t> ttf;
    std::vector<Glyph> glyphs;                   // sorted by codepoint
    float ascent = 0, descent = 0, lineGap = 0;  // at the base size
    float scale = 1;
    std::vector<uint8_t> info;  // stbtt_fontinfo, kept opaque here
  };
  bool LoadFace(const std::filesystem::path& path, Face& face, std::string& error);
  bool Pack(std::vector<Face>& faces);

  std::vector<Face> faces_;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  uint64_t version_ = 0;
  bool loaded_ = false;
};

// Decodes UTF-8 (the renderer and the UI layout both read text through it); malformed bytes,
// overlong forms and surrogates come out as U+FFFD, one per byte that does not start a character.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace hr
