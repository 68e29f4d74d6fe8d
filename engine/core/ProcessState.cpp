#include "engine/core/ProcessState.h"

#include "engine/core/Exceptions.h"

namespace hr {

namespace {
struct Entry {
  std::string name;
  std::function<void()> reset;
};
// Function-local, so registrations made during static initialisation find it built.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}
}  // namespace

bool OnProcessReset(std::string name, std::function<void()> reset) {
  if (reset) Entries().push_back({std::move(name), std::move(reset)});
  return true;
}

void ResetProcessState() {
  // A reset may register another (a template touched for the first time): walk by index.
  for (size_t i = 0; i < Entries().size(); ++i) {
    const Entry e = Entries()[i];
    SafeCall(e.name + " reset", e.reset);
  }
}

std::vector<std::string> ProcessStateNames() {
  std::vector<std::string> names;
  for (const Entry& e : Entries()) names.push_back(e.name);
  return names;
}

}  // namespace hr
