/*
 * Collects the members marked with Command from a set of components into one process-wide list.
 * Scan empties the list, walks each component's reflected methods and fields, and passes the
 * marked ones to Method and Field, which append to the record GetMinion finds or makes. References
 * into the list do not survive a new Scan.
 */
#include "toolkit/inspector/Vantix.h"

#include <fmt/format.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Vantix {

Vantix::Command::Command(std::string d) : description(std::move(d)) {}
// The argument type picks the step: Command(1) sets stepInt and Command(1.0f) sets stepFloat, with
// the other members left at zero or empty.
Vantix::Command::Command(int32_t step) : stepInt(step) {}
Vantix::Command::Command(int32_t min, int32_t max) : rangeInt(min, max) {}
Vantix::Command::Command(float step) : stepFloat(step) {}
Vantix::Command::Command(float min, float max) : rangeFloat(min, max) {}

std::string Vantix::MethodReference::ToString() const {
  if (!info) return "(no method)";
  std::string params;
  // The separator depends on what is already written, so the first parameter gets none:
  // "Change(int a, float b)".
  for (const auto& p : info->params) params += (params.empty() ? "" : ", ") + p.type->name + " " + p.name;
  return fmt::format("{}({})", info->name, params);
}

namespace {
std::vector<Vantix::Minion>& Records() {
  static std::vector<Vantix::Minion> records;
  return records;
}
[[maybe_unused]] const bool kReset = hr::OnProcessReset("Vantix", [] { Records().clear(); });
}  // namespace

std::vector<Vantix::Minion>& Vantix::minions() { return Records(); }

void Vantix::Scan(const std::vector<hr::Component*>& components) {
  Records().clear();
  for (hr::Component* c : components) {
    if (!c) continue;
    // Components whose type is not registered for reflection are skipped, like null entries.
    const hr::reflect::TypeInfo* type = hr::reflect::Registry::Instance().OfObject(*c);
    if (!type) continue;
    for (const hr::reflect::MethodInfo& m : type->Methods())
      if (const Command* a = m.attributes.Get<Command>()) Method(*c, m, *a);
    for (const hr::reflect::FieldInfo& f : type->Fields())
      if (const Command* a = f.attributes.Get<Command>()) Field(*c, f.name, *a);
  }
}

void Vantix::Field(hr::Component& mono, std::string name, Command attribute) {
  // Nothing checks for duplicates, so adding the same field twice outside Scan lists it twice.
  GetMinion(mono).fields.push_back({std::move(name), std::move(attribute)});
}

void Vantix::Method(hr::Component& mono, const hr::reflect::MethodInfo& info, Command attribute) {
  // Keeps the address of info, which must therefore outlive the record.
  GetMinion(mono).methods.push_back({&info, std::move(attribute)});
}

Vantix::Minion& Vantix::GetMinion(hr::Component& mono) {
  for (Minion& m : Records())
    if (m.mono.Get() == &mono) return m;
  // Appending can move the whole vector, so a reference returned earlier is good only until
  // another record is made.
  Records().push_back({hr::Ref<hr::Component>(&mono), {}, {}});
  return Records().back();
}

std::vector<hr::Component*> Vantix::LiveComponents() {
  std::vector<hr::Component*> out;
  for (hr::Component* c : hr::Engine::Current().FindObjectsOfType<hr::Behaviour>(false))
    if (!c->GetGameObject().IsBeingDestroyed()) out.push_back(c);
  return out;
}

}  // namespace CorvaneTools::Vantix
