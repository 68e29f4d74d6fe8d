// Datastores: catalogues of items (Element assets) whose items may keep a small saved state.
//
//  - Store<T> lists its elements; StoreSaveable<T> also keeps one save file, <data>/<saveName>.save,
//    in which each ElementSaveable<R> item stores its state record R as JSON text under its guid:
//    {"datas":[{"guid":"...","value":"{\"opened\":true}"}]}.
//  - A missing or unreadable file starts every item from its defaults; an unreadable one is first
//    kept aside as <file>.bad by the save layer, like the user record.
//
// A concrete item registers its base, a concrete store its fields with the helpers at the end:
//   HR_REFLECT(MyItem) { HR_BASE(CorvaneTools::Core::DesignPatterns::Datastores::ElementSaveableBase); }
//   HR_REFLECT(MyStore) { CorvaneTools::Core::DesignPatterns::Datastores::StoreSaveableFields(t); }
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/reflect/JsonUtility.h"
#include "toolkit/core/Guid.h"
#include "toolkit/core/SaveData.h"

namespace CorvaneTools::Core::DesignPatterns::Datastores {

// One store's save file.
class StoreSave : public Save::SaveData<StoreSave> {
 public:
  struct Data {
    std::string guid;
    std::string value;
    const std::string& Guid() const { return guid; }
    const std::string& Value() const { return value; }
    void SetValue(std::string v) { value = std::move(v); }
  };
  std::vector<Data> datas;

  // The value of the first entry with that guid; "" when there is none.
  std::string GetData(const std::string& guid) const;
  // Replaces the first entry's value, or appends an entry.
  void SetData(const std::string& guid, const std::string& data);
  // Keeps a copy of the file aside (once per load) before an entry that did not read is written over.
  void KeepFileAside(const std::string& why);

 protected:
  void ResetData() override { datas.clear(); }
  void OnBeforeLoad() override { keptAside_ = false; }

 private:
  bool keptAside_ = false;
};

class Element : public hr::Asset {
 public:
  Element();

  std::string guid;  // a new GUID when created; content files keep theirs
  std::string _name = "Unnamed";
  bool initialized = false;
  std::vector<std::function<void()>> OnInitialize;  // waiting for the end of Initialize

  const std::string& Guid() const { return guid; }
  // The element's own name (not the asset's file name, which Object::Name gives).
  const std::string& Name() const { return _name; }

  virtual void Initialize();
  // At once when already initialized, else at the end of Initialize.
  void AfterInitialization(std::function<void()> callback);

 protected:
  // True while guid is still the one made at creation (no content file set it).
  bool HasGeneratedGuid() const { return guid == generatedGuid_; }

 private:
  std::string generatedGuid_;
};

class ElementSaveableBase : public Element {
 public:
  hr::Ref<StoreSave> storeSave;  // set by its store

  void SetStoreSave(StoreSave* save) { storeSave = save; }
  virtual void Save() {}
  // A saveable element loaded from a content file that gives no guid would get a new one every
  // run and never find its state again: it takes its asset path instead (warned).
  void EnsureStableGuid();
};

// R: the item's saved state, a registered plain record.
template <class R>
class ElementSaveable : public ElementSaveableBase {
 public:
  // Reads this item's record from the store's save (none when there is no entry) and initializes.
  void Initialize() override {
    std::string text;
    if (StoreSave* save = storeSave.Get())
      text = save->GetData(guid);
    else
      hr::Log::Warningf("[Save] the item '{}' ({}) has no store save: it starts from its defaults", _name, guid);
    if (text.empty()) {
      FromElementSave(nullptr);
    } else {
      R record{};
      std::string error;
      if (hr::JsonUtility::FromJsonOverwrite(text, record, &error)) {
        FromElementSave(&record);
      } else {
        hr::Log::Errorf("[Save] the saved state of item '{}' ({}) does not read: {}; it starts from its defaults",
                        _name, guid, error);
        if (StoreSave* save = storeSave.Get()) save->KeepFileAside("item " + guid);
        FromElementSave(nullptr);
      }
    }
    Element::Initialize();
  }
  // Puts this item's state into the store's save; the file is written by the store.
  void Save() override {
    StoreSave* save = storeSave.Get();
    if (!save) {
      hr::Log::Errorf("[Save] Error, the item '{}' ({}) has no store save; its state is not saved", _name, guid);
      return;
    }
    save->SetData(guid, hr::JsonUtility::ToJson(ToElementSave()));
  }

  // record is null when the save holds nothing for this item.
  virtual void FromElementSave(const R* record) = 0;
  virtual R ToElementSave() const = 0;
};

class StoreBase : public hr::Asset {
 public:
  virtual void Initialize() = 0;
};

template <class T>
class Store : public StoreBase {
 public:
  std::vector<hr::Ref<T>> elements;

  const std::vector<hr::Ref<T>>& Elements() const { return elements; }
  T* GetElementByGuid(const std::string& guid) const {
    for (const auto& e : elements)
      if (T* t = e.Get(); t && t->guid == guid) return t;
    return nullptr;
  }
  T* GetElementByName(const std::string& name) const {
    for (const auto& e : elements)
      if (T* t = e.Get(); t && t->_name == name) return t;
    return nullptr;
  }
  void Initialize() override {
    for (const auto& e : elements)
      if (T* t = e.Get()) t->Initialize();
  }
};

// The non-generic half of a saveable store.
class StoreSaveableBase {
 public:
  std::string saveName = NewGuid();  // the file's name in the data folder
  std::unique_ptr<StoreSave> storeSave;

 protected:
  // A save for saveName, loaded; null (logged) when the name would leave the data folder.
  std::unique_ptr<StoreSave> OpenSave(const std::string& owner) const;
  // Warned once per store: two items with one guid would share one saved state.
  static void CheckGuids(const std::vector<ElementSaveableBase*>& items, const std::string& owner);
};

template <class T>
class StoreSaveable : public Store<T>, public StoreSaveableBase {
 public:
  void Initialize() override {
    std::vector<ElementSaveableBase*> items;
    for (const auto& e : this->elements)
      if (T* t = e.Get()) {
        t->EnsureStableGuid();
        items.push_back(t);
      }
    CheckGuids(items, this->AssetPath());
    storeSave = OpenSave(this->AssetPath());
    for (ElementSaveableBase* item : items) item->SetStoreSave(storeSave.get());
    Store<T>::Initialize();
  }
  // Every item's state, then the file. False (logged) when nothing was written.
  virtual bool Save() {
    for (const auto& e : this->elements)
      if (T* t = e.Get()) t->Save();
    if (!storeSave) {
      hr::Log::Errorf("[Save] Error, the store {} was not initialized with a usable save; nothing was saved",
                      this->AssetPath());
      return false;
    }
    return storeSave->Save();
  }
};

// Registration helpers for concrete types (see the top of this file).
template <class Builder>
void StoreFields(Builder& t) {
  using Self = typename std::remove_reference_t<Builder>::Type;
  t.Field("elements", &Self::elements);
}
template <class Builder>
void StoreSaveableFields(Builder& t) {
  using Self = typename std::remove_reference_t<Builder>::Type;
  StoreFields(t);
  t.Field("saveName", &Self::saveName);
}

}  // namespace CorvaneTools::Core::DesignPatterns::Datastores
