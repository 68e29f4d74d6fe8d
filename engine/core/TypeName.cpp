#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace hr {

namespace {
struct Names {
  std::mutex mutex;
  // Every name ever handed out stays valid: a renamed type gets a new string, the old one is kept.
  std::list<std::string> storage;
  std::unordered_map<std::type_index, const char*> byType;
};
Names& TheNames() {
  static Names names;
  return names;
}

std::string ClassName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // "Game::(anonymous namespace)::Probe" -> "Probe"; a template keeps its full spelling.
  if (name.find('<') == std::string::npos)
    if (const size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}
}  // namespace

const char* TypeNameOf(const std::type_info& type) {
  Names& names = TheNames();
  std::lock_guard lock(names.mutex);
  auto [it, added] = names.byType.try_emplace(std::type_index(type), nullptr);
  if (added) it->second = names.storage.emplace_back(ClassName(type)).c_str();
  return it->second;
}

void SetTypeName(std::type_index type, std::string_view name) {
  Names& names = TheNames();
  std::lock_guard lock(names.mutex);
  const char*& slot = names.byType[type];
  if (slot && std::string_view(slot) == name) return;
  slot = names.storage.emplace_back(name).c_str();
}

}  // namespace hr
