/*
 * Parses the stored text on every call, falling back to the current time.
 */
#include "game/screens/SerializedDate.h"

#include "engine/core/Log.h"

hr::DateTime SerializedDate::Get() const {
  if (auto d = hr::DateTime::Parse(sDate)) return *d;
  hr::Log::Error("cant parse " + sDate);
  return hr::DateTime::Now();
}
