// Reads the drawing of the file the list points at on a worker thread, so
// the list never waits: only the last file asked for is delivered. A read
// no longer wanted (another file asked for, Cancel, the loader destroyed
// with its window) stops within a few thousand parts of the drawing.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "drawing/drawing.h"
#include "ui/background_jobs.h"

namespace tenzu {

class PreviewLoader : public QObject {
  Q_OBJECT
 public:
  explicit PreviewLoader(QObject* parent = nullptr, DrawingLimits limits = {});
  // Stops the read under way and waits for it.
  ~PreviewLoader() override;

  // Reads `path` (bytes) on the worker; an earlier request not yet delivered
  // is dropped.
  void Request(const std::string& path);
  // Drops every request not yet delivered; a read under way stops.
  void Cancel();

  // Called on the worker when a read starts, and when it ends (`cancelled`
  // when it stopped because it was no longer wanted); tests watch with them.
  // Set before Request.
  std::function<void(const std::string& path)> OnReadStarted;
  std::function<void(const std::string& path, bool cancelled)> OnReadEnded;

 signals:
  // The drawing of `path`, or, when it is null, why it cannot be shown
  // (「ファイルが見つかりません」).
  void loaded(const QString& path, std::shared_ptr<const tenzu::Drawing> drawing, const QString& reason);

 private:
  DrawingLimits limits_;
  BackgroundJobs reads_{this};  // last, so that it stops and waits before the rest goes
};

}  // namespace tenzu
