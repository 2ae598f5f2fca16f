/*
 * Hands out each waiting path once, in an order that follows the view. Reset, Reorder, SetVisible
 * and Cancel change the list or the view under the mutex and then restart three cursors; Take and
 * TryTake move those cursors through PickLocked. The flags in taken_, not the cursors, keep a file
 * from being handed out twice, and waiting_ must equal the number of false flags, because Take
 * sleeps on it.
 */
#include "thumbnail/thumbnail_queue.h"

#include <algorithm>
#include <unordered_set>

namespace tenzu {

// Both ends are binary searches, so `rows` must ascend. With rows {2, 5, 9}, first 4 and count 5,
// the view ends before row 9 and the answer is First 1, Count 1.
RowSpan QueuedRowsInView(const std::vector<int>& rows, int first, int count) {
  const auto begin = std::lower_bound(rows.begin(), rows.end(), first);
  const auto end = count > 0 ? std::lower_bound(begin, rows.end(), first + count) : begin;
  return {static_cast<size_t>(begin - rows.begin()), static_cast<size_t>(end - begin)};
}

uint64_t ThumbnailQueue::Reset(std::vector<std::string> paths, size_t visibleFirst, size_t visibleCount) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    paths_ = std::move(paths);
    taken_.assign(paths_.size(), false);
    waiting_ = paths_.size();
    visibleFirst_ = std::min(visibleFirst, paths_.size());
    // With visibleFirst_ clamped first, the subtraction cannot wrap, and a huge visibleCount
    // cannot overflow the sum.
    visibleEnd_ = visibleFirst_ + std::min(visibleCount, paths_.size() - visibleFirst_);
    RestartCursorsLocked();
    ++generation_;
  }
  wake_.notify_all();
  // Generation() locks the same non-recursive mutex, so it must come after the block above has
  // released it.
  return Generation();
}

void ThumbnailQueue::Reorder(std::vector<std::string> paths, size_t visibleFirst, size_t visibleCount) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Taken files are matched by path, since their positions change. A path listed twice counts as
    // taken in both places once either was. The generation stays, so jobs already handed out still
    // belong to this list.
    std::unordered_set<std::string> done;
    for (size_t i = 0; i < paths_.size(); ++i)
      if (taken_[i]) done.insert(paths_[i]);
    paths_ = std::move(paths);
    taken_.assign(paths_.size(), false);
    waiting_ = paths_.size();
    for (size_t i = 0; i < paths_.size(); ++i)
      if (done.count(paths_[i])) {
        taken_[i] = true;
        --waiting_;
      }
    visibleFirst_ = std::min(visibleFirst, paths_.size());
    visibleEnd_ = visibleFirst_ + std::min(visibleCount, paths_.size() - visibleFirst_);
    RestartCursorsLocked();
  }
  wake_.notify_all();
}

void ThumbnailQueue::SetVisible(size_t visibleFirst, size_t visibleCount) {
  const std::lock_guard<std::mutex> lock(mutex_);
  visibleFirst_ = std::min(visibleFirst, paths_.size());
  visibleEnd_ = visibleFirst_ + std::min(visibleCount, paths_.size() - visibleFirst_);
  RestartCursorsLocked();
}

uint64_t ThumbnailQueue::Cancel() {
  const std::lock_guard<std::mutex> lock(mutex_);
  paths_.clear();
  taken_.clear();
  waiting_ = 0;
  visibleFirst_ = visibleEnd_ = 0;
  RestartCursorsLocked();
  return ++generation_;
}

// Call with the mutex held, after the view bounds are set. Going back over taken files is
// harmless, as their flags make the search skip them.
void ThumbnailQueue::RestartCursorsLocked() {
  nextInView_ = visibleFirst_;
  nextBelow_ = visibleEnd_;
  nextAbove_ = visibleFirst_;
}

bool ThumbnailQueue::PickLocked(ThumbnailJob& job) {
  if (waiting_ == 0) return false;
  // Each cursor only moves on: files before it in its part are taken, so a
  // whole list costs one pass per change of the view.
  size_t found = paths_.size();
  // With 10 files and 4 to 6 in view, the order is 4, 5, 6, then 7, 8, 9, then 3, 2, 1, 0.
  for (; nextInView_ < visibleEnd_ && found == paths_.size(); ++nextInView_)
    if (!taken_[nextInView_]) found = nextInView_;
  for (; nextBelow_ < paths_.size() && found == paths_.size(); ++nextBelow_)
    if (!taken_[nextBelow_]) found = nextBelow_;
  // nextAbove_ is one past the next candidate, so it is lowered before the look and the unsigned
  // value never drops below 0.
  while (nextAbove_ > 0 && found == paths_.size()) {
    --nextAbove_;
    if (!taken_[nextAbove_]) found = nextAbove_;
  }
  if (found == paths_.size()) return false;
  taken_[found] = true;
  --waiting_;
  job.Path = paths_[found];
  job.Position = found;
  job.Generation = generation_;
  return true;
}

bool ThumbnailQueue::Take(ThumbnailJob& job) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock, [this] { return stopped_ || waiting_ > 0; });
  // Stop wins over files still waiting, and nothing sets stopped_ back, so a later Reset does not
  // revive the queue.
  if (stopped_) return false;
  return PickLocked(job);
}

bool ThumbnailQueue::TryTake(ThumbnailJob& job) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return !stopped_ && PickLocked(job);
}

void ThumbnailQueue::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

uint64_t ThumbnailQueue::Generation() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return generation_;
}

size_t ThumbnailQueue::Waiting() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

}  // namespace tenzu
