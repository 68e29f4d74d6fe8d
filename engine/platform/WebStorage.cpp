/*
 * Forwards a sync request to the page's hook, if it defines one.
 */
#include "engine/platform/WebStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace hr::WebStorage {

void Persist() {
#ifdef __EMSCRIPTEN__
  EM_ASM({
    if (Module.hooprunPersist) Module.hooprunPersist();
  });
#endif
}

}  // namespace hr::WebStorage
