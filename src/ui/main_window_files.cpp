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
#include "ui/file_list_controller.h"
#include "ui/file_list_model.h"
#include "ui/folder_tree_controller.h"
#include "ui/main_window.h"
#include "ui/path_names.h"

namespace tenzu {

// Only starts the listing: the rows and the final status text come with onFilesListed, and the
// type filter is read from the combo box, so a caller that changes the filter must set the box
// first.
void MainWindow::ListFolderFiles(const std::string& path, const std::vector<std::string>& keep) {
  SetStatusText(QStringLiteral("フォルダ「") + PathDisplay(path) + QStringLiteral("」を検索中(ESC:中断)"));
  // Cleared before the work starts, so that select all, the export, double clicks and the file
  // menu refuse until onFilesListed reports files.
  listShown_ = false;
  if (treeScan_->Running()) listedDuringScan_ = true;
  // Taken from the column's present width, so a resized size column counts from the next listing
  // on.
  fileLister_->SetSizeDigits(SizeDigitWidth(fileTable->columnWidth(ColSize), 8));
  fileLister_->List(path, FileFilterOfItem(fileTypeCombo->currentIndex()), keep);
  ShowJobState();
}

void MainWindow::onFilesListed(const std::string& folder, int files, bool complete, const std::vector<int>& kept) {
  ShowJobState();
  if (complete)
    SetStatusText(QStringLiteral("ファイル ") + QString::number(files) + QStringLiteral(" 件  パス名「") +
                  PathDisplay(folder) + QStringLiteral("」"));
  else
    SetStatusText(QStringLiteral("検索を中断しました。"));
  // Depends on the count alone, not on `complete`: a stopped listing that reports 3 files opens
  // the list's commands, a complete one with 0 leaves them refused.
  listShown_ = files > 0;
  if (kept.empty()) return;
  QItemSelection selection;
  // Each row is selected across all its columns, because selectedRows(), which SelectedFileNames
  // and the export read, returns only rows selected in full.
  for (int row : kept) selection.select(fileListModel->index(row, 0), fileListModel->index(row, kFileColumnCount - 1));
  // NoUpdate moves the current file without touching the selection; the next call then replaces
  // the selection in one step.
  fileTable->selectionModel()->setCurrentIndex(fileListModel->index(kept.front(), 0), QItemSelectionModel::NoUpdate);
  fileTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  fileTable->scrollTo(fileListModel->index(kept.front(), 0));
}

std::vector<std::string> MainWindow::SelectedFileNames() const {
  std::vector<int> rows;
  for (const QModelIndex& index : fileTable->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::vector<std::string> names;
  // Rows from FileRowCount() on hold no file: with 5 file rows, only rows 0 to 4 give a name.
  for (int row : SelectedRowsInListOrder(rows))
    if (row < fileListModel->FileRowCount()) names.push_back(fileListModel->CellBytes(row, ColName));
  return names;
}

// Lists the folder selected in the tree again; without a tree or a selected node the new type just
// waits in the box for the next listing.
void MainWindow::onFileTypeChanged() {
  const std::string folder = SelectedFolderPath();
  if (!folderReady_ || folder.empty()) return;
  // The files still shown stay selected.
  ListFolderFiles(folder, SelectedFileNames());
}

void MainWindow::SetFilterFromMenu(FileFilter filter) {
  {
    // The block ends before the listing below, which is started here once and directly, even when
    // the box already showed this type.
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
    fileLister_->SetSort(-1, false);
    {
      // setSortIndicator emits the header's sort signal, which could lead back into this method
      // with column -1.
      const QSignalBlocker block(fileTableHeader);
      fileTableHeader->setSortIndicator(-1, Qt::AscendingOrder);
    }
    // The folder has to be read again, since sorting the rows at hand can't bring back the file
    // system's order.
    if (listShown_ && !fileLister_->Folder().empty()) ListFolderFiles(fileLister_->Folder(), SelectedFileNames());
    return;
  }
  // Stored before the check below, so a sort chosen while no list shows still applies to the next
  // listing.
  fileLister_->SetSort(column, order == Qt::DescendingOrder);
  if (!listShown_ || column < 0) return;
  fileLister_->Resort();
  // Sorting can move the current file out of view.
  if (fileTable->currentIndex().isValid()) fileTable->scrollTo(fileTable->currentIndex());
}

std::string MainWindow::FilePathAt(int row) const { return fileLister_->FilePathAt(row); }

void MainWindow::OpenFileAt(int row) {
  // An empty path means that the row holds no file, and the call ends without a message.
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
  // Without a current file the row is -1, which OpenFileAt takes as no file.
  OpenFileAt(fileTable->currentIndex().row());
}

void MainWindow::onFileMenuRequested(const QPoint& at) {
  const QModelIndex index = fileTable->indexAt(at);
  if (!listShown_ || !index.isValid() || FilePathAt(index.row()).empty()) return;
  const int row = index.row();
  // The menu acts on the file under the pointer; a file outside the
  // selection becomes the selection, as file managers do.
  if (!fileTable->selectionModel()->isRowSelected(row, QModelIndex()))
    fileTable->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // popup() returns at once, so the chosen command runs later and finds its file through this row.
  menuRow_ = row;
  fileContextMenu->popup(fileTable->viewport()->mapToGlobal(at));
}

void MainWindow::onOpenFileChosen() { OpenFileAt(menuRow_); }

void MainWindow::onShowFolderChosen() {
  const std::string file = FilePathAt(menuRow_);
  if (file.empty()) return;
  if (!desktop_.ShowInFolder(PathText(file)))
    Refuse(Severity::Warning, QStringLiteral("フォルダ「") + PathDisplay(fileLister_->Folder()) +
                                  QStringLiteral("」を開くファイル マネージャが見つかりません。"));
}

void MainWindow::onCopyPathChosen() {
  const std::string path = FilePathAt(menuRow_);
  if (!path.empty()) QGuiApplication::clipboard()->setText(PathDisplay(path));
}

}  // namespace tenzu
