// Contact relays: they turn the engine's trigger and collision notifications into editor-bound
// event lists and code-side callbacks, with an optional tag filter and an optional pause after each
// accepted enter or exit.
//
// An accepted enter raises the code-side callback, runs ActionOnEnter, then the event list; exit
// likewise. A stay (triggers only) is relayed whenever the tag passes, even during a pause. The
// pause flips allowInOut, waits `delay` seconds of game time and flips it back; a relay switched
// off during a pause undoes its flips, so it never stays closed.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics2D.h"
#include "engine/reflect/EventList.h"

namespace hr {
class Collider;
}

namespace CorvaneTools::Core::Helpers {

// The tag filter and the pause, shared by the trigger and collision relays.
class ContactRelay : public hr::Behaviour {
 public:
  hr::EventList OnEnter;
  hr::EventList OnExit;
  bool allowInOut = true;
  float delay = 1.5f;
  std::string tagFilter;  // empty accepts every tag
  bool waitDelay = false;

  bool TagPasses(const std::string& tag) const { return tagFilter.empty() || tagFilter == tag; }
  void OnDisable() override;

 protected:
  // An enter or exit: when the tag passes and the relay is open, the code-side callback, the action,
  // the event list, then the pause if one is asked for.
  template <class Other, class Action>
  void Relay(const std::string& tag, const hr::Event<Other&>& callback, Other& other, const hr::EventList& list,
             Action&& action) {
    if (!TagPasses(tag) || !allowInOut) return;
    callback.Invoke(other);
    action();
    list.Invoke();
    if (waitDelay) StartCoroutine(Pause());
  }

 private:
  hr::Routine Pause();
  int runningPauses_ = 0;  // each has flipped allowInOut once and not yet back
};

class ActionTrigger : public ContactRelay {
 public:
  using TriggerEvent = hr::Event<hr::Collider&>;
  TriggerEvent OnEnterTrigger;
  TriggerEvent OnStayTrigger;
  TriggerEvent OnExitTrigger;

  virtual void ActionOnEnter(hr::Collider& other) = 0;
  virtual void ActionOnStay(hr::Collider& other) = 0;
  virtual void ActionOnExit(hr::Collider& other) = 0;

  void OnTriggerEnter(hr::Collider& other) override;
  void OnTriggerStay(hr::Collider& other) override;
  void OnTriggerExit(hr::Collider& other) override;
};

// The same for the engine's 2D trigger zones (Physics2D.h): enter and exit, no stay.
class ActionTrigger2D : public ContactRelay, public hr::TriggerReceiver2D {
 public:
  using TriggerEvent = hr::Event<hr::Collider2D&>;
  TriggerEvent OnEnterTrigger;
  TriggerEvent OnExitTrigger;

  virtual void ActionOnEnter(hr::Collider2D& other) = 0;
  virtual void ActionOnExit(hr::Collider2D& other) = 0;

  void OnTriggerEnter2D(hr::Collider2D& other) override;
  void OnTriggerExit2D(hr::Collider2D& other) override;
};

class ActionCollision : public ContactRelay {
 public:
  using CollisionEvent = hr::Event<const hr::Collision&>;
  bool IsActive = false;  // true once started; nothing is relayed while false
  CollisionEvent OnEnterCollider;
  CollisionEvent OnExitCollider;

  virtual void ActionOnEnter(const hr::Collision& collision) = 0;
  virtual void ActionOnExit(const hr::Collision& collision) = 0;

  void Start() override { IsActive = true; }
  void OnCollisionEnter(const hr::Collision& collision) override;
  void OnCollisionExit(const hr::Collision& collision) override;

 private:
  static const std::string& TagOf(const hr::Collision& collision);
};

// Ready to place: with DestroyOnEnter, an accepted enter destroys the entering collider's whole
// object (after the code-side callback, before the event list; the object goes at the end of the
// frame, so the event list still sees it).
class GenericTrigger : public ActionTrigger {
 public:
  bool DestroyOnEnter = false;

  void ActionOnEnter(hr::Collider& other) override;
  void ActionOnStay(hr::Collider&) override {}
  void ActionOnExit(hr::Collider&) override {}
};

class GenericTrigger2D : public ActionTrigger2D {
 public:
  bool DestroyOnEnter = false;

  void ActionOnEnter(hr::Collider2D& other) override;
  void ActionOnExit(hr::Collider2D&) override {}
};

class GenericCollision : public ActionCollision {
 public:
  void ActionOnEnter(const hr::Collision&) override {}
  void ActionOnExit(const hr::Collision&) override {}
};

}  // namespace CorvaneTools::Core::Helpers
