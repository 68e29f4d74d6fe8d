/*
 * Builds a signed-distance-field glyph atlas for two font faces on the CPU and answers text
 * layout's questions about it. Load parses both font files into new faces, Pack rasterises and
 * places their glyphs, and the new faces then replace the old ones. The font bytes stay in memory
 * afterwards, because Kerning reads them and EnsurePixels rasterises from them again once
 * FreePixels has dropped the texels. Glyph places and metrics are kept at the base size, and the
 * metric methods scale them to the requested size.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AssetFile.h"
#include "engine/platform/AssetRoot.h"
#include "engine/render/TrueType.h"

namespace hr {

namespace {
const stbtt_fontinfo* Info(const std::vector<uint8_t>& blob) {
  return reinterpret_cast<const stbtt_fontinfo*>(blob.data());
}
stbtt_fontinfo* Info(std::vector<uint8_t>& blob) { return reinterpret_cast<stbtt_fontinfo*>(blob.data()); }

// Gives 95 + 96 + 7 = 198 code points per face. The last seven are not in ascending order, so Pack
// has to sort the glyphs before Find can search them.
std::vector<char32_t> Charset() {
  std::vector<char32_t> cps;
  for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) cps.push_back(c);
  // Bullet, ellipsis, euro, dashes, the replacement mark and the gear of the settings button.
  for (char32_t c : {U'\u2022', U'\u2026', U'\u20AC', U'\u2013', U'\u2014', U'\uFFFD', U'\u2699'}) cps.push_back(c);
  return cps;
}
}  // namespace

FontAtlas& FontAtlas::Shared() {
  static FontAtlas atlas;
  return atlas;
}

// On success info holds a pointer into ttf, not a copy, so the caller must keep that buffer alive
// and unchanged for as long as info is used.
TrueTypeLoad LoadTrueType(const std::filesystem::path& file, std::vector<uint8_t>& ttf, stbtt_fontinfo& info) {
  std::string bytes, error;
  if (!AssetFile::Read(file, bytes, error)) return TrueTypeLoad::CannotOpen;
  ttf.assign(bytes.begin(), bytes.end());
  // stb_truetype receives a pointer without a length, so a file under 12 bytes gets offset -1 here
  // and is reported as NotTrueType without being parsed.
  const int offset = ttf.size() >= 12 ? stbtt_GetFontOffsetForIndex(ttf.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) return TrueTypeLoad::NotTrueType;
  return TrueTypeLoad::Ok;
}

TrueTypeVMetrics VerticalMetrics(const stbtt_fontinfo& info) {
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  return {static_cast<float>(asc), static_cast<float>(desc), static_cast<float>(gap)};
}

bool FontAtlas::LoadFace(const std::filesystem::path& path, Face& face, std::string& error) {
  face.info.resize(sizeof(stbtt_fontinfo));
  switch (LoadTrueType(path, face.ttf, *Info(face.info))) {
    case TrueTypeLoad::CannotOpen:
      error = "cannot open " + path.string();
      return false;
    case TrueTypeLoad::NotTrueType:
      error = path.string() + " is not a TrueType font";
      return false;
    case TrueTypeLoad::Ok:
      break;
  }
  // The scale makes ascent minus descent equal kBaseSize. With 1500 and -500 font units it is 48 /
  // 2000 = 0.024, giving 36 and -12 pixels.
  face.scale = stbtt_ScaleForPixelHeight(Info(face.info), kBaseSize);
  const TrueTypeVMetrics m = VerticalMetrics(*Info(face.info));
  face.ascent = m.ascent * face.scale;
  face.descent = m.descent * face.scale;
  face.lineGap = m.lineGap * face.scale;
  return true;
}

bool FontAtlas::Pack(std::vector<Face>& faces) {
  struct Bitmap {
    unsigned char* data;
    int w, h;
  };
  const auto charset = Charset();
  std::vector<std::vector<Bitmap>> bitmaps(faces.size());
  // One texel of distance is worth 128 / 6 = 21.3 levels: 3 texels outside the edge stores 64, and
  // 6 texels outside reaches 0.
  const float pixelDistScale = 128.0f / static_cast<float>(kSpread);
  for (size_t f = 0; f < faces.size(); ++f) {
    Face& face = faces[f];
    face.glyphs.clear();
    for (char32_t cp : charset) {
      const int index = stbtt_FindGlyphIndex(Info(face.info), static_cast<int>(cp));
      if (index == 0 && cp != U' ') {
        // A missing glyph still takes a slot in both lists, since the copy loop below pairs glyph
        // i with bitmap i.
        bitmaps[f].push_back({nullptr, 0, 0});
        face.glyphs.push_back({});  // marked missing below
        face.glyphs.back().codepoint = 0;
        continue;
      }
      Glyph g;
      g.codepoint = cp;
      int adv = 0, lsb = 0;
      stbtt_GetGlyphHMetrics(Info(face.info), index, &adv, &lsb);
      g.advance = static_cast<float>(adv) * face.scale;
      int w = 0, h = 0, xoff = 0, yoff = 0;
      unsigned char* sdf =
          stbtt_GetGlyphSDF(Info(face.info), face.scale, index, kSpread, 128, pixelDistScale, &w, &h, &xoff, &yoff);
      // A glyph without an outline, such as the space, has no bitmap. Zero size keeps it out of
      // the packing while its advance stays usable.
      g.width = sdf ? w : 0;
      g.height = sdf ? h : 0;
      g.offsetX = static_cast<float>(xoff);
      g.offsetY = static_cast<float>(-yoff);  // top edge above the baseline, y up
      bitmaps[f].push_back({sdf, g.width, g.height});
      face.glyphs.push_back(g);
    }
  }
  // Shelf packing into a fixed-width atlas, growing in height.
  const int width = 1024;
  int x = 1, y = 1, shelf = 0;
  for (size_t f = 0; f < faces.size(); ++f) {
    for (size_t i = 0; i < faces[f].glyphs.size(); ++i) {
      Glyph& g = faces[f].glyphs[i];
      if (g.width == 0) continue;
      // One texel stays free after each glyph. At x = 1000 a glyph 23 wide still fits (1024),
      // while one 24 wide opens a new shelf.
      if (x + g.width + 1 > width) {
        x = 1;
        y += shelf + 1;
        shelf = 0;
      }
      g.x = x;
      g.y = y;
      x += g.width + 1;
      shelf = std::max(shelf, g.height);
    }
  }
  int height = 64;
  while (height < y + shelf + 1) height *= 2;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (size_t f = 0; f < faces.size(); ++f) {
    for (size_t i = 0; i < faces[f].glyphs.size(); ++i) {
      const Glyph& g = faces[f].glyphs[i];
      const Bitmap& b = bitmaps[f][i];
      if (b.data) {
        for (int row = 0; row < g.height; ++row)
          std::copy_n(b.data + row * b.w, g.width, pixels.begin() + static_cast<ptrdiff_t>((g.y + row) * width + g.x));
        stbtt_FreeSDF(b.data, nullptr);
      }
    }
    auto& gl = faces[f].glyphs;
    // Erasing shifts the indices, so it has to wait until the bitmaps have been copied and freed.
    gl.erase(std::remove_if(gl.begin(), gl.end(), [](const Glyph& g) { return g.codepoint == 0 && g.advance == 0; }),
             gl.end());
    std::sort(gl.begin(), gl.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
  }
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  return true;
}

// Without the loaded_ check an empty atlas would pack no faces into a blank 1024 x 64 image. A
// rebuild refills the glyph vectors, so don't hold a pointer from Find across this call.
const std::vector<uint8_t>& FontAtlas::EnsurePixels() {
  // Packing is deterministic: the same glyph places, so the version stays.
  if (pixels_.empty() && loaded_) Pack(faces_);
  return pixels_;
}

void FontAtlas::FreePixels() {
  if (pixels_.empty()) return;
  Log::Infof("FontAtlas: freed {} KB of atlas pixels", pixels_.size() / 1024);
  // The swap releases the storage, whereas clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
}

bool FontAtlas::Load(const std::filesystem::path& dir) {
  std::vector<Face> faces(2);
  const std::filesystem::path files[2] = {dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf"};
  for (int i = 0; i < 2; ++i) {
    std::string error;
    if (!LoadFace(files[i], faces[static_cast<size_t>(i)], error)) {
      Log::Errorf("FontAtlas: {}", error);
      return false;
    }
  }
  // Pack overwrites pixels_, so it runs after both faces have loaded.
  Pack(faces);
  faces_ = std::move(faces);
  // Face::info points into Face::ttf, which moved with the vector's buffer intact (vectors move
  // their storage), so the fontinfo stays valid.
  ++version_;
  loaded_ = true;
  return true;
}

// Both files must be in the same folder. The first such folder decides the result: if its fonts
// fail to load, later ones are not tried.
bool FontAtlas::LoadDefault() {
  for (const auto& d : Assets::FontFolders()) {
    if (AssetFile::Exists(d / "DejaVuSans.ttf") && AssetFile::Exists(d / "DejaVuSans-Bold.ttf")) return Load(d);
  }
  Log::Error("FontAtlas: no folder with DejaVuSans.ttf and DejaVuSans-Bold.ttf was found");
  return false;
}

const Glyph* FontAtlas::Find(FontStyle style, char32_t codepoint) const {
  const auto f = static_cast<size_t>(style);
  if (f >= faces_.size()) return nullptr;
  const auto& gl = faces_[f].glyphs;
  auto find = [&](char32_t cp) -> const Glyph* {
    auto it = std::lower_bound(gl.begin(), gl.end(), cp, [](const Glyph& g, char32_t c) { return g.codepoint < c; });
    return it != gl.end() && it->codepoint == cp ? &*it : nullptr;
  };
  // The result can be null even with fonts loaded, when the face lacks both the character and '?'.
  if (const Glyph* g = find(codepoint)) return g;
  return find(U'?');
}

float FontAtlas::Ascent(FontStyle style, float size) const {
  const auto f = static_cast<size_t>(style);
  return f < faces_.size() ? faces_[f].ascent * size / kBaseSize : size * 0.76f;
}
float FontAtlas::Descent(FontStyle style, float size) const {
  const auto f = static_cast<size_t>(style);
  return f < faces_.size() ? faces_[f].descent * size / kBaseSize : -size * 0.24f;
}
float FontAtlas::LineHeight(FontStyle style, float size) const {
  const auto f = static_cast<size_t>(style);
  // Ascent minus descent scales to size itself, so the loaded result below is size plus the scaled
  // line gap.
  if (f >= faces_.size()) return size * 1.16f;
  return (faces_[f].ascent - faces_[f].descent + faces_[f].lineGap) * size / kBaseSize;
}
float FontAtlas::Kerning(FontStyle style, char32_t a, char32_t b, float size) const {
  const auto f = static_cast<size_t>(style);
  if (f >= faces_.size()) return 0;
  const int k = stbtt_GetCodepointKernAdvance(Info(faces_[f].info), static_cast<int>(a), static_cast<int>(b));
  return static_cast<float>(k) * faces_[f].scale * size / kBaseSize;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // The lead byte's payload bits start the value and each continuation byte adds six. E2 82 AC
    // goes 0x2, 0x82, 0x20AC, the euro sign.
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c >> 6) != 2) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      // Advancing a single byte lets decoding pick up at the next valid lead: E2 82 41 gives
      // U+FFFD, U+FFFD, 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

}  // namespace hr

namespace {
// The variable exists for its initialiser, which registers the callback during static
// initialisation. Shared() creates the atlas on first use, so the order of initialisation doesn't
// matter.
[[maybe_unused]] const bool kLowMemory =
    hr::Application::OnLowMemory("the glyph atlas", [] { hr::FontAtlas::Shared().FreePixels(); });
}  // namespace
