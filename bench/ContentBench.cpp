// Content costs: writing and overwriting a save-sized record, building a template, cloning a live
// hierarchy. Templates are instantiated for pooled objects at level start; records are saved at
// game events.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/reflect/JsonUtility.h"

namespace benchcontent {

// Times two kinds of content work. A Record, with its nested Config and vector, is written to JSON
// and read back over itself. A JSON template of Part objects is parsed once, then either
// instantiated repeatedly or instantiated once and cloned from the live object. The HR_REFLECT
// blocks list the fields by name, so the names in the template text must match those of Part.
struct Config {
  int directoryMode = 0;
  std::string directory;
  std::string fileName = "UserSave";
  std::string fileExtension = "save";
};

struct Record {
  int SessionCount = 12;
  int LevelToLoad = 7;
  int Round = 3;
  float money = 1234.5f;
  std::string lastPlayed = "2026-12-23 03:54:11";
  std::vector<int> finished{1, 2, 3, 4, 5, 6, 7};
  Config saveConfig;
};

// The template gives the children a target, which refers to an object, and the root a partner,
// which refers to a component, so both kinds of reference are exercised.
struct Part : hr::Behaviour {
  float speed = 1;
  hr::Vector3 offset{0};
  hr::Ref<hr::GameObject> target;
  hr::Ref<Part> partner;
};

}  // namespace benchcontent

HR_REFLECT(benchcontent::Config) {
  HR_FIELD(directoryMode);
  HR_FIELD(directory);
  HR_FIELD(fileName);
  HR_FIELD(fileExtension);
}
HR_REFLECT(benchcontent::Record) {
  HR_FIELD(SessionCount);
  HR_FIELD(LevelToLoad);
  HR_FIELD(Round);
  HR_FIELD(money);
  HR_FIELD(lastPlayed);
  HR_FIELD(finished);
  HR_FIELD(saveConfig);
}
HR_REFLECT(benchcontent::Part) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(speed);
  HR_FIELD(offset);
  HR_FIELD(target);
  HR_FIELD(partner);
}

namespace {

void BM_RecordToJson(benchmark::State& state) {
  benchcontent::Record r;
  for (auto _ : state) benchmark::DoNotOptimize(hr::JsonUtility::ToJson(r));
}
BENCHMARK(BM_RecordToJson);

void BM_RecordOverwrite(benchmark::State& state) {
  benchcontent::Record r;
  // Written once from the record it is later read into, so each pass overwrites equal values and
  // only the reading is timed.
  const std::string text = hr::JsonUtility::ToJson(r);
  for (auto _ : state) benchmark::DoNotOptimize(hr::JsonUtility::FromJsonOverwrite(text, r));
}
BENCHMARK(BM_RecordOverwrite);

// A template of 1 + N objects, each with a Part whose references point inside it.
std::string TemplateText(int children) {
  std::string kids;
  // Ids follow the root's 1: child 0 gets 2, child 9 gets 11. The root's partner refers to id 2,
  // so the template needs at least one child.
  for (int i = 0; i < children; ++i)
    kids += fmt::format(
        R"({}{{"id": {}, "name": "C{}", "components": [{{"type": "Part", "fields": {{"target": {{"ref": 1}}, "offset": [1, 2, 3]}}}}]}})",
        i ? "," : "", i + 2, i);
  return fmt::format(
      R"({{"root": {{"id": 1, "name": "Root", "components": [{{"type": "Part", "fields": {{"partner": {{"ref": 2, "component": "Part"}}}}}}], "children": [{}]}}}})",
      kids);
}

void BM_InstantiateTemplate(benchmark::State& state) {
  hr::Log::SetConsoleEnabled(false);
  hr::Engine engine;
  std::string error;
  auto prefab = hr::Prefab::FromText(TemplateText(static_cast<int>(state.range(0))), "bench.json", error);
  for (auto _ : state) {
    hr::GameObject* go = hr::Instantiate(*prefab);
    // Teardown runs with the timer stopped, and each copy goes before the next is made, so live
    // objects do not pile up.
    state.PauseTiming();
    engine.DestroyImmediate(go);
    engine.Step(0);
    state.ResumeTiming();
  }
  // The root counts too: Arg(10) gives 11 objects per iteration.
  state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
BENCHMARK(BM_InstantiateTemplate)->Arg(10)->Arg(100);

void BM_CloneHierarchy(benchmark::State& state) {
  hr::Log::SetConsoleEnabled(false);
  hr::Engine engine;
  std::string error;
  auto prefab = hr::Prefab::FromText(TemplateText(static_cast<int>(state.range(0))), "bench.json", error);
  // Stays alive through the loop as the source of each clone.
  hr::GameObject* original = hr::Instantiate(*prefab);
  for (auto _ : state) {
    hr::GameObject* go = hr::Instantiate(*original);
    state.PauseTiming();
    engine.DestroyImmediate(go);
    engine.Step(0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
BENCHMARK(BM_CloneHierarchy)->Arg(10)->Arg(100);

}  // namespace
