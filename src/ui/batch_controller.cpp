#include "ui/batch_controller.h"

#include <algorithm>
#include <thread>

#include "convert/convert.h"
#include "ui/batch_commands.h"

namespace tenzu {

BatchController::BatchController(QObject* parent)
    : QObject(parent), Jobs(std::max(1u, std::thread::hardware_concurrency())) {}

BatchController::~BatchController() {
  // A batch still running (the program quits) stops after its current files.
  *cancel_ = true;
}

void BatchController::Cancel() {
  if (Running()) *cancel_ = true;
}

void BatchController::Start(const std::vector<BatchItem>& items, const ConvertSettings& settings) {
  // Shared, not copied, by the reports of each file.
  const auto list = std::make_shared<const std::vector<BatchItem>>(items);
  const auto statusOf = [list](size_t i) { return ConvertingStatusText((*list)[i].Source, (*list)[i].Target); };
  const int total = static_cast<int>(items.size());
  cancel_ = std::make_shared<std::atomic<bool>>(false);

  // The workers report each finished file to this thread through queued
  // calls; the tracker lives on this thread only.
  auto tracker = std::make_shared<BatchTracker>(items.size());
  std::function<BatchResult(const JobToken&)> work = [this, list, settings, statusOf, total, tracker, cancel = cancel_,
                                                      jobs = Jobs, fileDone = OnFileDone](const JobToken& token) {
    BatchOptions options;
    options.Jobs = jobs;
    options.Cancel = cancel.get();
    options.OnWaitForFolder = [&](const std::string&) {
      token.Post([this, cancel] {
        if (!*cancel) emit waitingForFolder();
      });
    };
    // The folder is free: the file being converted is named again.
    options.OnFolderLocked = [&](const std::string&) {
      token.Post([this, cancel, tracker, statusOf, total] {
        if (!*cancel && tracker->Current() < tracker->Count())
          emit progress(static_cast<int>(tracker->Done()), total, statusOf(tracker->Current()));
      });
    };
    return RunBatch(*list, settings, options, [&](size_t index, const ConvertOutcome&, size_t done) {
      token.Post([this, cancel, tracker, statusOf, total, index] {
        const size_t current = tracker->Finish(index);
        const bool named = current < tracker->Count() && !*cancel;
        emit progress(static_cast<int>(tracker->Done()), total, named ? statusOf(current) : QString());
      });
      if (fileDone) fileDone(done);
    });
  };
  // Reports posted by the workers reach this thread before the result: the
  // result is posted after them.
  jobs_.Start<BatchResult>(std::move(work), [this](const BatchResult& result) { emit finished(result); });
  // Sent before any report of the workers, which arrive through this
  // thread's event loop.
  emit progress(0, total, statusOf(0));
}

}  // namespace tenzu
