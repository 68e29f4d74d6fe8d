// The ad controller's object with its loading background, and the integration checker with its
// (hidden) panel, made in code for the Main scene.
#pragma once

namespace hr {
class GameObject;
}

namespace CorvaneTools::VelmoManager {
// "Advertisement": the controller (initialised at its start) and, below it, the loading background
// (a dark cover with a close button), hidden.
hr::GameObject& BuildAdvertisementController();
// "IntegrationChecker": the checker and its panel of rows, switched off.
hr::GameObject& BuildIntegrationChecker();
}  // namespace CorvaneTools::VelmoManager
