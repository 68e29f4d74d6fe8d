/*
 * Runs task schedules frame by frame and checks what ran, in what order, and when the compiled
 * list catches up with the raw one. Tasks wrap a coroutine that writes to a shared string list, so
 * the list shows the running order. A schedule is created, given tasks and played, and Step then
 * advances the frames. The processors sit in a static map, which the fixture empties after a test.
 */
#include "toolkit/timing/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/common/TestEngine.h"

namespace scheduler_test {

using namespace Nimbo::Scheduler;

// Writes name> at the start and <name at the end, with the given number of frames between. The
// list is held by reference and must outlive the task; the name is a copy.
hr::Routine Record(std::vector<std::string>& out, std::string name, int frames) {
  out.push_back(name + ">");
  for (int i = 0; i < frames; ++i) co_await hr::NextFrame;
  out.push_back("<" + name);
}

class SchedulerTest : public hr::test::EngineTest {
 protected:
  ~SchedulerTest() override { TaskScheduler::TaskProcessors().clear(); }
};

TEST_F(SchedulerTest, RunsTheTasksInOrderOneAfterAnotherSkippingDoneOnes) {
  std::vector<std::string> out;
  auto schedule = TaskScheduler::CreateSchedule(false);
  auto a = std::make_shared<Task>(Record(out, "A", 2));
  auto b = std::make_shared<Task>(Record(out, "B", 1));
  auto c = std::make_shared<Task>(Record(out, "C", 1));
  // B is done before it is added, so three added tasks compile to two.
  b->SetDone();
  schedule->AddTask(a).AddTask(b).AddTask(c);
  EXPECT_EQ(schedule->ScheduledTasks.size(), 2u);
  TaskScheduler::PlaySchedule(schedule);
  hr::Ref<TaskMonoProcessor> processor = TaskScheduler::TaskProcessors()[schedule];
  ASSERT_TRUE(processor);
  EXPECT_EQ(processor->GetGameObject().Name().rfind("Processor_", 0), 0u);
  // The ten characters of Processor_ plus a six-character suffix make 16.
  EXPECT_EQ(processor->GetGameObject().Name().size(), 16u);
  EXPECT_FALSE(processor->IsProcessing);  // starts a frame later
  Step();
  EXPECT_TRUE(processor->IsProcessing);
  Step(6);
  EXPECT_EQ(out, (std::vector<std::string>{"A>", "<A", "C>", "<C"}));
  EXPECT_FALSE(processor->IsProcessing);
}

TEST_F(SchedulerTest, RemoveTaskKeepsTheCompiledListUntilTheNextChange) {
  std::vector<std::string> out;
  auto schedule = TaskScheduler::CreateSchedule(false);
  auto a = std::make_shared<Task>(Record(out, "A", 0));
  schedule->AddTask(a).RemoveTask(a);
  EXPECT_TRUE(schedule->tasks.empty());
  EXPECT_EQ(schedule->ScheduledTasks.size(), 1u);
  // Adding B recompiles the list: A finally drops out and B comes in, so the size stays 1.
  schedule->AddTask(std::make_shared<Task>(Record(out, "B", 0)));
  EXPECT_EQ(schedule->ScheduledTasks.size(), 1u);
}

TEST_F(SchedulerTest, RemoveTaskTakesOutOneCopyOfATaskAddedTwice) {
  std::vector<std::string> out;
  auto schedule = TaskScheduler::CreateSchedule(false);
  auto a = std::make_shared<Task>(Record(out, "A", 0));
  auto b = std::make_shared<Task>(Record(out, "B", 0));
  // The list a, b, a loses its first a, which leaves b, a.
  schedule->AddTask(a).AddTask(b).AddTask(a).RemoveTask(a);
  EXPECT_EQ(schedule->tasks, (std::vector<std::shared_ptr<Task>>{b, a}));
  schedule->RemoveTask(std::make_shared<Task>(Record(out, "never added", 0)));  // not there: nothing changes
  EXPECT_EQ(schedule->tasks.size(), 2u);
  schedule->AddTask(std::make_shared<Task>(Record(out, "C", 0)));
  EXPECT_EQ(std::count(schedule->ScheduledTasks.begin(), schedule->ScheduledTasks.end(), a), 1);
}

TEST_F(SchedulerTest, EndingTheScheduleRemovesItsProcessor) {
  auto schedule = TaskScheduler::CreateSchedule(true);
  hr::Ref<TaskMonoProcessor> processor = TaskScheduler::TaskProcessors()[schedule];
  schedule->OnEndSchedule.Invoke();
  Step();
  EXPECT_FALSE(processor);
  EXPECT_EQ(TaskScheduler::TaskProcessors().count(schedule), 0u);
  schedule->AtEnd();
  EXPECT_FALSE(schedule->IsRunning);
  EXPECT_TRUE(schedule->OnScheduleChange.Empty());
}

}  // namespace scheduler_test
