// Engine objects with identity and liveness. Ownership lives with the engine and game objects;
// everyone else holds a Ref<T>, which reads as none once its object has been destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Exceptions.h"

namespace hr {

class Object;

// Shared with every Ref to an object; cleared when the object is destroyed.
struct ObjectSlot {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t GetInstanceID() const { return id_; }
  const std::string& Name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }

  const std::shared_ptr<ObjectSlot>& Slot() const { return slot_; }
  // True from the moment destruction was carried out (not merely requested).
  bool IsDestroyed() const { return slot_->object == nullptr; }

 protected:
  // Called by the engine when the object is torn down; after it every Ref reads as none.
  void MarkDestroyed() { slot_->object = nullptr; }
  friend class Engine;

 private:
  std::shared_ptr<ObjectSlot> slot_;
  uint64_t id_;
  std::string name_;
};

// A checked reference: `if (ref)` is false after the object is destroyed; `->` on none throws
// NullReferenceException, which the engine's boundaries log.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit like a managed reference
    if (p) {
      slot_ = static_cast<const Object*>(p)->Slot();
      ptr_ = p;
    }
  }
  Ref(T& p) : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.Get())) {}

  T* Get() const { return slot_ && slot_->object ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  T& Checked() const {
    T* p = Get();
    if (!p) throw NullReferenceException(slot_ ? "the object has been destroyed" : "reference is not set");
    return *p;
  }
  // The object this ref pointed at was set and has since been destroyed.
  bool WasDestroyed() const { return slot_ && !slot_->object; }
  void Reset() {
    slot_.reset();
    ptr_ = nullptr;
  }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  std::shared_ptr<ObjectSlot> slot_;
  T* ptr_ = nullptr;
};

}  // namespace hr
