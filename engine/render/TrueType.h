// Reading a TrueType file for stb_truetype. The glyph atlas and the UI's text metrics both load their
// faces through here, so the pens the layout computes and the glyphs the renderer draws come from one
// reading of the same file.
#pragma once

#include <stb_truetype.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace hr {

enum class TrueTypeLoad { Ok, CannotOpen, NotTrueType };

// Reads file into ttf and initialises info over those bytes (info points into ttf's buffer, so the
// buffer must outlive it and stay where it is).
TrueTypeLoad LoadTrueType(const std::filesystem::path& file, std::vector<uint8_t>& ttf, stbtt_fontinfo& info);

// The face's ascent (positive), descent (negative) and line gap, in font units.
struct TrueTypeVMetrics {
  float ascent = 0, descent = 0, lineGap = 0;
};
TrueTypeVMetrics VerticalMetrics(const stbtt_fontinfo& info);

}  // namespace hr
