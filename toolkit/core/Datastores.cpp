/*
 * Backs the item stores: finds and replaces state text in a store's save, queues work until an
 * item is initialized, and prepares the guids and the save. A saveable store settles its items'
 * guids, checks them for duplicates, opens the save and hands it out before initializing any item.
 * That order matters because each item looks up its state by guid in the save it was given.
 */
#include "toolkit/core/Datastores.h"

#include <fmt/format.h>

#include <map>

#include "engine/assets/AssetStore.h"
#include "engine/platform/AtomicFile.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Core::DesignPatterns::Datastores {

std::string StoreSave::GetData(const std::string& guid) const {
  for (const Data& d : datas)
    if (d.guid == guid) return d.value;
  // An entry holding an empty value looks the same as no entry, and ElementSaveable starts from
  // defaults in both cases.
  return "";
}

void StoreSave::SetData(const std::string& guid, const std::string& data) {
  for (Data& d : datas)
    if (d.guid == guid) {
      d.value = data;
      return;
    }
  datas.push_back({guid, data});
}

void StoreSave::KeepFileAside(const std::string& why) {
  if (keptAside_ || !saveFileConfig) return;
  // Set before the copy is tried, so several unreadable items in one load lead to a single
  // attempt, even if it fails.
  keptAside_ = true;
  const std::string path = saveFileConfig->GetFilePath();
  std::string error;
  if (hr::KeepAside(path, error))
    hr::Log::Warningf("[Save] {} did not read; the file is kept as {}", why, hr::BadCopyPath(path, 0).string());
  else
    hr::Log::Errorf("[Save] could not keep a copy of {} aside: {}", path, error);
}

// guid is declared before generatedGuid_, so it is already built when copied here.
Element::Element() : guid(NewGuid()), generatedGuid_(guid) {}

// ElementSaveable calls this last, after restoring the item's state, so queued callbacks see the
// restored values.
void Element::Initialize() {
  initialized = true;
  // Taken out first: a callback queued while these run (the element is initialized by then) runs
  // at once instead of being dropped with the queue.
  std::vector<std::function<void()>> queued;
  queued.swap(OnInitialize);
  for (auto& callback : queued)
    if (callback) callback();
}

void Element::AfterInitialization(std::function<void()> callback) {
  if (!callback) return;
  if (initialized)
    callback();
  else
    OnInitialize.push_back(std::move(callback));
}

void ElementSaveableBase::EnsureStableGuid() {
  if (!HasGeneratedGuid() || AssetPath().empty()) return;
  hr::Log::Warningf(
      "[Save] the item '{}' has no \"guid\" in its file: its state is kept under \"{}\"; write a guid into the file "
      "so it survives a rename",
      AssetPath(), AssetPath());
  // The guid now differs from the generated one, so calling this again does nothing.
  guid = AssetPath();
}

std::unique_ptr<StoreSave> StoreSaveableBase::OpenSave(const std::string& owner) const {
  std::string clean, error;
  // A name that cleaning would alter is refused, not saved under the altered name; in that case
  // CleanName may leave no error text, so one is made.
  if (!hr::AssetStore::CleanName(saveName, clean, error) || clean != saveName) {
    if (error.empty()) error = "'" + saveName + "' is not in its plain form ('" + clean + "')";
    hr::Log::Errorf(
        "[Save] Error, the store {} has the save name {}: {}; its items start from their defaults and "
        "are not saved",
        owner.empty() ? "(unnamed)" : owner, saveName.empty() ? "\"\"" : saveName, error);
    return nullptr;
  }
  std::unique_ptr<StoreSave> save = StoreSave::Create(saveName);
  save->Load();
  return save;
}

void StoreSaveableBase::CheckGuids(const std::vector<ElementSaveableBase*>& items, const std::string& owner) {
  std::map<std::string, const ElementSaveableBase*> seen;
  for (const ElementSaveableBase* item : items) {
    // emplace keeps the first holder of a guid, so three items sharing one give two warnings, both
    // naming the first.
    auto [it, added] = seen.emplace(item->guid, item);
    if (!added)
      hr::Log::Warningf("[Save] the store {} has two items with the guid {} ('{}' and '{}'): they share one state",
                        owner, item->guid, it->second->_name, item->_name);
  }
}

}  // namespace CorvaneTools::Core::DesignPatterns::Datastores

HR_REFLECT(CorvaneTools::Core::DesignPatterns::Datastores::StoreSave::Data) {
  HR_FIELD(guid);
  HR_FIELD(value);
}
// keptAside_ stays unregistered because it tracks only the current load.
HR_REFLECT(CorvaneTools::Core::DesignPatterns::Datastores::StoreSave) { HR_FIELD(datas); }
HR_REFLECT(CorvaneTools::Core::DesignPatterns::Datastores::Element) {
  HR_FIELD(guid);
  HR_FIELD(_name);
}
HR_REFLECT(CorvaneTools::Core::DesignPatterns::Datastores::ElementSaveableBase) {
  HR_BASE(CorvaneTools::Core::DesignPatterns::Datastores::Element);
}
