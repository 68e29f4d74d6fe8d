#include "game/screens/SerializedDate.h"

#include "engine/core/Log.h"

using namespace CorvaneTools::Core;

hr::DateTime SerializedDate::Get() const {
  if (auto d = hr::DateTime::Parse(sDate)) return *d;
  hr::Log::Error("cant parse " + sDate);
  return hr::DateTime::Now();
}

void SerializedDate::WriteJson(Json& out) const { JsonField::Write(out, "sDate", sDate); }
void SerializedDate::OverwriteFromJson(const Json& in) { JsonField::Read(in, "sDate", sDate); }
