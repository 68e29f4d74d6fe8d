// Script components: per-frame callbacks and routines on top of Component.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hr {

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  // The per-frame callbacks. The base versions do nothing but tell the engine that this behaviour
  // does not use the call, so it is left out of that loop from then on: renderers, canvases,
  // cameras and graphics pay one call each, once, not three a frame. An override should therefore
  // not call the base version.
  enum class FrameCall : uint8_t { FixedUpdate = 1, Update = 2, LateUpdate = 4 };

  virtual void Start() {}
  virtual void FixedUpdate() { MarkUnused(FrameCall::FixedUpdate); }
  virtual void Update() { MarkUnused(FrameCall::Update); }
  virtual void LateUpdate() { MarkUnused(FrameCall::LateUpdate); }

  // Whether the engine still calls this per-frame callback (true until the base version has run).
  bool UsesFrameCall(FrameCall call) const { return (unusedFrameCalls_ & static_cast<uint8_t>(call)) == 0; }

  // Runs the routine's first part at once; it is resumed by the engine after that. Refused (logged,
  // returns an empty handle) when this object is inactive.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& handle);
  void StopAllCoroutines();

 private:
  void MarkUnused(FrameCall call) { unusedFrameCalls_ |= static_cast<uint8_t>(call); }
  uint8_t unusedFrameCalls_ = 0;
};

}  // namespace hr
