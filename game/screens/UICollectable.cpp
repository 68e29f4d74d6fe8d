/*
 * Moves coin objects between the world, the screen and a target transform, with one tween for each
 * flight. CreateCoin makes every coin as a child of this object and lists it in _collectables, and
 * OnDisable destroys what is still listed. Points given in the world or on the screen are first
 * brought to this object's depth, then converted by the UI camera if the render mode calls for it.
 * Collect and SpawnAndCollect can raise OnCollect on landing, whereas Pay raises nothing. The
 * versions that take a count run as coroutines and launch single coins at intervals.
 */
#include "game/screens/UICollectable.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UICamera.h"
#include "game/core/GameAudio.h"

hr::Camera* UICollectable::UiCam() {
  // The lookup is repeated on each call while the reference is empty. The result is null when
  // there is no main UI camera, so callers test it and leave the point unconverted.
  if (!_uiCam)
    if (hr::UICamera* ui = hr::UICamera::MainInstance()) _uiCam = ui->Cam();
  return _uiCam.Get();
}

hr::Camera* UICollectable::MainCam() {
  if (!mainCam) mainCam = hr::Camera::Main();
  return mainCam.Get();
}

void UICollectable::OnEnable() { _collectables.clear(); }

void UICollectable::OnDisable() {
  // Only the single-coin SpawnAndCollect removes its entry, so coins that have already landed
  // remain here as empty references and each one is tested first.
  for (const hr::Ref<hr::GameObject>& coin : _collectables)
    if (coin) hr::Destroy(coin.Get());
  _collectables.clear();
}

hr::GameObject* UICollectable::CreateCoin() {
  const hr::Prefab* prefab = _collectablePrefab.Get();
  if (!prefab) {
    hr::Log::Errorf("UICollectable on '{}': no coin template", GetGameObject().Name());
    return nullptr;
  }
  hr::GameObject* coin = hr::Instantiate(*prefab, &GetTransform());
  // Listed before any flight starts, so that a coin in the air goes when the component is
  // disabled.
  if (coin) _collectables.emplace_back(coin);
  return coin;
}

hr::Vector3 UICollectable::FromScreen(hr::Vector2 screen, bool convertForCamera) {
  hr::Vector3 p(screen.x, screen.y, GetTransform().Position().z);
  if (convertForCamera)
    if (hr::Camera* ui = UiCam()) p = ui->ScreenToWorldPoint(p);
  return p;
}

void UICollectable::Collect(hr::Vector3 fromWorldPos, bool callEndEvent, std::function<void()> onEnd) {
  // Read once, so a target that moves during the flight is not followed. Without a target the coin
  // flies to this object.
  const hr::Vector3 to = _target ? _target->Position() : GetTransform().Position();
  Collect(fromWorldPos, to, callEndEvent, std::move(onEnd));
}

void UICollectable::Collect(hr::Vector3 fromWorldPos, hr::Vector3 toCanvasPos, bool callEndEvent,
                            std::function<void()> onEnd) {
  hr::Camera* cam = MainCam();
  if (!cam) {
    hr::Log::Errorf("UICollectable on '{}': no camera to see the world point from", GetGameObject().Name());
    return;
  }
  hr::GameObject* coin = CreateCoin();
  if (!coin) return;
  hr::Vector3 p = cam->WorldToScreenPoint(fromWorldPos);
  // The depth from the world camera's projection is replaced by this object's own before the UI
  // camera converts the point.
  p.z = GetTransform().Position().z;
  if (renderMode != hr::Canvas::RenderMode::ScreenSpaceOverlay)
    if (hr::Camera* ui = UiCam()) p = ui->ScreenToWorldPoint(p);
  coin->GetTransform().SetPosition(p);
  // The callback runs later, when either object may be gone, so it holds references it can test.
  // onEnd does not depend on this component still existing.
  hr::Ref<UICollectable> self(this);
  hr::Ref<hr::GameObject> coinRef(coin);
  Game::Sound::Raise(Game::Sound::CoinFly);
  hr::Tweens::Move(coin->GetTransform(), toCanvasPos, _duration)
      .SetEase(_easing)
      .SetUpdate(true)
      .OnComplete([self, coinRef, callEndEvent, onEnd = std::move(onEnd)] {
        Game::Sound::Raise(Game::Sound::CoinLand);
        if (callEndEvent) {
          if (self) self->OnCollect.Invoke();
          if (onEnd) onEnd();
        }
        if (coinRef) hr::Destroy(coinRef.Get());
      });
}

void UICollectable::Pay(hr::Vector2 screenPos, float duration) {
  hr::GameObject* coin = CreateCoin();
  if (!coin) return;
  const hr::Vector3 start = _target ? _target->Position() : GetTransform().Position();
  const hr::Vector3 d = FromScreen(screenPos, renderMode == hr::Canvas::RenderMode::ScreenSpaceCamera);
  coin->GetTransform().SetPosition(start);
  hr::Tweens::Move(coin->GetTransform(), d, duration).SetEase(_easing).SetUpdate(true);
  hr::Destroy(coin, duration);
}

void UICollectable::Pay(hr::Vector2 destination, float duration, int count) {
  StartCoroutine(PayAnim(destination, duration, count));
}

hr::Routine UICollectable::PayAnim(hr::Vector2 destination, float duration, int count) {
  // Pay returns once its tween is set up, so the flights overlap: with a count of 3, coins leave
  // at about 0, 0.03 and 0.06 s. A count of zero or less sends none.
  for (int i = 0; i < count; ++i) {
    Pay(destination, duration);
    co_await hr::WaitForSeconds{0.03f};
  }
}

hr::Routine UICollectable::SpawnAndCollect(hr::Vector2 screenpos, float pauseDelay, bool callEndEvent) {
  hr::GameObject* made = CreateCoin();
  if (!made) co_return;
  hr::Ref<hr::GameObject> coin(made);
  const hr::Vector3 start = FromScreen(screenpos, renderMode == hr::Canvas::RenderMode::ScreenSpaceCamera);
  coin->GetTransform().SetPosition(start);
  // Taken before the pause, so a target that moves while the coin rests is not followed.
  const hr::Vector3 end = _target ? _target->Position() : GetTransform().Position();
  co_await hr::WaitForSeconds{pauseDelay};
  // OnDisable may have destroyed the coin during the pause.
  if (!coin) co_return;
  hr::Ref<UICollectable> self(this);
  Game::Sound::Raise(Game::Sound::CoinFly);
  hr::Tweens::Move(coin->GetTransform(), end, _duration).SetEase(_easing).OnComplete([self, callEndEvent] {
    Game::Sound::Raise(Game::Sound::CoinLand);
    if (callEndEvent && self) self->OnCollect.Invoke();
  });
  // Released: it finishes its flight even if this component is switched off, then goes.
  std::erase(_collectables, coin);
  hr::Destroy(coin.Get(), _duration);
}

hr::Routine UICollectable::SpawnAndCollect(int count, float delayBetweenUnit, hr::Vector2 screenpos, float randomRadius,
                                           float pauseDelay, bool callEndEvent) {
  // Each coin has its own coroutine, so the pauses overlap instead of adding up: 3 coins with a
  // delay of 0.1 and a pauseDelay of 0.5 set off for the target at about 0.5, 0.6 and 0.7 s.
  for (int i = 0; i < count; ++i) {
    const hr::Vector2 offset(hr::Random::Range(-randomRadius, randomRadius),
                             hr::Random::Range(-randomRadius, randomRadius));
    StartCoroutine(SpawnAndCollect(screenpos + offset, pauseDelay, callEndEvent));
    if (delayBetweenUnit > 0)
      co_await hr::WaitForSeconds{delayBetweenUnit};
    else
      co_await hr::NextFrame;
  }
}

// _collectables is left out, being runtime state that OnEnable clears.
HR_REFLECT(UICollectable) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(_uiCam);
  HR_FIELD(_collectablePrefab);
  HR_FIELD(renderMode);
  HR_FIELD(_easing);
  HR_FIELD(_duration);
  HR_FIELD(_target);
  HR_FIELD(OnCollect);
  HR_FIELD(mainCam);
}
