// Coins on the UI: made from a template under this object, flown from a point of the 3-D world to
// the target (the counter icon), from the counter out to a point (a payment), or spawned on the
// screen, held a moment and flown into the target. Each arrival can raise OnCollect.
#pragma once

#include <functional>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"

class UICollectable : public hr::Behaviour {
 public:
  hr::Ref<hr::Camera> _uiCam;  // the main UI camera's when left empty
  hr::Ref<hr::Prefab> _collectablePrefab;
  hr::Canvas::RenderMode renderMode = hr::Canvas::RenderMode::ScreenSpaceOverlay;
  hr::Ease _easing = hr::Ease::Unset;
  float _duration = 0.8f;
  hr::Ref<hr::Transform> _target;
  hr::EventList OnCollect;
  std::vector<hr::Ref<hr::GameObject>> _collectables;
  // The camera that sees the world coins come from; the main camera when left empty.
  hr::Ref<hr::Camera> mainCam;

  // From a world point to the target's position now (unscaled time). Without callEndEvent neither
  // OnCollect nor onEnd runs.
  void Collect(hr::Vector3 fromWorldPos, bool callEndEvent, std::function<void()> onEnd = {});
  void Collect(hr::Vector3 fromWorldPos, hr::Vector3 toCanvasPos, bool callEndEvent, std::function<void()> onEnd = {});
  // One coin from the target to a screen point over duration (unscaled time).
  void Pay(hr::Vector2 screenPos, float duration);
  // count coins, 0.03 s apart.
  void Pay(hr::Vector2 destination, float duration, int count);
  hr::Routine PayAnim(hr::Vector2 destination, float duration, int count);
  // One coin at a screen point, resting pauseDelay seconds, then flown to the target (game time).
  hr::Routine SpawnAndCollect(hr::Vector2 screenpos, float pauseDelay, bool callEndEvent);
  // count coins around screenpos (a square of half side randomRadius), delayBetweenUnit apart (0: a
  // frame apart).
  hr::Routine SpawnAndCollect(int count, float delayBetweenUnit, hr::Vector2 screenpos, float randomRadius,
                              float pauseDelay, bool callEndEvent);

  hr::Camera* UiCam();
  hr::Camera* MainCam();

  void OnEnable() override;
  void OnDisable() override;

 private:
  hr::GameObject* CreateCoin();
  // A screen point at this object's depth, in the coin canvas's space.
  hr::Vector3 FromScreen(hr::Vector2 screen, bool convertForCamera);
};
