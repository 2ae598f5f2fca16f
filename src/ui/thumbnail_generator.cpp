#include "ui/thumbnail_generator.h"

#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_set>

#include "drawing/drawing_file.h"
#include "render/drawing_painter.h"
#include "thumbnail/thumbnail_queue.h"

namespace tenzu {

struct ThumbnailGenerator::Shared {
  ThumbnailQueue queue;
  // The workers, each running Work until the generator goes, on a pool of
  // the generator's own. Qt's own threads, not std::thread: Qt then frees
  // what it keeps per thread (such as its regular expressions' JIT stacks)
  // as each ends. On Windows a thread Qt only adopts has that freed later by
  // a watcher, which crashed now and then once the thread was gone.
  QThreadPool workers;
  std::atomic<bool> stopping{false};  // the generator is being destroyed
  // Files (URI, time and size) that failed in this session: not tried again.
  std::mutex failedMutex;
  std::unordered_set<std::string> failed;
  // The paths of the current list whose pictures were delivered (owner's thread only).
  std::unordered_set<std::string> delivered;
};

namespace {

std::string FailureKey(const ThumbnailStamp& stamp) {
  return stamp.Uri + '\n' + std::to_string(stamp.ModifiedTime) + '\n' + std::to_string(stamp.Size);
}

size_t CountNotIn(const std::vector<std::string>& paths, const std::unordered_set<std::string>& done) {
  return static_cast<size_t>(
      std::count_if(paths.begin(), paths.end(), [&](const std::string& p) { return !done.count(p); }));
}

}  // namespace

ThumbnailGenerator::ThumbnailGenerator(ThumbnailCache cache, ThumbnailSize size, int workers, QObject* parent)
    : QObject(parent), cache_(std::move(cache)), size_(size), shared_(std::make_shared<Shared>()) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int count = std::clamp(workers, 1, cores);
  shared_->workers.setMaxThreadCount(count);
  for (int i = 0; i < count; ++i) shared_->workers.start([this] { Work(); });
}

ThumbnailGenerator::~ThumbnailGenerator() {
  shared_->stopping = true;
  shared_->queue.Stop();
  shared_->workers.waitForDone();
}

int ThumbnailGenerator::Workers() const { return shared_->workers.maxThreadCount(); }

void ThumbnailGenerator::Start(const std::vector<std::string>& paths, size_t visibleFirst, size_t visibleCount) {
  shared_->delivered.clear();
  outstanding_ = paths.size();
  shared_->queue.Reset(paths, visibleFirst, visibleCount);
}

void ThumbnailGenerator::Reorder(const std::vector<std::string>& paths, size_t visibleFirst, size_t visibleCount) {
  outstanding_ = CountNotIn(paths, shared_->delivered);
  shared_->queue.Reorder(paths, visibleFirst, visibleCount);
}

void ThumbnailGenerator::SetVisible(size_t visibleFirst, size_t visibleCount) {
  shared_->queue.SetVisible(visibleFirst, visibleCount);
}

void ThumbnailGenerator::Cancel() {
  shared_->delivered.clear();
  outstanding_ = 0;
  shared_->queue.Cancel();
}

QImage ThumbnailGenerator::Placeholder(int pixels) {
  // A grey sheet with a frame and a cross: a file with no picture to show.
  QImage image(pixels, pixels, QImage::Format_RGB32);
  image.fill(QColor(236, 236, 236));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(160, 160, 160), std::max(1.0, pixels / 64.0)));
  const double edge = pixels / 4.0;
  const QRectF sheet(edge, edge * 0.75, pixels - 2 * edge, pixels - 1.5 * edge);
  painter.drawRect(sheet);
  painter.drawLine(sheet.topLeft(), sheet.bottomRight());
  painter.drawLine(sheet.topRight(), sheet.bottomLeft());
  painter.end();
  return image;
}

void ThumbnailGenerator::Work() {
  const int pixels = ThumbnailPixels(size_);
  ThumbnailJob job;
  while (shared_->queue.Take(job)) {
    if (OnWorkStarted) OnWorkStarted(job.Path);
    QImage picture;
    ThumbnailOrigin origin = ThumbnailOrigin::Failed;
    ThumbnailStamp stamp;
    if (StampOfFile(job.Path, stamp)) {
      const std::string key = FailureKey(stamp);
      bool refused = false;
      {
        const std::lock_guard<std::mutex> lock(shared_->failedMutex);
        refused = shared_->failed.count(key) > 0;
      }
      if (!refused) picture = cache_.Find(stamp, size_);
      if (!picture.isNull()) {
        origin = ThumbnailOrigin::Cache;
      } else if (refused || cache_.FailureRecorded(stamp)) {
        origin = ThumbnailOrigin::Refused;
      } else {
        // The work stops once the generator goes or the list it is for is replaced.
        DrawingLimits limits = Limits;
        limits.cancelled = [shared = shared_.get(), generation = job.Generation] {
          return shared->stopping || shared->queue.Generation() != generation;
        };
        PaintOptions options;
        options.cancelled = limits.cancelled;
        Drawing drawing;
        std::string reason;
        bool drawn = false, outOfMemory = false;
        try {
          drawn = ReadDrawingFile(job.Path, drawing, reason, limits);
          if (drawn) {
            picture = RenderDrawing(drawing, QSize(pixels, pixels), options);
            drawn = !picture.isNull();
            if (drawn) picture = picture.convertToFormat(QImage::Format_RGB32);
          }
        } catch (const std::bad_alloc&) {
          // No picture now; the file itself may be sound, so no failure is
          // recorded in the cache and the program's next start tries it again.
          drawn = false;
          outOfMemory = true;
        } catch (const std::exception&) {
          drawn = false;
        }
        if (!drawn && limits.cancelled()) {
          if (OnWorkCancelled) OnWorkCancelled(job.Path);
          continue;
        }
        if (drawn) {
          origin = ThumbnailOrigin::Drawn;
          cache_.Save(stamp, size_, picture);
        } else {
          picture = QImage();
          if (!outOfMemory) cache_.RecordFailure(stamp);
        }
      }
      if (origin == ThumbnailOrigin::Failed || origin == ThumbnailOrigin::Refused) {
        const std::lock_guard<std::mutex> lock(shared_->failedMutex);
        shared_->failed.insert(key);
      }
    }
    if (picture.isNull()) picture = Placeholder(pixels);
    // The owner's thread takes the picture only while the list it was made
    // for is still the current one.
    QMetaObject::invokeMethod(
        this,
        [this, path = job.Path, picture, origin, generation = job.Generation] {
          if (generation != shared_->queue.Generation() || !shared_->delivered.insert(path).second) return;
          if (outstanding_ > 0) --outstanding_;
          emit thumbnailReady(path, picture, origin);
          if (outstanding_ == 0) emit finished();
        },
        Qt::QueuedConnection);
    if (OnWorkSent) OnWorkSent(job.Path);
  }
}

}  // namespace tenzu
