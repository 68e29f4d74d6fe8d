// Reading a recorded session from untrusted bytes: never crashes, a refused file leaves the session
// as it was and says why, and an accepted one writes out and reads back to the same file. The start
// files' bytes, whatever they are, survive writing and reading.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/bot/Session.h"

namespace {
constexpr const char* kBuild = "0.1.0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using hr::bot::SessionFile;
  SessionFile session;
  session.seed = 77;
  std::string error;
  if (!hr::bot::FromJson(bytes, kBuild, session, error)) {
    if (error.empty() || session.seed != 77 || !session.touches.empty()) std::abort();
  } else {
    const std::string once = hr::bot::ToJson(session);
    SessionFile again;
    if (!hr::bot::FromJson(once, kBuild, again, error)) std::abort();
    if (again.startFiles != session.startFiles || again.touches.size() != session.touches.size()) std::abort();
    if (hr::bot::ToJson(again) != once) std::abort();
  }

  // The input as a start file: any bytes come back exactly.
  SessionFile carrier;
  carrier.build = kBuild;
  carrier.startFiles["UserSave.save"] = std::string(bytes);
  SessionFile back;
  if (!hr::bot::FromJson(hr::bot::ToJson(carrier), kBuild, back, error)) std::abort();
  if (back.startFiles != carrier.startFiles) std::abort();
  // And as base64 text: what decodes encodes back to the same text.
  if (const auto decoded = hr::bot::Base64Decode(bytes))
    if (hr::bot::Base64Encode(*decoded) != bytes) std::abort();
  return 0;
}
