// The level reaches the money-shot round through this header; the round itself lives with its arc.
#pragma once

#include "game/minigame/Minigame.h"
