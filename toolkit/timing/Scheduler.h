// A small task scheduler: lists of routines run one after another on a throw-away processor object.
//
//   auto schedule = TaskScheduler::CreateSchedule(false);
//   schedule->AddTask(std::make_shared<Task>(FadeIn())).AddTask(std::make_shared<Task>(Wait()));
//   TaskScheduler::PlaySchedule(schedule);
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace Nimbo::Scheduler {

class Task {
 public:
  explicit Task(hr::Routine routine) : taskRoutine(std::move(routine)) {}
  // The routine to run; a routine runs once, so it is handed over on the first call.
  hr::Routine PlayTask() { return std::move(taskRoutine); }
  void SetDone() { isDone = true; }
  bool IsDone() const { return isDone; }

  hr::Routine taskRoutine;
  bool isDone = false;
};

class TaskSchedule {
 public:
  using ScheduleAction = hr::Event<>;

  TaskSchedule();
  TaskSchedule(const TaskSchedule&) = delete;
  TaskSchedule& operator=(const TaskSchedule&) = delete;

  // Appends and raises OnScheduleChange (which recompiles ScheduledTasks).
  TaskSchedule& AddTask(std::shared_ptr<Task> task);
  // Removes the first copy from `tasks` only; ScheduledTasks keeps it until the next change.
  TaskSchedule& RemoveTask(const std::shared_ptr<Task>& task);
  void AtStart() { IsRunning = true; }
  // Stops and clears all three callbacks without raising them.
  void AtEnd();

  std::vector<std::shared_ptr<Task>> tasks;
  std::vector<std::shared_ptr<Task>> ScheduledTasks;  // the not-done tasks at the last change
  ScheduleAction OnStartSchedule;
  ScheduleAction OnEndSchedule;
  ScheduleAction OnScheduleChange;
  bool IsRunning = true;

 private:
  void CompileTasks();
};

class TaskMonoProcessor : public hr::Behaviour {
 public:
  void SetSchedule(std::shared_ptr<TaskSchedule> schedule) { Schedule = std::move(schedule); }
  // Waits a frame, then runs each scheduled task to its end, in order.
  void Process();
  void StopProcess();

  std::shared_ptr<TaskSchedule> Schedule;
  bool IsProcessing = false;

 private:
  hr::Routine ProcessRoutine();
  hr::Coroutine running_;
};

class TaskScheduler {
 public:
  // A schedule with its own processor object "Processor_xxxxxx"; raising the schedule's OnEndSchedule
  // removes and destroys the processor.
  static std::shared_ptr<TaskSchedule> CreateSchedule(bool autoPlay);
  static void PlaySchedule(const std::shared_ptr<TaskSchedule>& schedule);
  static std::map<std::shared_ptr<TaskSchedule>, hr::Ref<TaskMonoProcessor>>& TaskProcessors();
};

}  // namespace Nimbo::Scheduler
