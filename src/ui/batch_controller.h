// Runs one batch conversion on a worker thread and reports it on the thread
// that started it: the files done with the file to name in the status bar,
// a wait for another batch writing into the same save folder, and the end.
// The window only shows what it is told; tests drive it without a window.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/convert_settings.h"

namespace tenzu {

class BatchController : public QObject {
  Q_OBJECT
 public:
  explicit BatchController(QObject* parent = nullptr);
  ~BatchController() override;

  // Converts `items` and returns when every worker has stopped. Meanwhile
  // this thread processes its events (the window paints, the Cancel button
  // works), and the signals below arrive on it. The items must not be empty.
  BatchResult Run(const std::vector<BatchItem>& items, const ConvertSettings& settings);
  bool Running() const { return running_; }
  // Worker threads of a batch; the machine's cores by default.
  unsigned Jobs;
  // Called on a worker thread after each converted file with the number of
  // files done (serialised); lets a caller watch a batch as it runs.
  std::function<void(size_t done)> OnFileDone;

 public slots:
  // Stops the running batch after the files being converted.
  void cancel();

 signals:
  // `done` of `total` files are converted. `statusText` names the file being
  // converted now; it is empty once every file is done or the batch is cancelled.
  // Run sends it once with done 0 before the first file.
  void progress(int done, int total, const QString& statusText);
  // Another batch writes into the save folder: this one waits (not sent once
  // cancelled).
  void waitingForFolder();
  // The batch has ended; sent by Run before it returns.
  void finished(const tenzu::BatchResult& result);

 private:
  bool running_ = false;
  std::atomic<bool> cancel_{false};
};

}  // namespace tenzu
