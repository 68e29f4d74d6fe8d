#include "game/level/MoneyShotRound.h"

#include "engine/reflect/Reflect.h"

// Registered so a round's fields follow the shooting game's, and a level's reference to its round
// names this type in content errors.
HR_REFLECT(MoneyShotRound) { HR_BASE(ShootingGame); }
