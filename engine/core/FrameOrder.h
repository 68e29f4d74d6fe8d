// The order of the engine's subsystems within a frame, in one place. A subsystem names its slot
// through Subsystem::Order(); within each phase (input, fixed step, after update, after late update,
// render, end of frame) lower slots run first, and subsystems sharing a slot run in the order they
// were installed. The core does not link the modules named here; it only fixes where they run.
#pragma once

#include <cstdint>

namespace hr {

enum class FrameOrder : uint8_t {
  Window,       // the backend pumps window events into the input source; it also draws first in OnRender
  Input,        // the input source turns queued events into the frame's touches, before anyone reads them
  UILayout,     // rectangles laid out before the event system hit-tests them (again after LateUpdate)
  EventSystem,  // pointer events on the UI, from this frame's touches and layout
  Physics,      // the fixed step and its contact callbacks
  Default,      // tweens (after Update), the render and asset registries
  CameraBrain,  // virtual cameras and brains place the cameras, after LateUpdate and the UI layout
  CameraShake,  // the camera manager's shake starts from the pose the brain placed this frame
};

}  // namespace hr
