// The name a component type goes by in messages and content files ("MenuManager"). The type
// registry sets it for every type it registers, so it is written once, in the registration; a type
// nobody registered (a test's helper) reads as its C++ class name without namespaces.
#pragma once

#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace hr {

const char* TypeNameOf(const std::type_info& type);
// A second name for the same type replaces the first (the registry refuses clashes before this).
void SetTypeName(std::type_index type, std::string_view name);

}  // namespace hr
