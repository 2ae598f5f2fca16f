// The main window's file side: listing a folder's files, the file type
// filter, sorting, the selection that belongs to files, and opening a file,
// its folder or its path from the list.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>

#include "browse/file_list.h"
#include "ui/batch_commands.h"
#include "ui/file_list_model.h"
#include "ui/main_window.h"
#include "ui/path_names.h"

namespace tenzu {

void MainWindow::ListFolderFiles(const std::string& path, const std::vector<std::string>& keep) {
  const QString shown = PathDisplay(path);
  SetStatusText(QStringLiteral("フォルダ「") + shown + QStringLiteral("」を検索中(ESC:中断)"));
  statusLine->repaint();
  listShown_ = false;
  listedFolder_ = path;
  fileListModel->Clear();
  const int digits = SizeDigitWidth(fileTable->columnWidth(ColSize), 8);
  std::vector<FileRow> rows;
  desktop_.BeginEscWatch();
  const bool finished = ListFolderRows(path, FileFilterOfItem(fileTypeCombo->currentIndex()), rows,
                                       [this] { return desktop_.EscPressed(); });
  fileListModel->SetRows(rows, digits);
  // The sort chosen last holds for every folder listed after it.
  if (sortColumn_ >= 0) fileListModel->SortByColumn(sortColumn_, sortOrder_ == Qt::DescendingOrder);
  if (finished)
    SetStatusText(QStringLiteral("ファイル ") + QString::number(rows.size()) + QStringLiteral(" 件  パス名「") + shown +
                  QStringLiteral("」"));
  else
    SetStatusText(QStringLiteral("検索を中断しました。"));
  listShown_ = !rows.empty();

  const std::vector<int> kept = fileListModel->RowsNamed(keep);
  if (kept.empty()) return;
  QItemSelection selection;
  for (int row : kept)
    selection.select(fileListModel->index(row, 0), fileListModel->index(row, kFileColumnCount - 1));
  fileTable->selectionModel()->setCurrentIndex(fileListModel->index(kept.front(), 0), QItemSelectionModel::NoUpdate);
  fileTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  fileTable->scrollTo(fileListModel->index(kept.front(), 0));
}

std::vector<std::string> MainWindow::SelectedFileNames() const {
  std::vector<int> rows;
  for (const QModelIndex& index : fileTable->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::vector<std::string> names;
  for (int row : SelectedRowsInListOrder(rows))
    if (row < fileListModel->FileRowCount()) names.push_back(fileListModel->CellBytes(row, ColName));
  return names;
}

void MainWindow::onFileTypeChanged() {
  const std::string folder = SelectedFolderPath();
  if (!folderReady_ || folder.empty()) return;
  // The files still shown stay selected.
  ListFolderFiles(folder, SelectedFileNames());
}

void MainWindow::SetFilterFromMenu(FileFilter filter) {
  {
    const QSignalBlocker block(fileTypeCombo);  // not a change of the box
    fileTypeCombo->setCurrentIndex(FileTypeItemOf(filter));
  }
  const std::string folder = SelectedFolderPath();
  if (folderReady_ && !folder.empty())
    ListFolderFiles(folder, SelectedFileNames());
  else if (folderReady_)
    onFolderClicked();
}

void MainWindow::onFileTypeAllChosen() { SetFilterFromMenu(FileFilter::All); }
void MainWindow::onFileTypeJwChosen() { SetFilterFromMenu(FileFilter::JwAny); }
void MainWindow::onFileTypeJwwChosen() { SetFilterFromMenu(FileFilter::Jww); }
void MainWindow::onFileTypeJwsChosen() { SetFilterFromMenu(FileFilter::Jws); }

void MainWindow::onSelectAllClicked() {
  if (!folderReady_) {
    RefuseNoFolder();
    return;
  }
  if (!listShown_) {
    RefuseStart(BatchRefusal::NoList);  // the same refusal as the convert command's
    return;
  }
  fileTable->selectAll();
}

void MainWindow::onSortChanged(int column, Qt::SortOrder order) {
  if (column == ColAttr) {
    // "属性" lists again in the file system's order and forgets the sort.
    sortColumn_ = -1;
    {
      const QSignalBlocker block(fileTableHeader);
      fileTableHeader->setSortIndicator(-1, Qt::AscendingOrder);
    }
    if (listShown_ && !listedFolder_.empty()) ListFolderFiles(listedFolder_, SelectedFileNames());
    return;
  }
  sortColumn_ = column;
  sortOrder_ = order;
  if (!listShown_ || column < 0) return;
  fileListModel->SortByColumn(column, order == Qt::DescendingOrder);
  if (fileTable->currentIndex().isValid()) fileTable->scrollTo(fileTable->currentIndex());
}

std::string MainWindow::FilePathAt(int row) const {
  const std::string& name = fileListModel->CellBytes(row, ColName);
  if (name.empty() || listedFolder_.empty()) return {};
  return listedFolder_ + name;
}

void MainWindow::OpenFileAt(int row) {
  const std::string path = FilePathAt(row);
  if (path.empty()) return;
  if (!desktop_.OpenFile(PathText(path)))
    Refuse(Severity::Warning, QStringLiteral("「") + PathDisplay(fileListModel->CellBytes(row, ColName)) +
                                  QStringLiteral("」を開くプログラムが見つかりません。\n"
                                                 "この種類のファイルを開くプログラムを関連付けて下さい。"));
}

void MainWindow::onFileDoubleClicked() {
  if (!folderReady_) {
    RefuseNoFolder();
    return;
  }
  if (!listShown_) {
    desktop_.SignalRefused();
    SetStatusText(QStringLiteral("図面の格納されているフォルダを指定して下さい。"));
    return;
  }
  OpenFileAt(fileTable->currentIndex().row());
}

void MainWindow::onFileMenuRequested(const QPoint& at) {
  const QModelIndex index = fileTable->indexAt(at);
  if (!listShown_ || !index.isValid() || FilePathAt(index.row()).empty()) return;
  const int row = index.row();
  // The menu acts on the file under the pointer; a file outside the
  // selection becomes the selection, as file managers do.
  if (!fileTable->selectionModel()->isRowSelected(row, QModelIndex()))
    fileTable->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  menuRow_ = row;
  fileContextMenu->popup(fileTable->viewport()->mapToGlobal(at));
}

void MainWindow::onOpenFileChosen() { OpenFileAt(menuRow_); }

void MainWindow::onShowFolderChosen() {
  const std::string file = FilePathAt(menuRow_);
  if (file.empty()) return;
  if (!desktop_.ShowInFolder(PathText(file)))
    Refuse(Severity::Warning, QStringLiteral("フォルダ「") + PathDisplay(listedFolder_) +
                                  QStringLiteral("」を開くファイル マネージャが見つかりません。"));
}

void MainWindow::onCopyPathChosen() {
  const std::string path = FilePathAt(menuRow_);
  if (!path.empty()) QGuiApplication::clipboard()->setText(PathDisplay(path));
}

}  // namespace tenzu
