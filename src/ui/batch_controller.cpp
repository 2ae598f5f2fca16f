#include "ui/batch_controller.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <thread>

#include "convert/convert.h"
#include "ui/batch_commands.h"

namespace tenzu {

BatchController::BatchController(QObject* parent)
    : QObject(parent), Jobs(std::max(1u, std::thread::hardware_concurrency())) {}

BatchController::~BatchController() = default;

void BatchController::cancel() {
  if (running_) cancel_ = true;
}

BatchResult BatchController::Run(const std::vector<BatchItem>& items, const ConvertSettings& settings) {
  const auto statusOf = [&items](size_t i) {
    return QString::fromStdString(ConvertingStatusText(items[i].Source, items[i].Target));
  };
  const int total = static_cast<int>(items.size());
  running_ = true;
  cancel_ = false;
  emit progress(0, total, statusOf(0));

  // The workers report each finished file to this thread through queued
  // calls, while the local loop waits for the end.
  BatchTracker tracker(items.size());
  BatchResult result;
  QEventLoop loop;
  BatchOptions options;
  options.Jobs = Jobs;
  options.Cancel = &cancel_;
  options.OnWaitForFolder = [this](const std::string&) {
    QMetaObject::invokeMethod(
        this, [this] { if (!cancel_) emit waitingForFolder(); }, Qt::QueuedConnection);
  };
  // The folder is free: the file being converted is named again.
  options.OnFolderLocked = [&, this](const std::string&) {
    QMetaObject::invokeMethod(
        this,
        [&, this] {
          if (!cancel_ && tracker.Current() < items.size())
            emit progress(static_cast<int>(tracker.Done()), total, statusOf(tracker.Current()));
        },
        Qt::QueuedConnection);
  };
  std::thread worker([&] {
    result = RunBatch(items, settings, options, [&](size_t index, const ConvertOutcome&, size_t done) {
      QMetaObject::invokeMethod(
          this,
          [&, index] {
            const size_t current = tracker.Finish(index);
            const bool named = current < items.size() && !cancel_;
            emit progress(static_cast<int>(tracker.Done()), total, named ? statusOf(current) : QString());
          },
          Qt::QueuedConnection);
      if (OnFileDone) OnFileDone(done);
    });
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  // Progress reports still queued behind the end are delivered before Run
  // returns (they refer to this call's locals).
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  running_ = false;
  emit finished(result);
  return result;
}

}  // namespace tenzu
