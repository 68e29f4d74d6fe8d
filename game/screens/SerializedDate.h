// A date kept as text so it survives the record's file format.
#pragma once

#include <string>

#include "engine/platform/DateTime.h"

class SerializedDate {
 public:
  std::string sDate;

  void Set(const hr::DateTime& date) { sDate = date.ToString(); }
  // The stored date; text that does not parse logs "cant parse <text>" and gives now.
  hr::DateTime Get() const;
};
