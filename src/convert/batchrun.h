// Runs a batch of conversions on worker threads, each with its own documents.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "convert/batchplan.h"
#include "convert/convert.h"

namespace tenzu {

// Called after each finished item (from the worker that finished it; calls
// are serialised): the item's index, its outcome, and how many are done.
using TBatchProgress = std::function<void(size_t index, const TConvertOutcome& outcome, size_t done)>;

// Converts every item with `jobs` workers (at least 1). Items that share a
// target run one after another in plan order, so the later one's backup is
// the earlier one's output, as in a run of one worker. `cancel`, when given
// and set, stops each worker before its next item; items not started keep
// the outcome JwsUnreadable with `started` false.
struct TBatchResult {
  std::vector<TConvertOutcome> Outcomes;
  std::vector<bool> Started;
};
TBatchResult RunBatch(const std::vector<TBatchItem>& items, const TConvertSettings& settings,
                      unsigned jobs, const TBatchProgress& progress = {},
                      const std::atomic<bool>* cancel = nullptr);

}  // namespace tenzu
