#include "ui/preview_loader.h"

#include <new>

#include "convert/convert.h"
#include "convert/failure_text.h"
#include "drawing/drawing_file.h"
#include "ui/path_names.h"

namespace tenzu {

namespace {

// What a read hands back: the drawing, or why there is none.
struct PreviewRead {
  QString path;
  std::shared_ptr<const Drawing> drawing;
  QString reason;
  bool cancelled = false;
};

}  // namespace

PreviewLoader::PreviewLoader(QObject* parent, DrawingLimits limits) : QObject(parent), limits_(std::move(limits)) {
  qRegisterMetaType<std::shared_ptr<const tenzu::Drawing>>();
}

PreviewLoader::~PreviewLoader() = default;

void PreviewLoader::Cancel() { reads_.Drop(); }

void PreviewLoader::Request(const std::string& path) {
  auto read = [path, limits = limits_, started = OnReadStarted, ended = OnReadEnded](const JobToken& token) mutable {
    limits.cancelled = [&token] { return token.StopRequested(); };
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
    PreviewRead result;
    result.cancelled = (drawing && drawing->cancelled) || token.StopRequested();
    if (ended) ended(path, result.cancelled);
    if (result.cancelled) return result;
    result.path = PathText(path);
    if (ok)
      result.drawing = std::move(drawing);
    else
      result.reason = QString::fromStdString(ReadFailureText(reason));  // the window's words, not the reader's English
    return result;
  };
  reads_.Start<PreviewRead>(std::move(read), [this](PreviewRead result) {
    if (!result.cancelled) emit loaded(result.path, std::move(result.drawing), result.reason);
  });
}

}  // namespace tenzu
