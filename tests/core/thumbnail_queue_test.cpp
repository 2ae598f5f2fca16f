// The order in which files wait for their thumbnails: the files in view
// first, then below the view, then above it nearest first; a scrolled view
// changes the order at once; a sort keeps what was taken; a new list drops
// the old one; workers on several threads take every file exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "thumbnail/thumbnail_queue.h"

namespace tenzu {
namespace {

std::vector<std::string> Files(int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) paths.push_back("f" + std::to_string(i));
  return paths;
}

// Takes `count` files without waiting (all that wait when count < 0).
std::vector<std::string> TakeAll(ThumbnailQueue& queue, int count = -1) {
  std::vector<std::string> taken;
  ThumbnailJob job;
  while ((count < 0 || static_cast<int>(taken.size()) < count) && queue.TryTake(job)) taken.push_back(job.Path);
  return taken;
}

std::vector<std::string> Names(std::initializer_list<int> numbers) {
  std::vector<std::string> names;
  for (int n : numbers) names.push_back("f" + std::to_string(n));
  return names;
}

TEST(ThumbnailQueue, FilesInViewComeFirstThenBelowThenAbove) {
  struct Case {
    const char* what;
    size_t first, count;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"nothing in view: list order", 0, 0, Names({0, 1, 2, 3, 4, 5, 6, 7})},
      {"the top in view", 0, 3, Names({0, 1, 2, 3, 4, 5, 6, 7})},
      {"the middle in view", 3, 2, Names({3, 4, 5, 6, 7, 2, 1, 0})},
      {"the bottom in view", 6, 2, Names({6, 7, 5, 4, 3, 2, 1, 0})},
      {"a view past the end", 6, 10, Names({6, 7, 5, 4, 3, 2, 1, 0})},
      {"a view wholly past the end", 20, 3, Names({7, 6, 5, 4, 3, 2, 1, 0})},
  };
  for (const Case& c : cases) {
    ThumbnailQueue queue;
    queue.Reset(Files(8), c.first, c.count);
    EXPECT_EQ(queue.Waiting(), 8u) << c.what;
    EXPECT_EQ(TakeAll(queue), c.order) << c.what;
    EXPECT_EQ(queue.Waiting(), 0u) << c.what;
  }
}

TEST(ThumbnailQueue, AScrolledViewReordersWhatStillWaits) {
  ThumbnailQueue queue;
  queue.Reset(Files(10), 0, 3);
  EXPECT_EQ(TakeAll(queue, 2), Names({0, 1}));
  queue.SetVisible(6, 2);  // scrolled down: 6 and 7 next, then 8, 9, then upwards
  EXPECT_EQ(TakeAll(queue, 3), Names({6, 7, 8}));
  queue.SetVisible(1, 3);  // back up: 1 is taken, 2 and 3 wait
  EXPECT_EQ(TakeAll(queue), Names({2, 3, 4, 5, 9}));
}

TEST(ThumbnailQueue, ASortKeepsTakenFilesTakenAndTheGeneration) {
  ThumbnailQueue queue;
  const uint64_t generation = queue.Reset(Files(6), 0, 2);
  EXPECT_EQ(TakeAll(queue, 2), Names({0, 1}));
  // The list sorted the other way: f5 is on top now.
  std::vector<std::string> reversed = Files(6);
  std::reverse(reversed.begin(), reversed.end());
  queue.Reorder(reversed, 0, 2);
  EXPECT_EQ(queue.Generation(), generation);
  EXPECT_EQ(queue.Waiting(), 4u);
  ThumbnailJob job;
  ASSERT_TRUE(queue.TryTake(job));
  EXPECT_EQ(job.Path, "f5");
  EXPECT_EQ(job.Position, 0u);
  EXPECT_EQ(job.Generation, generation);
  EXPECT_EQ(TakeAll(queue), Names({4, 3, 2}));
}

TEST(ThumbnailQueue, ANewListOrACancelDropsTheOldOne) {
  ThumbnailQueue queue;
  const uint64_t first = queue.Reset(Files(5));
  ThumbnailJob job;
  ASSERT_TRUE(queue.TryTake(job));
  EXPECT_EQ(job.Generation, first);
  const uint64_t second = queue.Reset({"g0", "g1"}, 1, 1);
  EXPECT_NE(second, first);
  EXPECT_EQ(TakeAll(queue), (std::vector<std::string>{"g1", "g0"}));
  queue.Reset(Files(3));
  const uint64_t cancelled = queue.Cancel();
  EXPECT_NE(cancelled, second);
  EXPECT_EQ(queue.Waiting(), 0u);
  EXPECT_FALSE(queue.TryTake(job));
  queue.SetVisible(0, 5);  // nothing to order: nothing comes back
  EXPECT_FALSE(queue.TryTake(job));
}

TEST(ThumbnailQueue, WorkersTakeEveryFileOnceAndStopWakesThem) {
  ThumbnailQueue queue;
  constexpr int kFiles = 2000;
  std::vector<std::atomic<int>> takes(kFiles);
  std::atomic<int> stopped{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      ThumbnailJob job;
      while (queue.Take(job)) takes[static_cast<size_t>(std::stoi(job.Path.substr(1)))]++;
      stopped++;
    });
  queue.Reset(Files(kFiles), 700, 50);
  while (queue.Waiting() > 0) std::this_thread::yield();
  // Workers wait for more; Stop ends every Take.
  queue.Stop();
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(stopped, 4);
  for (int i = 0; i < kFiles; ++i) EXPECT_EQ(takes[static_cast<size_t>(i)], 1) << i;
  ThumbnailJob job;
  EXPECT_FALSE(queue.Take(job));
}

TEST(ThumbnailQueue, QueuedRowsInView) {
  // Rows 1, 3, 4, 8, 9 still wait for pictures.
  const std::vector<int> rows = {1, 3, 4, 8, 9};
  struct Case {
    int first, count;
    size_t at, inView;
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {0, 2, 0, 1}, {2, 3, 1, 2},  {3, 5, 1, 2},   {3, 6, 1, 3},
      {5, 3, 3, 0}, {8, 5, 3, 2}, {10, 4, 5, 0}, {0, 100, 0, 5}, {4, 1, 2, 1},
  };
  for (const Case& c : cases) {
    const RowSpan span = QueuedRowsInView(rows, c.first, c.count);
    EXPECT_EQ(span.First, c.at) << c.first << "+" << c.count;
    EXPECT_EQ(span.Count, c.inView) << c.first << "+" << c.count;
  }
}

}  // namespace
}  // namespace tenzu
