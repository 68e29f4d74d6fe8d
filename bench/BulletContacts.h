// The plain-Bullet side's contact bookkeeping, as a game written directly on Bullet would do it:
// the touching pairs read from the manifolds after a step, diffed against the last step's.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace bench_scene {

struct TouchDiff {
  std::vector<std::pair<const void*, const void*>> touching, previous;
  int enters = 0;

  void After(btCollisionDispatcher& dispatcher) {
    touching.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      for (int k = 0; k < m->getNumContacts(); ++k)
        if (m->getContactPoint(k).getDistance() < 0.01f) {
          const void* a = m->getBody0();
          const void* b = m->getBody1();
          touching.emplace_back(std::min(a, b), std::max(a, b));
          break;
        }
    }
    std::sort(touching.begin(), touching.end());
    for (const auto& p : touching)
      if (!std::binary_search(previous.begin(), previous.end(), p)) ++enters;
    std::swap(touching, previous);
  }
};

}  // namespace bench_scene
