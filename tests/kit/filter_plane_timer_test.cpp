/*
 * Checks a smoothing filter, plane meshes, a lap timer and a worker thread wrapper, each on its
 * own. The filter and the meshes are judged by plain values, while the restarted timer and the
 * awaited thread need an app whose frames are stepped by hand. A worker is either polled through
 * Update or awaited as a task, and both routes end in OnFinished.
 */
#include <gtest/gtest.h>

#include "engine/core/slots.h"
#include "engine/text/culture.h"
#include "kit/geometry/mesh_helper.h"
#include "kit/timing/perf_timer.h"
#include "kit/timing/thread.h"
#include "kit/values/kalman_filter.h"
#include "support/test_app.h"

namespace veltora {
namespace {

TEST(KalmanFilter, ApproachesAConstantAndStartsOverAfterAReset) {
  KalmanFilter filter;
  // The estimate starts from 0 with a gain of 1 / 1.01, so 10 gives 9.90099.
  EXPECT_NEAR(filter.update(10), 9.90099, 1e-4);
  for (int i = 0; i < 200; ++i) filter.update(10);
  EXPECT_NEAR(filter.X, 10, 1e-3);
  filter.R = 1;
  // Reset drops the estimate but keeps R: with R at 1 the gain is 0.5, so 10 gives 5.
  filter.Reset();
  EXPECT_NEAR(filter.update(10), 5, 1e-4);
  EXPECT_NEAR(KalmanFilterVector3().update({0, -1, 0}).y, -0.990099, 1e-5);
}

TEST(MeshHelper, PutsTheAnchorAtTheOriginAndKeepsTheNormalsOfATwoSidedPlane) {
  using namespace MeshHelper;
  const SlotStore slots;
  // The segment count of 0 counts as 1, hence four vertices and two triangles.
  const Ref<Mesh> floor = CreatePlaneMesh(2, 2, 1, 0, AnchorPoint::TopLeft, false, Orientation::Horizontal);
  EXPECT_EQ(floor->LocalBounds(), Bounds::FromCorners({0, 0, -2}, {2, 0, 0}));
  EXPECT_EQ(floor->Data().subMeshes.at(0), (std::vector<std::uint32_t>{0, 2, 1, 2, 3, 1}));
  EXPECT_EQ(floor->Data().normals, std::vector(4, kUp));
  const Ref<Mesh> card = CreatePlaneMesh(2, 2, 1, 1, AnchorPoint::BottomRight, true, Orientation::Horizontal);
  EXPECT_EQ(card->Data().subMeshes.at(0), (std::vector<std::uint32_t>{0, 2, 1, 2, 3, 1, 0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(card->Data().positions.front(), Vec3(-2, 0, 0));
  const Ref<Mesh> wall = CreatePlaneMesh(4, 2, 2, 3, AnchorPoint::Center, true, Orientation::Vertical);
  // 2 by 3 segments make 6 quads: 6 x 2 triangles x 3 indices x 2 sides = 72, over 3 x 4 = 12
  // vertices that both sides share.
  EXPECT_EQ(wall->Data().subMeshes.at(0).size(), 72u);
  EXPECT_EQ(wall->Data().normals, std::vector(12, -kForward));
}

TEST(PerfTimer, ReportsEachMarkWithItsLap) {
  const SlotStore slots;
  SetCurrentCulture("en-US");
  const PerfTimer timer{"Load", 1, 3, {{1.5, "read"}, {3, "show"}}};
  EXPECT_EQ(timer.GetReport(),
            "####### PerfTimer : Load (2) #######\n# 0.5 - read ## 0.5 :: 0.5 (25.0000%)\n"
            "# 2 - show ## 2 :: 1.5 (75.0000%)\n##### End PerfTime 2 #######");

  // Starting again forgets the marks, and a report without any has only its first and last lines.
  TestApp app;
  PerfTimer again = timer;
  again.Start("Save");
  app.StepSeconds(0.5);
  again.Stop();
  EXPECT_EQ(again.GetReport(), "####### PerfTimer : Save (0.5) #######\n##### End PerfTime 0.5 #######");
}

TEST(Thread, FinishesOnTheCallersThreadUnlessItWasAborted) {
  struct Job final : QelnTools::Thread {
    // Abort has to run here, while mayEnd still exists for the worker to read.
    ~Job() override { Abort(); }
    void ThreadFunction() override {
      while (!mayEnd && !HasBeenAborted()) std::this_thread::yield();
    }
    void OnFinished() override { ++finishes; }
    std::atomic<bool> mayEnd = false;
    int finishes = 0;
  } job;
  job.Start();
  EXPECT_FALSE(job.Update());
  job.Abort();
  EXPECT_TRUE(job.Update());
  EXPECT_EQ(job.finishes, 0);
  job.mayEnd = true;
  job.Start();
  while (!job.Update()) std::this_thread::yield();
  job.Update();
  // Start cleared the abort. Each Update after the end calls OnFinished again: once from the loop,
  // once from the extra call.
  EXPECT_EQ(job.finishes, 2);
}

class JobHost final : public Component {};

TEST(Thread, WaitingForItFinishesOnce) {
  TestApp app;
  struct Job final : QelnTools::Thread {
    ~Job() override { Abort(); }
    void ThreadFunction() override {}
    void OnFinished() override { ++finishes; }
    int finishes = 0;
  } job;
  job.Start();
  SceneObject::Create("Host")->Add<JobHost>()->Start(job.WaitFor());
  ASSERT_TRUE(app.StepUntil([&] { return job.finishes > 0; }));
  app.Step(3);
  EXPECT_EQ(job.finishes, 1);
}

}  // namespace
}  // namespace veltora
