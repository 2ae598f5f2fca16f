// The main window's preview pane: it follows the list's current file, read
// on a worker thread, and can be hidden; its width is kept with the settings.
#include <QAction>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QTableView>

#include "ui/drawing_view.h"
#include "ui/file_list_model.h"
#include "ui/main_window.h"
#include "ui/path_names.h"
#include "ui/preview_loader.h"

namespace tenzu {

namespace {
const QString kLoading = QStringLiteral("読み込み中…");
const QString kNoFileChosen = QStringLiteral("ファイルを選ぶと、ここに図面が表示されます。");
const QString kNotDrawable = QStringLiteral("JWW・JWS 形式の図面だけが表示できます。");
}  // namespace

void MainWindow::ConnectPreview() {
  previewLoader_ = new PreviewLoader(this);
  previewPane->SetMessage(kNoFileChosen);
  connect(previewAction, &QAction::toggled, this, &MainWindow::onPreviewToggled);
  connect(fileTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &MainWindow::onCurrentFileChanged);
  // A new listing replaces the model's rows: the current file is gone.
  connect(fileListModel, &QAbstractItemModel::modelReset, this, &MainWindow::onCurrentFileChanged);
  connect(previewLoader_, &PreviewLoader::loaded, this,
          [this](const QString& path, std::shared_ptr<const Drawing> drawing, const QString& reason) {
            if (path != previewPath_) return;
            if (drawing)
              previewPane->SetDrawing(std::move(drawing));
            else
              previewPane->SetMessage(QStringLiteral("表示できません：") + reason);
          });
}

void MainWindow::SetPreviewWidth(int width) {
  previewAction->setChecked(width > 0);
  if (width <= 0) return;
  const int total = listSplitter->width() - listSplitter->handleWidth();
  const int shown = std::max(width, previewPane->minimumWidth());
  listSplitter->setSizes({std::max(0, total - shown), shown});
}

void MainWindow::onPreviewToggled(bool shown) {
  previewPane->setVisible(shown);
  if (shown) {
    onCurrentFileChanged();
  } else {
    previewLoader_->Cancel();
    previewPath_.clear();
  }
}

void MainWindow::onCurrentFileChanged() {
  if (!previewAction->isChecked()) return;
  const QModelIndex current = fileTable->currentIndex();
  const std::string path = current.isValid() ? FilePathAt(current.row()) : std::string();
  const QString shown = PathText(path);
  if (shown == previewPath_ && !path.empty()) return;
  previewPath_ = shown;
  if (path.empty()) {
    previewLoader_->Cancel();
    previewPane->SetMessage(kNoFileChosen);
    return;
  }
  const std::string& kind = fileListModel->CellBytes(current.row(), ColKind);
  if (kind != ".JWW" && kind != ".JWS") {
    previewLoader_->Cancel();
    previewPane->SetMessage(kNotDrawable);
    return;
  }
  previewPane->SetMessage(kLoading);
  previewLoader_->Request(path);
}

}  // namespace tenzu
