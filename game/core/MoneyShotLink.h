// The money-shot round as its screens see it: the shots fired so far (their results written when
// each flight ends) and the event raised as each one ends. The round implements it; the level
// hands it out through LevelLink::MoneyShotRound, so the screens need not know the level's code.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "game/core/Shot.h"

class MoneyShotLink {
 public:
  virtual ~MoneyShotLink() = default;
  // In firing order.
  virtual const std::vector<ShotPtr>& ShotsTaken() const = 0;
  virtual hr::Event<ShotPtr>& ShotEndEvent() = 0;
};
