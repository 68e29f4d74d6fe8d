// Overwriting a record from untrusted text (save files, settings): never crashes, a refused text
// changes nothing, and whatever was accepted writes out and reads back to the same text. The same
// for the member-by-member overwrite of player records, and the bytes as CBOR never crash the reader.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/reflect/JsonUtility.h"

namespace fuzz {

enum class Kind { A, B, C = 5 };

struct Leaf {
  int32_t n = 1;
  std::string s = "x";
  std::vector<float> f;
};

struct Record {
  bool b = false;
  int32_t i = 0;
  uint8_t u8 = 0;
  int64_t i64 = 0;
  float f = 0;
  double d = 0;
  std::string s;
  Kind k = Kind::A;
  hr::Vector2 v2{0};
  hr::Vector3 v3{0};
  hr::Vector4 v4{0};
  hr::Vector3Int vi{0};
  hr::Quaternion q{1, 0, 0, 0};
  hr::Color c;
  hr::Rect r;
  hr::AnimationCurve curve;
  std::vector<int32_t> list;
  std::array<float, 2> arr{};
  Leaf leaf;
  std::vector<Leaf> leaves;
  hr::Ref<hr::GameObject> object;
  hr::EventList events;
};

}  // namespace fuzz

HR_REFLECT(fuzz::Leaf) {
  HR_FIELD(n);
  HR_FIELD(s);
  HR_FIELD(f);
}
HR_REFLECT(fuzz::Record) {
  HR_FIELD(b);
  HR_FIELD(i);
  HR_FIELD(u8);
  HR_FIELD(i64);
  HR_FIELD(f);
  HR_FIELD(d);
  HR_FIELD(s);
  HR_FIELD(k);
  HR_FIELD(v2);
  HR_FIELD(v3);
  HR_FIELD(v4);
  HR_FIELD(vi);
  HR_FIELD(q);
  HR_FIELD(c);
  HR_FIELD(r);
  HR_FIELD(curve);
  HR_FIELD(list);
  HR_FIELD(arr);
  HR_FIELD(leaf);
  HR_FIELD(leaves);
  HR_FIELD(object);
  HR_FIELD(events);
}
[[maybe_unused]] static const bool kKindNames =
    hr::reflect::RegisterEnum<fuzz::Kind>("Kind", {{"A", fuzz::Kind::A}, {"B", fuzz::Kind::B}, {"C", fuzz::Kind::C}});

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz::Record r;
  const std::string before = hr::JsonUtility::ToJson(r);
  std::string error;
  const bool ok = hr::JsonUtility::FromJsonOverwrite(text, r, &error);
  const std::string after = hr::JsonUtility::ToJson(r);
  if (!ok && after != before) std::abort();  // a refused text changed the record
  if (ok) {
    fuzz::Record back;
    if (!hr::JsonUtility::FromJsonOverwrite(after, back, &error)) std::abort();  // our own text refused
    if (hr::JsonUtility::ToJson(back) != after) std::abort();                    // not an exact round trip
  }
  fuzz::Record each;
  std::vector<std::string> memberErrors;
  if (hr::JsonUtility::FromJsonOverwriteEach(text, each, memberErrors, &error)) {
    if (ok && !memberErrors.empty()) std::abort();  // a text accepted whole has no bad member
    const std::string kept = hr::JsonUtility::ToJson(each);
    fuzz::Record back;
    if (!hr::JsonUtility::FromJsonOverwrite(kept, back, &error)) std::abort();
  } else if (ok || hr::JsonUtility::ToJson(each) != before) {
    std::abort();  // malformed for one and not the other, or a refused text changed the record
  }
  hr::Json doc;
  hr::reflect::ParseCbor(text, doc, error);
  return 0;
}
