// New globally unique identifiers in their standard hyphenated text form (random, version 4).
#pragma once

#include <string>

namespace CorvaneTools::Core {

// "3f2b8c1e-7d4a-4c9b-a1e2-0b6d5f8e9a7c": lower-case hexadecimal, 8-4-4-4-12.
std::string NewGuid();

}  // namespace CorvaneTools::Core
