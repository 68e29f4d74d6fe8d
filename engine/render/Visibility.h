// Whether a renderer is seen by a camera: what a visibility relay asks each frame. The test is the
// one culling makes: the renderer is enabled and active, its layer is in the camera's mask, and its
// world box (a mesh's bounds; a point at the object for lines, trails and particles) is not wholly
// outside one plane of the camera's view volume.
#pragma once

namespace hr {

class Camera;
class Renderer;

bool IsVisibleTo(const Renderer& renderer, const Camera& camera);
// Any enabled camera, base or overlay.
bool IsVisibleToAnyCamera(const Renderer& renderer);

}  // namespace hr
