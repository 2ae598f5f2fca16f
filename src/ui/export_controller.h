// Runs one export batch in the background, a drawing at a time, and reports
// it on the thread that started it: the files done with the file to name in
// the status bar, and the end. The window only shows what it is told; tests
// drive it without a window.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "convert/batch_plan.h"
#include "export/drawing_export.h"
#include "ui/background_jobs.h"
#include "ui/export_report.h"

namespace tenzu {

// The status text while one file is written, its paths as the window shows paths.
QString ExportingStatusText(const BatchItem& item, const ExportFormat& format);

class ExportController : public QObject {
  Q_OBJECT
 public:
  explicit ExportController(QObject* parent = nullptr);
  ~ExportController() override;

  // Starts exporting `items` as `format` in the background and returns at
  // once; the signals below arrive on this thread, `finished` last. The
  // items must not be empty, and no export may be running. PDF needs a
  // QGuiApplication.
  void Start(const std::vector<BatchItem>& items, const ExportFormat& format);
  // True from Start until `finished` has been sent.
  bool Running() const { return jobs_.Running(); }
  // Called on the worker after each file, written or not, before it is
  // reported and the next begins; lets a test hold the batch between two files.
  std::function<void()> OnStep;

 public slots:
  // Stops the running export after the file being written; the files after
  // it are not started.
  void Cancel();

 signals:
  // `done` of `total` files are exported (or failed). `statusText` names the
  // file being written now; it is empty once every file is done or the
  // export is cancelled. Start sends it once with done 0.
  void progress(int done, int total, const QString& statusText);
  // The export has ended, the worker stopped.
  void finished(const tenzu::ExportBatchResult& result);

 private:
  bool cancelled_ = false;  // the running export was cancelled
  BackgroundJobs jobs_{this};
};

}  // namespace tenzu
