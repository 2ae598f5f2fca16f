// Runs a batch of conversions on worker threads, each with its own documents.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "convert/batch_plan.h"
#include "convert/convert.h"

namespace tenzu {

// Called after each finished item (from the worker that finished it; calls
// are serialised): the item's index, its outcome, and how many are done.
using BatchProgressCallback = std::function<void(size_t index, const ConvertOutcome& outcome, size_t done)>;

// The words before the system's text when a group's drawings cannot be made
// durable (synced to the disk) and so are not given their names.
inline constexpr char kCannotMakeDurable[] = "cannot make the new drawing durable: ";

struct BatchOptions {
  unsigned Jobs = 1;  // worker threads, at least 1
  // New drawings are synced to the disk before they take their names, so
  // that after a power cut a target is the earlier file or the complete new
  // one. The cost is shared: each worker writes a group of files, syncs them
  // with one request, then names them all.
  bool Durable = true;
  size_t GroupFiles = 256;
  size_t GroupBytes = size_t{32} << 20;
  std::chrono::milliseconds GroupAge{500};
  // When set, each worker stops before its next item; items not started
  // keep Started false. Staged drawings of a group are still named.
  const std::atomic<bool>* Cancel = nullptr;
  // Called (from the thread that called RunBatch) when another batch holds
  // a save folder's lock; the batch waits for it, or until cancelled.
  std::function<void(const std::string& folder)> OnWaitForFolder;
  // Called (from the same thread) when a folder waited for is free and locked.
  std::function<void(const std::string& folder)> OnFolderLocked;
};

struct BatchResult {
  std::vector<ConvertOutcome> Outcomes;
  std::vector<bool> Started;
  // Temporary files of killed earlier batches removed from the save folders.
  size_t LeftoversRemoved = 0;
};

// Converts every item. Each save folder is locked for the length of the
// batch (another batch into it waits); leftovers of killed batches there
// are removed first. Items that share a target run one after another in
// plan order (a plan from ResolveTargets has none).
BatchResult RunBatch(const std::vector<BatchItem>& items, const ConvertSettings& settings, const BatchOptions& options,
                     const BatchProgressCallback& progress = {});

// The same with default options and `jobs` workers.
BatchResult RunBatch(const std::vector<BatchItem>& items, const ConvertSettings& settings, unsigned jobs,
                     const BatchProgressCallback& progress = {}, const std::atomic<bool>* cancel = nullptr);

}  // namespace tenzu
