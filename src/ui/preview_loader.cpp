#include "ui/preview_loader.h"

#include <QPointer>
#include <new>

#include "convert/convert.h"
#include "browse/drawing_file.h"
#include "convert/failure_text.h"
#include "ui/path_names.h"

namespace tenzu {

PreviewLoader::PreviewLoader(QObject* parent, DrawingLimits limits) : QObject(parent), limits_(std::move(limits)) {
  worker_.setMaxThreadCount(1);
  qRegisterMetaType<std::shared_ptr<const tenzu::Drawing>>();
}

PreviewLoader::~PreviewLoader() {
  Cancel();
  worker_.waitForDone();
}

void PreviewLoader::Cancel() {
  ++*generation_;
  worker_.clear();
}

void PreviewLoader::Request(const std::string& path) {
  Cancel();
  const int generation = *generation_;
  const std::shared_ptr<std::atomic<int>> current = generation_;
  QPointer<PreviewLoader> self(this);
  DrawingLimits limits = limits_;
  limits.cancelled = [current, generation] { return *current != generation; };
  worker_.start([=, started = OnReadStarted, ended = OnReadEnded] {
    if (*current != generation) return;
    auto drawing = std::make_shared<Drawing>();
    std::string reason;
    bool ok = false;
    try {
      if (started) started(path);
      ok = ReadDrawingFile(path, *drawing, reason, limits);
    } catch (const std::bad_alloc&) {
      // A drawing too large for the memory left fails alone; the window goes on.
      drawing.reset();
      reason = kOutOfMemoryText;
    }
    const bool cancelled = (drawing && drawing->cancelled) || *current != generation;
    if (ended) ended(path, cancelled);
    if (cancelled) return;
    const QString shown = PathText(path);
    std::shared_ptr<const Drawing> result = ok ? std::move(drawing) : nullptr;
    // The cause in the window's words, not the reader's English.
    const QString why = ok ? QString() : QString::fromStdString(ReadFailureText(reason));
    QMetaObject::invokeMethod(
        self.data(),
        [self, current, generation, shown, result, why] {
          if (self && *current == generation) emit self->loaded(shown, result, why);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace tenzu
