// Fields holding a record through std::shared_ptr (settings shared between components): null is
// written and read as `null`, anything else as the record's fields. Include it in the .cpp that
// registers such a field.
#pragma once

#include <memory>

#include "engine/reflect/Codec.h"

namespace hr::reflect {

template <class T>
struct Codec<std::shared_ptr<T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc r = Codec<T>::Desc();
      r.cpp = typeid(std::shared_ptr<T>);
      return r;
    }();
    return d;
  }

  static void Write(const std::shared_ptr<T>& v, Json& out, WriteContext& ctx) {
    if (v)
      Codec<T>::Write(*v, out, ctx);
    else
      out = nullptr;
  }

  // Reads into a fresh copy, so a record shared with others (a cached settings asset) is never
  // changed in place, and nothing changes when the text is bad.
  static bool Read(std::shared_ptr<T>& v, const Json& in, ReadContext& ctx) {
    if (in.is_null()) {
      v.reset();
      return true;
    }
    auto fresh = v ? std::make_shared<T>(*v) : std::make_shared<T>();
    if (!Codec<T>::Read(*fresh, in, ctx)) return false;
    v = std::move(fresh);
    return true;
  }

  // A copy shares the record, as copies of a component share a settings asset.
  static void Copy(std::shared_ptr<T>& dst, const std::shared_ptr<T>& src, CloneContext&) { dst = src; }
};

}  // namespace hr::reflect
