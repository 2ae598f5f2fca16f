// The files waiting for their thumbnails, handed to worker threads in the
// order a person looking at the list wants them: the files in view first (top
// to bottom), then those below the view, then those above it, nearest first.
// When the view scrolls the order changes at once; a new list drops what was
// waiting and starts a new generation, so results of the old list can be told
// apart. Safe to use from any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tenzu {

struct ThumbnailJob {
  std::string Path;
  size_t Position = 0;      // the file's place in the list when it was taken
  uint64_t Generation = 0;  // the list it belongs to
};

// Where the rows in view lie in a queue of some of a list's rows: `rows`
// holds ascending row numbers (the rows queued), the view shows `count` rows
// from `first`; the answer is the place in `rows` of the first row in view
// and how many queued rows are in view.
struct RowSpan {
  size_t First = 0;
  size_t Count = 0;
};
RowSpan QueuedRowsInView(const std::vector<int>& rows, int first, int count);

class ThumbnailQueue {
 public:
  // A new list of files in view order, with `visibleCount` files in view from
  // `visibleFirst`; what was waiting is dropped. Returns the new generation.
  uint64_t Reset(std::vector<std::string> paths, size_t visibleFirst = 0, size_t visibleCount = 0);
  // The same list in a new view order (after a sort): files already taken stay
  // taken, files that were not in the list wait too.
  void Reorder(std::vector<std::string> paths, size_t visibleFirst, size_t visibleCount);
  // The files in view are now `visibleCount` files from `visibleFirst`.
  void SetVisible(size_t visibleFirst, size_t visibleCount);
  // Drops every waiting file and starts a new (empty) generation.
  uint64_t Cancel();

  // The next file, waiting for one; false once Stop was called.
  bool Take(ThumbnailJob& job);
  // The next file without waiting; false when none waits.
  bool TryTake(ThumbnailJob& job);
  // Wakes every waiting Take, which then returns false; later calls too.
  void Stop();

  uint64_t Generation() const;
  // Files not yet taken.
  size_t Waiting() const;

 private:
  bool PickLocked(ThumbnailJob& job);
  void RestartCursorsLocked();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::string> paths_;
  std::vector<bool> taken_;
  size_t waiting_ = 0;
  size_t visibleFirst_ = 0, visibleEnd_ = 0;  // clamped to the list
  // Where the next search starts in each part: the view, below it, above it.
  size_t nextInView_ = 0, nextBelow_ = 0, nextAbove_ = 0;
  uint64_t generation_ = 0;
  bool stopped_ = false;
};

}  // namespace tenzu
