// The asset root lives with the file access in engine/platform, below the fonts and the renderer
// that read from it too.
#pragma once

#include "engine/platform/AssetRoot.h"
