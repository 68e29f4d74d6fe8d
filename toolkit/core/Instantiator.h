// How the toolkit copies a template object. The engine's Instantiate (with references remapped to the
// copies) is plugged in at start-up; until then the stand-in makes an empty object of the same name,
// layer, tag and active state, which is enough for code that only needs distinct objects.
#pragma once

#include <functional>

#include "engine/core/GameObject.h"

namespace CorvaneTools::Core {

// Makes a copy of `original` as a child of `parent` (root when null) and returns it (null on failure).
using CloneFunction = std::function<hr::GameObject*(hr::GameObject& original, hr::Transform* parent)>;

void SetCloneFunction(CloneFunction clone);
// The copy is named like the engine names copies: "<name>(Clone)".
hr::GameObject* Clone(hr::GameObject& original, hr::Transform* parent = nullptr);

}  // namespace CorvaneTools::Core
