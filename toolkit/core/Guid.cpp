#include "toolkit/core/Guid.h"

#include <fmt/format.h>

#include <random>

namespace CorvaneTools::Core {

std::string NewGuid() {
  // Not the game's seeded generator: identifiers must differ between runs with the same seed.
  static std::random_device device;
  static std::mt19937_64 generator(((static_cast<uint64_t>(device()) << 32) | device()));
  uint64_t high = generator(), low = generator();
  high = (high & ~0xF000ull) | 0x4000ull;                // version 4
  low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);  // variant 10
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF, high & 0xFFFF, low >> 48,
                     low & 0xFFFFFFFFFFFFull);
}

}  // namespace CorvaneTools::Core
