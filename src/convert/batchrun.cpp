/*
 * Groups items by target into chains, then lets workers claim whole chains from a shared counter.
 * Each worker reuses its own two documents, while results and progress go through one mutex.
 */
#include "convert/batchrun.h"

#include <mutex>
#include <thread>
#include <unordered_map>

namespace tenzu {

TBatchResult RunBatch(const std::vector<TBatchItem>& items, const TConvertSettings& settings,
                      unsigned jobs, const TBatchProgress& progress,
                      const std::atomic<bool>* cancel) {
  TBatchResult result;
  result.Outcomes.resize(items.size());
  result.Started.assign(items.size(), false);

  // Chains of items with the same target, in order of first appearance.
  std::vector<std::vector<size_t>> chains;
  std::unordered_map<std::string, size_t> chainOf;
  for (size_t i = 0; i < items.size(); ++i) {
    // Targets A, B, A give chains {0, 2} and {1}: a repeated target keeps its first chain number.
    auto [it, fresh] = chainOf.try_emplace(items[i].Target, chains.size());
    if (fresh) chains.emplace_back();
    chains[it->second].push_back(i);
  }

  std::atomic<size_t> nextChain{0};
  std::mutex reportMutex;
  size_t done = 0;
  auto worker = [&] {
    TJwsData jws;
    TJwwData jww;
    for (;;) {
      // Each fetch_add yields a different chain, so two workers never share a target.
      const size_t c = nextChain.fetch_add(1);
      if (c >= chains.size()) return;
      for (size_t i : chains[c]) {
        if (cancel && cancel->load()) return;
        TConvertOutcome outcome =
            ConvertJwsToJww(items[i].Source, items[i].Target, settings, jws, jww, {},
                            items[i].ProbeSignature);
        // Elements of vector<bool> share bytes, so even writes to different indexes need this
        // lock.
        std::lock_guard<std::mutex> lock(reportMutex);
        result.Outcomes[i] = outcome;
        result.Started[i] = true;
        ++done;
        if (progress) progress(i, outcome, done);
      }
    }
  };

  if (jobs < 1) jobs = 1;
  // Extra workers would find no chain; an empty batch keeps one, which returns at once.
  if (jobs > chains.size()) jobs = static_cast<unsigned>(chains.size() ? chains.size() : 1);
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

}  // namespace tenzu
