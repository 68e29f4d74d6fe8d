/*
 * Keeps ordered lists of tasks and plays each list on a processor component of its own. Adding a
 * task raises OnScheduleChange, whose handler rebuilds ScheduledTasks, and the processor's
 * coroutine walks that list one routine at a time. A static map shared by the TaskScheduler
 * methods ties a schedule to its processor until OnEndSchedule is raised.
 */
#include "toolkit/timing/Scheduler.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"

namespace Nimbo::Scheduler {

TaskSchedule::TaskSchedule() { OnScheduleChange.Add(this, &TaskSchedule::CompileTasks); }

TaskSchedule& TaskSchedule::AddTask(std::shared_ptr<Task> task) {
  tasks.push_back(std::move(task));
  OnScheduleChange.Invoke();
  return *this;
}

TaskSchedule& TaskSchedule::RemoveTask(const std::shared_ptr<Task>& task) {
  // One copy only: a task added twice is meant to run twice, and removing it once leaves the other.
  if (auto it = std::find(tasks.begin(), tasks.end(), task); it != tasks.end()) tasks.erase(it);
  return *this;
}

// Clearing OnScheduleChange also drops the CompileTasks handler, and clearing OnEndSchedule drops
// the processor cleanup, so raise OnEndSchedule before calling this.
void TaskSchedule::AtEnd() {
  IsRunning = false;
  OnStartSchedule.Clear();
  OnEndSchedule.Clear();
  OnScheduleChange.Clear();
}

void TaskSchedule::CompileTasks() {
  ScheduledTasks.clear();
  for (const auto& t : tasks)
    if (t && !t->isDone) ScheduledTasks.push_back(t);
}

void TaskMonoProcessor::Process() {
  // Stop the earlier run first, or two coroutines would walk the same list.
  StopCoroutine(running_);
  running_ = StartCoroutine(ProcessRoutine());
}

void TaskMonoProcessor::StopProcess() {
  StopCoroutine(running_);
  running_ = {};
  IsProcessing = false;
}

hr::Routine TaskMonoProcessor::ProcessRoutine() {
  // With autoPlay the caller receives the schedule only after Process has started; this frame lets
  // it add tasks before the first read.
  co_await hr::NextFrame;
  IsProcessing = true;
  // The list is read afresh at each step: tasks added meanwhile are picked up.
  for (size_t i = 0; Schedule && i < Schedule->ScheduledTasks.size(); ++i) {
    std::shared_ptr<Task> task = Schedule->ScheduledTasks[i];
    if (task) co_await task->PlayTask();
  }
  IsProcessing = false;
}

std::map<std::shared_ptr<TaskSchedule>, hr::Ref<TaskMonoProcessor>>& TaskScheduler::TaskProcessors() {
  static std::map<std::shared_ptr<TaskSchedule>, hr::Ref<TaskMonoProcessor>> map;
  return map;
}

std::shared_ptr<TaskSchedule> TaskScheduler::CreateSchedule(bool autoPlay) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = "Processor_";
  for (int i = 0; i < 6; ++i) name.push_back(kChars[hr::Random::Range(0, 36)]);
  hr::GameObject& go = hr::GameObject::Create(name);
  TaskMonoProcessor& processor = go.AddComponent<TaskMonoProcessor>();
  auto schedule = std::make_shared<TaskSchedule>();
  // A strong capture would let the schedule own itself through its own event and never be freed.
  std::weak_ptr<TaskSchedule> weak = schedule;
  schedule->OnEndSchedule.Add([weak] {
    auto s = weak.lock();
    if (!s) return;
    auto& map = TaskProcessors();
    auto it = map.find(s);
    if (it == map.end()) return;
    if (TaskMonoProcessor* p = it->second.Get()) hr::Destroy(p->GetGameObject());
    // The local s still holds the schedule, so dropping the map's reference cannot destroy it
    // inside this handler.
    map.erase(it);
  });
  processor.SetSchedule(schedule);
  TaskProcessors()[schedule] = hr::Ref<TaskMonoProcessor>(&processor);
  if (autoPlay) processor.Process();
  return schedule;
}

void TaskScheduler::PlaySchedule(const std::shared_ptr<TaskSchedule>& schedule) {
  auto& map = TaskProcessors();
  auto it = map.find(schedule);
  if (it == map.end()) return;
  if (TaskMonoProcessor* p = it->second.Get()) p->Process();
}

}  // namespace Nimbo::Scheduler
