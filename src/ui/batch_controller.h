// Runs one batch conversion in the background and reports it on the thread
// that started it: the files done with the file to name in the status bar,
// a wait for another batch writing into the same save folder, and the end.
// The window only shows what it is told; tests drive it without a window.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/convert_settings.h"
#include "ui/background_jobs.h"

namespace tenzu {

class BatchController : public QObject {
  Q_OBJECT
 public:
  explicit BatchController(QObject* parent = nullptr);
  ~BatchController() override;

  // Starts converting `items` in the background and returns at once; the
  // signals below arrive on this thread, `finished` last. The items must not
  // be empty, and no batch may be running.
  void Start(const std::vector<BatchItem>& items, const ConvertSettings& settings);
  // True from Start until `finished` has been sent.
  bool Running() const { return jobs_.Running(); }
  // Worker threads of a batch; the machine's cores by default.
  unsigned Jobs;
  // Called on a worker thread after each converted file with the number of
  // files done (serialised); lets a caller watch a batch as it runs.
  std::function<void(size_t done)> OnFileDone;

 public slots:
  // Stops the running batch after the files being converted.
  void Cancel();

 signals:
  // `done` of `total` files are converted. `statusText` names the file being
  // converted now; it is empty once every file is done or the batch is cancelled.
  // Run sends it once with done 0 before the first file.
  void progress(int done, int total, const QString& statusText);
  // Another batch writes into the save folder: this one waits (not sent once
  // cancelled).
  void waitingForFolder();
  // The batch has ended, every worker stopped.
  void finished(const tenzu::BatchResult& result);

 private:
  // Set by cancel; a batch's own, so that a new batch starts uncancelled.
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  BackgroundJobs jobs_{this};
};

}  // namespace tenzu
