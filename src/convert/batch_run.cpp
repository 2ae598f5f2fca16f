#include "convert/batch_run.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <unordered_map>

#include "io/folder_lock.h"
#include "io/native_file.h"
#include "io/staged_file.h"

namespace tenzu {
namespace {

// Drawings of one worker written but not yet named, synced and named together.
class CommitGroup {
 public:
  struct Entry {
    size_t Index;
    ConvertOutcome Outcome;
    StagedFile File;
  };
  using Report = std::function<void(size_t index, const ConvertOutcome& outcome)>;

  CommitGroup(const std::vector<BatchItem>& items, const BatchOptions& options, Report report)
      : items_(items), options_(options), report_(std::move(report)) {}

  void Add(size_t index, ConvertOutcome outcome, StagedFile file) {
    if (entries_.empty()) started_ = std::chrono::steady_clock::now();
    const int64_t size = FilePosition(file.Handle());
    bytes_ += size > 0 ? static_cast<size_t>(size) : 0;
    entries_.push_back(Entry{index, std::move(outcome), std::move(file)});
    // Groups grow from one file to GroupFiles: the first drawings of a
    // batch are named at once (progress shows, Cancel acts), later ones share
    // their sync with many others.
    if (!options_.Durable || entries_.size() >= std::min(options_.GroupFiles, limit_) ||
        bytes_ >= options_.GroupBytes || std::chrono::steady_clock::now() - started_ >= options_.GroupAge)
      Flush();
  }

  void Flush() {
    if (entries_.empty()) return;
    if (options_.Durable) Sync();
    std::set<std::string> folders;
    for (Entry& e : entries_) {
      const std::string& target = items_[e.Index].Target;
      CommitConversion(e.File, target, e.Outcome);
      if (e.Outcome.Result == ConvertResult::Converted) folders.insert(FolderOf(target));
      report_(e.Index, e.Outcome);
    }
    if (options_.Durable) {
      std::string ignored;
      for (const std::string& folder : folders) (void)SyncFolder(folder, ignored);
    }
    entries_.clear();
    bytes_ = 0;
    limit_ *= 2;
  }

 private:
  // One sync request per file system of the group's files (one per file
  // where the system syncs only files); a file whose content cannot be made
  // durable is not given its name.
  void Sync() {
    std::set<uint64_t> synced;
    std::unordered_map<uint64_t, std::string> failed;
    for (Entry& e : entries_) {
      uint64_t dev = 0;
      if (!FileVolume(e.File.Handle(), dev)) dev = 0;
      if (!synced.count(dev) && !failed.count(dev)) {
        std::string error;
        bool wholeFileSystem = false;
        if (!SyncFileSystemOf(e.File.Handle(), wholeFileSystem, error))
          failed[dev] = error;
        else if (wholeFileSystem)
          synced.insert(dev);
      }
      if (auto f = failed.find(dev); f != failed.end()) {
        e.Outcome.Result = ConvertResult::WriteFailed;
        e.Outcome.Reason = kCannotMakeDurable + f->second;
        e.File.Discard();
      }
    }
  }

  const std::vector<BatchItem>& items_;
  const BatchOptions& options_;
  Report report_;
  std::vector<Entry> entries_;
  size_t bytes_ = 0;
  size_t limit_ = 1;  // files in the current group before it is synced and named
  std::chrono::steady_clock::time_point started_;
};

}  // namespace

BatchResult RunBatch(const std::vector<BatchItem>& items, const ConvertSettings& settings, const BatchOptions& options,
                     const BatchProgressCallback& progress) {
  BatchResult result;
  result.Outcomes.resize(items.size());
  result.Started.assign(items.size(), false);
  const std::atomic<bool>* cancel = options.Cancel;

  // Every save folder is locked before anything is written, in one order
  // so that two batches never wait for each other crosswise.
  std::set<std::string> folders;
  for (const BatchItem& item : items) folders.insert(FolderOf(item.Target));
  std::vector<FolderLock> locks;
  for (const std::string& folder : folders) {
    FolderLock lock;
    bool waited = false;
    const auto got = lock.Acquire(
        folder,
        [&] {
          waited = true;
          if (options.OnWaitForFolder) options.OnWaitForFolder(folder);
        },
        cancel);
    if (got == FolderLock::Result::Cancelled) return result;
    if (got == FolderLock::Result::Locked) {
      if (waited && options.OnFolderLocked) options.OnFolderLocked(folder);
      // Only while no other batch writes here may its temporary names go.
      result.LeftoversRemoved += RemoveStagingLeftovers(folder);
      locks.push_back(std::move(lock));
    }
  }

  // Chains of items with the same target, in order of first appearance.
  std::vector<std::vector<size_t>> chains;
  std::unordered_map<std::string, size_t> chainOf;
  for (size_t i = 0; i < items.size(); ++i) {
    auto [it, fresh] = chainOf.try_emplace(items[i].Target, chains.size());
    if (fresh) chains.emplace_back();
    chains[it->second].push_back(i);
  }

  unsigned jobs = options.Jobs < 1 ? 1 : options.Jobs;
  if (jobs > chains.size()) jobs = static_cast<unsigned>(chains.size() ? chains.size() : 1);
  // Each drawing of a group holds its file open until named: the groups of
  // all workers stay within half of the files this process may open.
  BatchOptions grouped = options;
  if (const size_t files = OpenFileLimit(); files != 0) {
    const size_t room = files > 64 ? (files - 64) / 2 : 1;
    grouped.GroupFiles = std::max<size_t>(1, std::min(options.GroupFiles, room / jobs));
  }

  std::atomic<size_t> nextChain{0};
  std::mutex reportMutex;
  size_t done = 0;
  // Never throws: with memory short, an outcome keeps at least its result
  // and the caller's words about it are left out; the batch goes on.
  auto report = [&](size_t i, const ConvertOutcome& outcome) noexcept {
    std::lock_guard<std::mutex> lock(reportMutex);
    ++done;
    try {
      result.Outcomes[i] = outcome;
      if (progress) progress(i, outcome, done);
    } catch (const std::bad_alloc&) {
      result.Outcomes[i].Result = outcome.Result;
    }
  };
  // One item: a drawing too large for the memory left fails alone (its
  // staged file is discarded, its documents emptied) and the worker goes on.
  const auto runItem = [&](size_t i, CommitGroup& group, JwsDocument& jws, JwwDocument& jww) {
    try {
      StagedFile staged;
      ConvertOutcome outcome =
          StageConversion(items[i].Source, items[i].Target, settings, jws, jww, staged, items[i].ProbeSignature);
      if (outcome.Result == ConvertResult::Converted) {
        group.Add(i, std::move(outcome), std::move(staged));
      } else {
        report(i, outcome);
      }
    } catch (const std::bad_alloc&) {
      ClearJwwDocument(jww);
      ClearJwsDocument(jws);
      ConvertOutcome outcome;
      outcome.Result = ConvertResult::OutOfMemory;
      outcome.Reason = kOutOfMemoryText;
      report(i, outcome);
    }
  };
  auto worker = [&] {
    JwsDocument jws;
    JwwDocument jww;
    CommitGroup group(items, grouped, report);
    size_t current = items.size();
    try {
      for (;;) {
        const size_t c = nextChain.fetch_add(1);
        if (c >= chains.size()) break;
        bool stop = false;
        for (size_t i : chains[c]) {
          if (cancel && cancel->load()) {
            stop = true;
            break;
          }
          {
            std::lock_guard<std::mutex> lock(reportMutex);
            result.Started[i] = true;
          }
          current = i;
          runItem(i, group, jws, jww);
          // A later item of the chain backs up this one's output: it must
          // have its name first.
          if (chains[c].size() > 1) group.Flush();
        }
        if (stop) break;
      }
      group.Flush();
    } catch (const std::bad_alloc&) {
      // Memory ran out outside an item's own handling (even its outcome
      // could not be told): this worker stops, the others go on. The item
      // in hand counts as not started; drawings staged in its group are
      // discarded unnamed and keep the outcome they had.
      std::lock_guard<std::mutex> lock(reportMutex);
      if (current < items.size() && result.Outcomes[current].Result == ConvertResult::JwsUnreadable &&
          result.Outcomes[current].Reason.empty())
        result.Started[current] = false;
    }
  };

  if (jobs == 1) {
    worker();
  } else {
    std::vector<std::thread> threads;
    threads.reserve(jobs);
    for (unsigned j = 0; j < jobs; ++j) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
  }
  return result;
}

BatchResult RunBatch(const std::vector<BatchItem>& items, const ConvertSettings& settings, unsigned jobs,
                     const BatchProgressCallback& progress, const std::atomic<bool>* cancel) {
  BatchOptions options;
  options.Jobs = jobs;
  options.Cancel = cancel;
  return RunBatch(items, settings, options, progress);
}

}  // namespace tenzu
