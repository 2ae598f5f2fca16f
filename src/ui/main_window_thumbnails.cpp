// The main window's thumbnail grid: switching between the detail list and
// the grid (the view menu, Ctrl+1 and Ctrl+2, kept in the settings), asking
// for the listed files' pictures with the files in view first, placing the
// pictures that arrive, and the grid's right-click menu.
#include <QAction>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <thread>

#include "thumbnail/thumbnail_queue.h"
#include "ui/file_list_model.h"
#include "ui/file_list_controller.h"
#include "ui/main_window.h"
#include "ui/thumbnail_generator.h"

namespace tenzu {

namespace {

// The rows the grid shows now, at least partly: the first and how many.
// Tiles are laid out in row order, so those in view follow each other.
std::pair<int, int> RowsInView(const QListView& grid, int rowCount) {
  const QRect area = grid.viewport()->rect();
  int first = -1, count = 0;
  for (int row = 0; row < rowCount; ++row) {
    const bool shown = grid.visualRect(grid.model()->index(row, grid.modelColumn())).intersects(area);
    if (shown) {
      if (first < 0) first = row;
      ++count;
    } else if (first >= 0) {
      break;
    }
  }
  return {std::max(first, 0), count};
}

}  // namespace

void MainWindow::SetUpThumbnailView() {
  connect(detailViewAction, &QAction::triggered, this, &MainWindow::onDetailViewChosen);
  connect(thumbnailViewAction, &QAction::triggered, this, &MainWindow::onThumbnailViewChosen);
  connect(fileListModel, &QAbstractItemModel::modelReset, this, &MainWindow::onFileListReset);
  connect(fileListModel, &QAbstractItemModel::layoutChanged, this, &MainWindow::onFileListReordered);
  connect(thumbnailView->verticalScrollBar(), &QScrollBar::valueChanged, this, &MainWindow::onThumbnailViewScrolled);
  connect(thumbnailView->verticalScrollBar(), &QScrollBar::rangeChanged, this, &MainWindow::onThumbnailViewScrolled);
  connect(thumbnailView, &QListView::customContextMenuRequested, this, &MainWindow::onThumbnailMenuRequested);
}

bool MainWindow::IsThumbnailViewport(const QObject* watched) const {
  return thumbnailView && watched == thumbnailView->viewport();
}

void MainWindow::onDetailViewChosen() { ShowFileView(kFileViewDetails); }

void MainWindow::onThumbnailViewChosen() { ShowFileView(kFileViewThumbnails); }

void MainWindow::ShowFileView(int view) {
  const bool grid = view == kFileViewThumbnails;
  fileView_ = grid ? kFileViewThumbnails : kFileViewDetails;
  (grid ? thumbnailViewAction : detailViewAction)->setChecked(true);
  QAbstractItemView* shown = grid ? static_cast<QAbstractItemView*>(thumbnailView) : fileTable;
  QAbstractItemView* hidden = grid ? static_cast<QAbstractItemView*>(fileTable) : thumbnailView;
  if (shown->isVisibleTo(this) && !hidden->isVisibleTo(this)) return;
  // The focus moves before the old view hides: a focused item view that
  // hides passes the focus on as a Tab press would, moving the current file
  // and selecting it alone.
  shown->show();
  if (hidden->hasFocus()) shown->setFocus();
  hidden->hide();
  // The current file stays in sight in the view that shows now.
  if (shown->currentIndex().isValid()) shown->scrollTo(shown->currentIndex());
  if (grid) {
    StartThumbnails();
  } else if (thumbnails_) {
    thumbnails_->Cancel();  // no pictures are made for a hidden grid
    thumbnailRows_.clear();
  }
}

void MainWindow::StartThumbnails() {
  if (fileView_ != kFileViewThumbnails) return;
  thumbnailRows_.clear();
  std::vector<std::string> paths;
  for (int row = 0; row < fileListModel->FileRowCount(); ++row) {
    const std::string path = FilePathAt(row);
    if (path.empty() || fileListModel->HasThumbnail(row)) continue;
    thumbnailRows_.push_back(row);
    paths.push_back(path);
  }
  if (!thumbnails_) {
    if (paths.empty()) return;
    // Pictures twice as large on screens of twice the pixels.
    const ThumbnailSize size = qApp->devicePixelRatio() > 1 ? ThumbnailSize::Large : ThumbnailSize::Normal;
    thumbnails_ = new ThumbnailGenerator(ThumbnailCache(), size, static_cast<int>(std::thread::hardware_concurrency()), this);
    connect(thumbnails_, &ThumbnailGenerator::thumbnailReady, this,
            [this](const std::string& path, const QImage& picture) { onThumbnailReady(path, picture); });
  }
  const auto [first, count] = RowsInView(*thumbnailView, fileListModel->FileRowCount());
  const RowSpan view = QueuedRowsInView(thumbnailRows_, first, count);
  thumbnails_->Start(paths, view.First, view.Count);
}

void MainWindow::onFileListReset() {
  // The empty row of an empty list is no tile.
  thumbnailView->setRowHidden(0, fileListModel->FileRowCount() == 0);
  StartThumbnails();
}

void MainWindow::onFileListReordered() {
  if (fileView_ != kFileViewThumbnails || !thumbnails_) return;
  // The same files in the new order; the pictures that arrived stay.
  thumbnailRows_.clear();
  std::vector<std::string> paths;
  for (int row = 0; row < fileListModel->FileRowCount(); ++row) {
    if (fileListModel->HasThumbnail(row)) continue;
    thumbnailRows_.push_back(row);
    paths.push_back(FilePathAt(row));
  }
  const auto [first, count] = RowsInView(*thumbnailView, fileListModel->FileRowCount());
  const RowSpan view = QueuedRowsInView(thumbnailRows_, first, count);
  thumbnails_->Reorder(paths, view.First, view.Count);
}

void MainWindow::onThumbnailViewScrolled() {
  if (fileView_ != kFileViewThumbnails || !thumbnails_ || thumbnailRows_.empty()) return;
  const auto [first, count] = RowsInView(*thumbnailView, fileListModel->FileRowCount());
  const RowSpan view = QueuedRowsInView(thumbnailRows_, first, count);
  thumbnails_->SetVisible(view.First, view.Count);
}

void MainWindow::onThumbnailReady(const std::string& path, const QImage& picture) {
  // Pictures come only for the list asked last, whose files are all in the listed folder.
  const std::string& listed = fileLister_->Folder();
  if (path.size() <= listed.size() || path.compare(0, listed.size(), listed) != 0) return;
  fileListModel->SetThumbnail(path.substr(listed.size()), picture);
}

void MainWindow::onThumbnailMenuRequested(const QPoint& at) {
  const QModelIndex index = thumbnailView->indexAt(at);
  if (!listShown_ || !index.isValid() || FilePathAt(index.row()).empty()) return;
  const int row = index.row();
  // As in the list: a file outside the selection becomes the selection.
  if (!thumbnailView->selectionModel()->isRowSelected(row, QModelIndex()))
    thumbnailView->selectionModel()->setCurrentIndex(index,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  menuRow_ = row;
  fileContextMenu->popup(thumbnailView->viewport()->mapToGlobal(at));
}

}  // namespace tenzu
