// The full, dot-separated name of a C++ type ("CorvaneTools.Core.Helpers.Device"), used to name the
// objects that singletons create for themselves.
#pragma once

#include <string>
#include <typeinfo>

namespace CorvaneTools::Core {

std::string DemangledDotName(const std::type_info& type);

template <class T>
const std::string& FullTypeName() {
  static const std::string name = DemangledDotName(typeid(T));
  return name;
}

}  // namespace CorvaneTools::Core
