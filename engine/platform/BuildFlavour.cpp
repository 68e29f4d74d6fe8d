/*
 * Turns the compile-time switch HR_DEVELOPMENT_BUILD into a function callers ask at run time.
 */
#include "engine/platform/BuildFlavour.h"

#ifndef HR_DEVELOPMENT_BUILD
#error "HR_DEVELOPMENT_BUILD is set by engine/platform/CMakeLists.txt"
#endif

namespace hr {

bool IsDevelopmentBuild() { return HR_DEVELOPMENT_BUILD != 0; }

}  // namespace hr
