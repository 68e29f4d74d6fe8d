// Script components: per-frame callbacks and routines on top of Component.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hr {

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}

  // Runs the routine's first part at once; it is resumed by the engine after that. Refused (logged,
  // returns an empty handle) when this object is inactive.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& handle);
  void StopAllCoroutines();

  const char* TypeName() const override { return "Behaviour"; }
};

}  // namespace hr
