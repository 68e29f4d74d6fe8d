// The SDK's internal state, filled once on first use: the analytics and ad managers and the two
// configuration assets. The cross-promotion component registers itself when it is enabled.
#pragma once

#include "engine/core/Object.h"

namespace Corvane::Internal {
class GameInfos;
class CorvaneCustomConstants;
namespace Analytics {
class AnalyticsManager;
}
namespace Advertisement {
class AdvertisementManager;
}
namespace CrossPromo {
class CrossPromoInternal;
}

namespace CorvaneInternal {
Analytics::AnalyticsManager& Analytics();
Advertisement::AdvertisementManager& Advertisement();
// "CorvaneSettings"; an empty configuration (logged once) when the resource is missing.
const GameInfos& ConfigurationObject();
// "CorvaneConstants", or the defaults when it is missing.
const CorvaneCustomConstants& ConfigurationConstants();
CrossPromo::CrossPromoInternal* CrossPromo();
void SetCrossPromo(CrossPromo::CrossPromoInternal* crossPromo);
}  // namespace CorvaneInternal

}  // namespace Corvane::Internal
