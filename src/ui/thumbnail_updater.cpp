#include "ui/thumbnail_updater.h"

#include <QGuiApplication>
#include <thread>

#include "thumbnail/thumbnail_queue.h"
#include "ui/file_list_model.h"

namespace tenzu {

namespace {

ThumbnailGenerator* MakeDesktopGenerator(QObject* parent) {
  // Pictures twice as large on screens of twice the pixels.
  const ThumbnailSize size = qApp->devicePixelRatio() > 1 ? ThumbnailSize::Large : ThumbnailSize::Normal;
  return new ThumbnailGenerator(ThumbnailCache(), size, static_cast<int>(std::thread::hardware_concurrency()), parent);
}

}  // namespace

ThumbnailUpdater::ThumbnailUpdater(FileListModel& model, std::function<std::string()> listedFolder, QObject* parent)
    : QObject(parent), MakeGenerator(MakeDesktopGenerator), model_(model), listedFolder_(std::move(listedFolder)) {
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
    // A new listing shows from its top until the grid tells otherwise.
    firstInView_ = countInView_ = 0;
    StartList();
  });
  connect(&model_, &QAbstractItemModel::layoutChanged, this, &ThumbnailUpdater::ReorderList);
}

void ThumbnailUpdater::SetActive(bool on) {
  active_ = on;
  if (on) {
    StartList();
  } else if (generator_) {
    generator_->Cancel();  // no pictures are made for a hidden grid
    queuedRows_.clear();
  }
}

void ThumbnailUpdater::ShowRows(int first, int count) {
  firstInView_ = first;
  countInView_ = count;
  if (!active_ || !generator_ || queuedRows_.empty()) return;
  const RowSpan view = QueuedRowsInView(queuedRows_, first, count);
  generator_->SetVisible(view.First, view.Count);
}

std::vector<std::string> ThumbnailUpdater::QueueRowsWithoutPicture() {
  queuedRows_.clear();
  std::vector<std::string> paths;
  const std::string folder = listedFolder_();
  if (folder.empty()) return paths;
  for (int row = 0; row < model_.FileRowCount(); ++row) {
    const std::string& name = model_.CellBytes(row, ColName);
    if (name.empty() || model_.HasThumbnail(row)) continue;
    queuedRows_.push_back(row);
    paths.push_back(folder + name);
  }
  return paths;
}

void ThumbnailUpdater::StartList() {
  if (!active_) return;
  const std::vector<std::string> paths = QueueRowsWithoutPicture();
  if (!generator_) {
    if (paths.empty()) return;
    generator_ = MakeGenerator(this);
    connect(generator_, &ThumbnailGenerator::thumbnailReady, this,
            [this](const std::string& path, const QImage& picture) { OnThumbnailReady(path, picture); });
  }
  const RowSpan view = QueuedRowsInView(queuedRows_, firstInView_, countInView_);
  generator_->Start(paths, view.First, view.Count);
}

void ThumbnailUpdater::ReorderList() {
  if (!active_ || !generator_) return;
  // The same files in the new order; the pictures that arrived stay.
  const std::vector<std::string> paths = QueueRowsWithoutPicture();
  const RowSpan view = QueuedRowsInView(queuedRows_, firstInView_, countInView_);
  generator_->Reorder(paths, view.First, view.Count);
}

void ThumbnailUpdater::OnThumbnailReady(const std::string& path, const QImage& picture) {
  // Pictures come only for the list asked last, whose files are all in the listed folder.
  const std::string folder = listedFolder_();
  if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return;
  model_.SetThumbnail(path.substr(folder.size()), picture);
}

}  // namespace tenzu
