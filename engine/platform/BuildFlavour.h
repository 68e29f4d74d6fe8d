// Which flavour of the program this is. A development build (cmake -DHR_DEVELOPMENT=ON: the `dev` and
// `debug` presets, `./run --dev`) carries the tools for testers and designers; a player's build (the
// `release` preset, `./run`) leaves them out. Only BuildFlavour.cpp sees the switch, so changing it
// rebuilds one file.
#pragma once

namespace hr {

bool IsDevelopmentBuild();

}  // namespace hr
