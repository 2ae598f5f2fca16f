// The desktop's shared thumbnail cache on disk (see thumbnail/thumbnail_names.h
// for its layout): a kept picture is used only while the file's URI,
// modification time and size are those it was made for; pictures are written
// whole under a temporary name in their own folder and then renamed, so no
// reader ever finds half a picture; files that cannot be drawn are recorded
// under "fail/tenzu-<version>" and not tried again while they are unchanged.
// Every call may run on any thread at the same time as others.
#pragma once

#include <QImage>
#include <QString>

#include "thumbnail/thumbnail_names.h"
#include "ui/desktop_places.h"

namespace tenzu {

class ThumbnailCache {
 public:
  // `root` is the "thumbnails" folder; it and its folders are made when first
  // written to, readable by their owner only.
  explicit ThumbnailCache(const QString& root = DefaultThumbnailRoot());

  const QString& Root() const { return root_; }
  // Where the picture of a file of this URI is kept.
  QString PicturePath(const std::string& uri, ThumbnailSize size) const;
  QString FailurePath(const std::string& uri) const;

  // The kept picture of the file as it is now; a null image when none is
  // kept for it or the kept one was made for another URI, time or size.
  QImage Find(const ThumbnailStamp& file, ThumbnailSize size) const;
  // Keeps `picture` as the file's thumbnail of `size`. False when it could not
  // be written; then nothing of it is left in the cache.
  bool Save(const ThumbnailStamp& file, ThumbnailSize size, const QImage& picture) const;

  // True when this program version failed to draw the file as it is now.
  bool FailureRecorded(const ThumbnailStamp& file) const;
  // Records that the file, as it is now, cannot be drawn.
  bool RecordFailure(const ThumbnailStamp& file) const;

 private:
  QString root_;
};

}  // namespace tenzu
