// Makes the thumbnails of a list of files on worker threads, files in view
// first, and hands each picture to the thread that owns the generator (the
// window's) through a queued call. Each file: the kept picture from the
// thumbnail cache when it still stands for the file, else the file read and
// drawn at the cache's size and kept; a file that cannot be drawn gets a
// placeholder, is recorded in the cache and not tried again in this session.
// A new list (another folder) drops what was waiting, and pictures of the
// old list that are still being made never reach the new one: their work
// stops within a few thousand parts of the drawing, as it does when the
// generator is destroyed. Nothing here waits on the owner's thread but the
// destructor, for the pictures being stopped.
#pragma once

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "thumbnail/thumbnail_names.h"
#include "ui/thumbnail_cache.h"

namespace tenzu {

// Where a delivered picture came from.
enum class ThumbnailOrigin {
  Cache,    // the kept picture
  Drawn,    // read, drawn and kept now
  Failed,   // could not be drawn now (the placeholder)
  Refused,  // failed earlier in this session or was recorded as failed (the placeholder)
};

class ThumbnailGenerator : public QObject {
  Q_OBJECT
 public:
  // `workers` threads, at least 1 and at most the machine's cores.
  ThumbnailGenerator(ThumbnailCache cache, ThumbnailSize size, int workers, QObject* parent = nullptr);
  ~ThumbnailGenerator() override;

  int Workers() const;
  ThumbnailSize Size() const { return size_; }
  const ThumbnailCache& Cache() const { return cache_; }

  // A new list of files (paths in view order) with `visibleCount` of them
  // in view from `visibleFirst`; results of earlier lists are dropped.
  void Start(const std::vector<std::string>& paths, size_t visibleFirst, size_t visibleCount);
  // The same files in a new order (the list was sorted).
  void Reorder(const std::vector<std::string>& paths, size_t visibleFirst, size_t visibleCount);
  // The view moved: these files come next.
  void SetVisible(size_t visibleFirst, size_t visibleCount);
  // Drops the waiting files and the results of those being made.
  void Cancel();
  // Files of the current list whose pictures have not been delivered yet.
  size_t Outstanding() const { return outstanding_; }

  // The picture a file that cannot be drawn gets, `pixels` square.
  static QImage Placeholder(int pixels);

  // Called on a worker thread before a file's work starts, after its
  // result has been sent, and instead when its work stopped because it was
  // no longer wanted (nothing sent, kept or recorded); tests use them to
  // hold a worker or to watch.
  std::function<void(const std::string& path)> OnWorkStarted;
  std::function<void(const std::string& path)> OnWorkSent;
  std::function<void(const std::string& path)> OnWorkCancelled;
  // The budget of each drawing (tests give hostile drawings a larger one).
  DrawingLimits Limits;

 signals:
  // The picture of `path` (a placeholder when it cannot be drawn).
  void thumbnailReady(const std::string& path, const QImage& picture, tenzu::ThumbnailOrigin origin);
  // Every file of the current list has been delivered.
  void finished();

 private:
  struct Shared;
  void Work();

  ThumbnailCache cache_;
  ThumbnailSize size_;
  std::shared_ptr<Shared> shared_;
  size_t outstanding_ = 0;
};

}  // namespace tenzu
