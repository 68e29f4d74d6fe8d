// Compares what a component wrote back with what its file said: numbers within float precision
// (fields are floats, the text is decimal), objects by the members the file names, and enumeration
// names against the numbers the JSON utility writes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/reflect/Json.h"

namespace hr::test {

inline ::testing::AssertionResult JsonNear(const Json& want, const Json& got, const std::string& where,
                                           const std::map<std::string, int>& enumValues) {
  if (want.is_string() && got.is_number_integer() && enumValues.contains(want.get<std::string>())) {
    if (enumValues.at(want.get<std::string>()) == got.get<int>()) return ::testing::AssertionSuccess();
  } else if (want.is_number() && got.is_number()) {
    if (std::abs(want.get<double>() - got.get<double>()) <= 1e-5) return ::testing::AssertionSuccess();
  } else if (want.is_array() && got.is_array() && want.size() == got.size()) {
    for (size_t i = 0; i < want.size(); ++i)
      if (auto r = JsonNear(want[i], got[i], where + "[" + std::to_string(i) + "]", enumValues); !r) return r;
    return ::testing::AssertionSuccess();
  } else if (want.is_object() && got.is_object()) {
    for (const auto& [k, v] : want.items()) {
      if (!got.contains(k)) return ::testing::AssertionFailure() << where << "." << k << " was not written";
      if (auto r = JsonNear(v, got[k], where + "." + k, enumValues); !r) return r;
    }
    return ::testing::AssertionSuccess();
  } else if (want == got) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << where << ": wrote " << got.dump() << ", file has " << want.dump();
}

}  // namespace hr::test
