// A component only a content file names (tests/content/ContentLinkingTest.cpp): nothing includes
// this file or calls into it, which is how a plain static link loses a registration.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace ContentProbe {

class Gauge : public hr::Behaviour {
 public:
  int notches = 0;
  hr::Ref<hr::GameObject> needle;
};

}  // namespace ContentProbe

HR_REFLECT(ContentProbe::Gauge) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(notches);
  HR_FIELD(needle);
}
