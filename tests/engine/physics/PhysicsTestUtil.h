// Small scene builders and a contact recorder shared by the physics tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

// Appends "Kind:self<-other" for every contact callback it receives.
class ContactRecorder : public Component {
 public:
  explicit ContactRecorder(std::vector<std::string>* out) : out_(out) {}
  void OnTriggerEnter(Collider& o) override { Add("TriggerEnter", o.GetGameObject().Name()); }
  void OnTriggerStay(Collider& o) override { Add("TriggerStay", o.GetGameObject().Name()); }
  void OnTriggerExit(Collider& o) override { Add("TriggerExit", o.GetGameObject().Name()); }
  void OnCollisionEnter(const Collision& c) override {
    // Stored before the callback runs, so the callback can already read it; exits leave it
    // unchanged.
    last = c;
    Add("CollisionEnter", c.gameObject->Name());
    // An empty std::function would throw when called. The event is already in the list by this
    // point.
    if (onCollisionEnter) onCollisionEnter(c);
  }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.gameObject->Name()); }

  Collision last;
  std::function<void(const Collision&)> onCollisionEnter;

 private:
  void Add(const char* kind, const std::string& other) {
    out_->push_back(std::string(kind) + ":" + GetGameObject().Name() + "<-" + other);
  }
  std::vector<std::string>* out_;
};

// Counts whole-string matches, so kind, receiver and other object must all agree; each equal
// comparison adds 1.
inline int Count(const std::vector<std::string>& events, const std::string& e) {
  int n = 0;
  for (const auto& s : events) n += s == e;
  return n;
}

class PhysicsTest : public EngineTest {
 protected:
  // Creates no Rigidbody; a test that wants a moving box adds one. Size is the full edge length:
  // height 1 centred at y -0.5 puts the top at y 0.
  GameObject& Box(const std::string& name, Vector3 pos, Vector3 size, int layer = 0, bool trigger = false) {
    GameObject& go = GameObject::Create(name);
    go.SetLayer(layer);
    go.GetTransform().SetPosition(pos);
    go.AddComponent<BoxCollider>(BoxColliderSettings{.size = size, .isTrigger = trigger});
    return go;
  }
  // The body gets its settings before the sphere is added. The position is the centre, so a ball
  // at rest on ground at y 0 sits at y = radius.
  GameObject& Ball(const std::string& name, Vector3 pos, RigidbodySettings rb = {}, float radius = 0.5f,
                   int layer = 0) {
    GameObject& go = GameObject::Create(name);
    go.SetLayer(layer);
    go.GetTransform().SetPosition(pos);
    go.AddComponent<Rigidbody>(rb);
    go.AddComponent<SphereCollider>(SphereColliderSettings{.radius = radius});
    return go;
  }
  // One fixed step per frame.
  void Fixed(int n = 1) {
    // The step length is read from the engine on each pass, so a test that changes fixedDeltaTime
    // first still gets n steps of the new length.
    for (int i = 0; i < n; ++i) engine->Step(engine->GetTimeState().fixedDeltaTime);
  }
};

}  // namespace hr::test
