// Cost of stepping running tweens: 1,000 per frame, as values, as transform moves, and inside
// sequences, each through a full engine frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace hr;

// Also the item count behind the reported rates. BM_SequencedTweens divides it by 4, so it should
// stay a multiple of four.
constexpr int kTweens = 1000;
constexpr float kDt = 1.0f / 60.0f;

void BM_FloatTweens(benchmark::State& state) {
  // Console output would otherwise be timed along with the tweens.
  Log::SetConsoleEnabled(false);
  Engine engine;
  std::vector<float> values(kTweens, 0.0f);
  for (int i = 0; i < kTweens; ++i) {
    // The tween's lambdas keep this pointer, so values must not be resized while the engine steps.
    float* v = &values[static_cast<size_t>(i)];
    Tweens::To([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f + static_cast<float>(i), 1.0f)
        .SetEase(Ease::InOutCubic)
        .SetLoops(-1, LoopType::Yoyo);
  }
  // The first step runs untimed, which keeps start-up work of the new tweens out of the loop. The
  // endless yoyo loops then keep them all running however many iterations follow.
  engine.Step(kDt);
  for (auto _ : state) {
    engine.Step(kDt);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_FloatTweens)->Unit(benchmark::kMicrosecond);

void BM_TransformMoveTweens(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine engine;
  for (int i = 0; i < kTweens; ++i) {
    Transform& t = GameObject::Create("T").GetTransform();
    Tweens::Move(t, {static_cast<float>(i), 1, 2}, 1.0f).SetEase(Ease::OutQuad).SetLoops(-1, LoopType::Yoyo);
  }
  engine.Step(kDt);
  for (auto _ : state) engine.Step(kDt);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TransformMoveTweens)->Unit(benchmark::kMicrosecond);

// 250 sequences of four children each: 1,000 tweens driven through sequence timelines.
void BM_SequencedTweens(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine engine;
  for (int i = 0; i < kTweens / 4; ++i) {
    Transform& t = GameObject::Create("S").GetTransform();
    Sequence s = Tweens::CreateSequence();
    // Join runs a tween beside the one appended before it: scale and rotation fill 0 to 0.5 s,
    // move and scale back fill 0.5 to 1 s.
    s.Append(Tweens::Scale(t, 2, 0.5f))
        .Join(Tweens::LocalRotate(t, Vector3{0, 0, 90}, 0.5f))
        .Append(Tweens::LocalMove(t, {1, 0, 0}, 0.5f))
        .Join(Tweens::Scale(t, 1, 0.5f));
    s.SetLoops(-1, LoopType::Yoyo);
  }
  engine.Step(kDt);
  for (auto _ : state) engine.Step(kDt);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_SequencedTweens)->Unit(benchmark::kMicrosecond);

// The frame with no tweens, to subtract the engine's own cost.
void BM_EmptyFrame(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine engine;
  // These are as many objects as BM_TransformMoveTweens creates, so subtracting this result also
  // removes the cost of having the objects.
  for (int i = 0; i < kTweens; ++i) GameObject::Create("T");
  engine.Step(kDt);
  for (auto _ : state) engine.Step(kDt);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
