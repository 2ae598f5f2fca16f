// The main window's thumbnail grid: switching between the detail list and
// the grid (the view menu, Ctrl+1 and Ctrl+2, kept in the settings), telling
// the ThumbnailUpdater when the grid shows and which rows are in view, and
// the grid's right-click menu.
#include <QAction>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>

#include "ui/file_list_controller.h"
#include "ui/file_list_model.h"
#include "ui/main_window.h"
#include "ui/thumbnail_updater.h"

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
  thumbnails_ = new ThumbnailUpdater(
      *fileListModel, [this] { return fileLister_->Folder(); }, this);
  connect(detailViewAction, &QAction::triggered, this, &MainWindow::onDetailViewChosen);
  connect(thumbnailViewAction, &QAction::triggered, this, &MainWindow::onThumbnailViewChosen);
  connect(fileListModel, &QAbstractItemModel::modelReset, this, &MainWindow::onFileListReset);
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
  if (grid) onThumbnailViewScrolled();
  thumbnails_->SetActive(grid);
}

void MainWindow::onFileListReset() {
  // The empty row of an empty list is no tile.
  thumbnailView->setRowHidden(0, fileListModel->FileRowCount() == 0);
  onThumbnailViewScrolled();
}

void MainWindow::onThumbnailViewScrolled() {
  if (fileView_ != kFileViewThumbnails) return;
  const auto [first, count] = RowsInView(*thumbnailView, fileListModel->FileRowCount());
  thumbnails_->ShowRows(first, count);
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
