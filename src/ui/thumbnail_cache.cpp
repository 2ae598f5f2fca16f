#include "ui/thumbnail_cache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <map>

#include "io/path_info.h"
#include "io/staged_file.h"
#include "ui/path_names.h"
#include "util/path_text.h"

namespace tenzu {

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Makes `folder` and the folders up to `root` that are missing, each
// readable by its owner only, as the cache's layout asks.
bool MakeFolders(const QString& root, const QString& folder) {
  if (QFileInfo(folder).isDir()) return true;
  QStringList missing;
  for (QString at = folder; !QFileInfo(at).isDir(); at = QFileInfo(at).path()) {
    missing.prepend(at);
    if (at == root || at.size() <= root.size()) break;
  }
  // The generator's workers make the same folders at once: one another
  // thread made meanwhile counts as made (Qt's mkpath on Windows fails when
  // a parent appears between its own steps).
  if (!MakeFolderWithParents(PathBytes(folder)).empty()) return false;
  for (const QString& made : missing) QFile::setPermissions(made, kOwnerOnlyFolder);
  return true;
}

// The kept picture when its stamp names `file`, else a null image. The
// stamp's keys hold colons, which QImageReader's own text lookup splits at:
// they are read from the decoded image.
QImage ReadMatching(const QString& path, const ThumbnailStamp& file) {
  QImageReader reader(path, "png");
  const QImage image = reader.read();
  if (image.isNull()) return {};
  std::map<std::string, std::string> fields;
  for (const QString& key : image.textKeys()) fields[key.toStdString()] = image.text(key).toStdString();
  return StampMatches(fields, file) ? image : QImage();
}

// Writes `picture` with the file's stamp into `path`: whole into a new file
// in its folder (unnamed where the system allows, else under a temporary
// name), then given the name in one step over an earlier picture. On any
// failure the new file is dropped and nothing is left. No sync: a picture
// lost to a power cut is simply made again.
bool WritePicture(const QString& path, const ThumbnailStamp& file, const QImage& picture) {
  // The fields go on the image itself: QImageWriter::setText would split
  // their keys at the colons.
  QImage stamped = picture;
  for (const auto& [key, value] : StampFields(file))
    stamped.setText(QString::fromStdString(key), QString::fromStdString(value));
  stamped.setText(QStringLiteral("Software"), QStringLiteral("tenzu " TENZU_VERSION));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!QImageWriter(&buffer, "png").write(stamped)) return false;
  const std::string target = PathBytes(path);
  StagedFile staged;
  std::string error;
  bool replaced = false;
  return staged.Create(FolderOf(target), error) &&
         staged.Write(std::string_view(png.constData(), static_cast<size_t>(png.size())), error) &&
         staged.SetPermissions(0600) && staged.Commit(target, std::string(), replaced, error);
}

}  // namespace

ThumbnailCache::ThumbnailCache(const QString& root) : root_(QDir::cleanPath(root)) {}

QString ThumbnailCache::PicturePath(const std::string& uri, ThumbnailSize size) const {
  return PathText(ThumbnailPath(PathBytes(root_), size, uri));
}

QString ThumbnailCache::FailurePath(const std::string& uri) const {
  return PathText(tenzu::FailurePath(PathBytes(root_), TENZU_VERSION, uri));
}

QImage ThumbnailCache::Find(const ThumbnailStamp& file, ThumbnailSize size) const {
  return ReadMatching(PicturePath(file.Uri, size), file);
}

bool ThumbnailCache::Save(const ThumbnailStamp& file, ThumbnailSize size, const QImage& picture) const {
  if (picture.isNull()) return false;
  const QString path = PicturePath(file.Uri, size);
  if (!MakeFolders(root_, QFileInfo(path).path())) return false;
  return WritePicture(path, file, picture);
}

bool ThumbnailCache::FailureRecorded(const ThumbnailStamp& file) const {
  return !ReadMatching(FailurePath(file.Uri), file).isNull();
}

bool ThumbnailCache::RecordFailure(const ThumbnailStamp& file) const {
  const QString path = FailurePath(file.Uri);
  if (!MakeFolders(root_, QFileInfo(path).path())) return false;
  // The record is a picture of one clear pixel that carries the stamp.
  QImage mark(1, 1, QImage::Format_ARGB32);
  mark.fill(Qt::transparent);
  return WritePicture(path, file, mark);
}

}  // namespace tenzu
