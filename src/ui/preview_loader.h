// Reads the drawing of the file the list points at on a worker thread, so
// the list never waits: only the last file asked for is delivered.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <string>

#include "drawing/drawing.h"

namespace tenzu {

class PreviewLoader : public QObject {
  Q_OBJECT
 public:
  explicit PreviewLoader(QObject* parent = nullptr);
  ~PreviewLoader() override;

  // Reads `path` (bytes) on the worker; an earlier request not yet delivered
  // is dropped.
  void Request(const std::string& path);
  // Drops every request not yet delivered.
  void Cancel();

 signals:
  // The drawing of `path`, or, when it is null, why it cannot be shown.
  void loaded(const QString& path, std::shared_ptr<const tenzu::Drawing> drawing, const QString& reason);

 private:
  std::shared_ptr<std::atomic<int>> generation_ = std::make_shared<std::atomic<int>>(0);
  QThreadPool worker_;
};

}  // namespace tenzu
