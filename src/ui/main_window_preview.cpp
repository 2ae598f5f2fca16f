// The main window's preview pane: a PreviewController decides what it
// shows; the window feeds it the list's current file and whether the pane
// is shown, and keeps the pane's width with the settings.
#include <QAction>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QTableView>

#include "ui/drawing_view.h"
#include "ui/file_list_model.h"
#include "ui/main_window.h"
#include "ui/preview_controller.h"

namespace tenzu {

void MainWindow::ConnectPreview() {
  preview_ = new PreviewController(this);
  connect(preview_, &PreviewController::messageChanged, previewPane, &DrawingView::SetMessage);
  connect(preview_, &PreviewController::drawingReady, previewPane, &DrawingView::SetDrawing);
  connect(previewAction, &QAction::toggled, previewPane, &QWidget::setVisible);
  connect(previewAction, &QAction::toggled, preview_, &PreviewController::SetPaneShown);
  connect(fileTable->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::onCurrentFileChanged);
  // A new listing replaces the model's rows: the current file is gone.
  connect(fileListModel, &QAbstractItemModel::modelReset, this, &MainWindow::onCurrentFileChanged);
  preview_->SetPaneShown(previewAction->isChecked());
}

void MainWindow::SetPreviewWidth(int width) {
  previewAction->setChecked(width > 0);
  if (width <= 0) return;
  const int total = listSplitter->width() - listSplitter->handleWidth();
  const int shown = std::max(width, previewPane->minimumWidth());
  listSplitter->setSizes({std::max(0, total - shown), shown});
}

void MainWindow::onCurrentFileChanged() {
  const QModelIndex current = fileTable->currentIndex();
  const std::string path = current.isValid() ? FilePathAt(current.row()) : std::string();
  preview_->SetCurrentFile(path, path.empty() ? std::string() : fileListModel->CellBytes(current.row(), ColKind));
}

}  // namespace tenzu
