// The main window's folder side: the search folder (chosen, typed, dropped),
// the folder tree scan, refreshing, and reopening a folder by its path.
#include <QCollator>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "browse/folder_tree.h"
#include "io/path_info.h"
#include "ui/batch_commands.h"
#include "ui/batch_controller.h"
#include "ui/dropped_paths.h"
#include "ui/file_list_controller.h"
#include "ui/file_list_model.h"
#include "ui/folder_tree_controller.h"
#include "ui/folder_tree_items.h"
#include "ui/main_window.h"
#include "ui/path_names.h"
#include "util/path_text.h"

namespace tenzu {

namespace {
const QString kScanningFolders = QStringLiteral("フォルダ検索中です。（ESC:中断）");
const QString kScanStopped = QStringLiteral("フォルダ検索を中断しました。");

QString WithSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool IsFolder(const std::string& path) { return QueryPath(path).Kind == PathKind::Folder; }

// The local paths of a drag's URLs as their bytes; empty when any of them is
// not local.
std::vector<std::string> LocalPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(LocalFileBytes(url));
  }
  return paths;
}

DropRequest ReadDropData(const QMimeData* data) { return ReadDrop(LocalPaths(data), IsFolder); }
}  // namespace

QString MainWindow::ChooserStart(const QString& folder) {
  return !folder.isEmpty() && IsFolder(PathBytes(folder)) ? folder : QDir::homePath();
}

void MainWindow::onChooseSearchFolder() {
  SetStatusText(QString());
  const QString chosen = desktop_.ChooseFolder(this, QStringLiteral("検索フォルダの指定"),
                                               ChooserStart(searchFolderSaved_ ? searchFolder_ : QString()));
  if (chosen.isEmpty()) return;
  OpenSearchFolder(chosen);
}

void MainWindow::OpenSearchFolder(const QString& folder) {
  // The folder opened is listed too, and selected in the tree, so its own
  // files show at once.
  openAfterScan_ = FolderToOpen{PathBytes(WithSlash(folder)), {}};
  SetSearchFolder(folder);
}

void MainWindow::SetSearchFolder(const QString& folder) {
  searchFolder_ = WithSlash(folder);
  searchFolderSaved_ = true;
  ShowSearchFolder();
  BuildFolderTree();
}

void MainWindow::ShowSearchFolder() { searchFolderEdit->setText(PathDisplay(searchFolder_)); }

void MainWindow::onSearchFolderEntered() {
  const QString typed = TypedPath(searchFolderEdit->text());
  if (typed.isEmpty()) return;
  // The box as shown names the search folder's bytes; a path typed or
  // pasted is looked for in the forms the window shows names in too.
  const QString shown = QDir::fromNativeSeparators(PathDisplay(searchFolder_));
  const QString folder = QDir::cleanPath(WithSlash(QDir::fromNativeSeparators(typed)) == shown
                                             ? searchFolder_
                                             : PathText(TypedPathBytes(QDir::fromNativeSeparators(typed))));
  const std::string bytes = PathBytes(folder);
  if (QueryPath(bytes).Kind == PathKind::File) {
    // A file's path (as "パスをコピー" gives it): its folder is opened and
    // the file selected in the list.
    DropRequest request;
    request.What = DropRequest::Kind::SelectFiles;
    request.Folder = FolderOf(bytes);
    request.Names = {FileNameOf(bytes)};
    OpenRequest(request);
    return;
  }
  if (!IsFolder(bytes)) {
    Refuse(Severity::Warning, QStringLiteral("フォルダ「") + typed + QStringLiteral("」が見つかりません。"));
    return;
  }
  OpenSearchFolder(folder);
}

void MainWindow::BuildFolderTree() {
  startScanPending_ = false;
  if (!IsFolder(PathBytes(searchFolder_))) {
    Refuse(Severity::Information, QStringLiteral("検索フォルダのディスクドライブの準備が出来ていません。"));
    SetStatusText(QString::fromUtf8(BatchRefusalMessage(BatchRefusal::NoFolder).Text));
    openAfterScan_.reset();
    return;
  }
  // The tree shown stays usable until the new one replaces it: its folders
  // can still be listed meanwhile. A scan under way is replaced.
  SetStatusText(kScanningFolders);
  listedDuringScan_ = false;
  treeScan_->Scan(PathBytes(searchFolder_));
  ShowJobState();
}

void MainWindow::onTreeScanProgress(int folders) {
  if (listedDuringScan_) return;  // the status bar tells of that listing
  SetStatusText(kScanningFolders + QStringLiteral("　フォルダ ") + QString::number(folders) + QStringLiteral(" 件"));
}

void MainWindow::onTreeScanned(const FolderTree& tree) {
  scanAborted_ = tree.Aborted;
  // The items are built detached from the view and handed over once at the
  // end: inserting node by node into a shown tree costs a view update per node.
  QTreeWidgetItem* root = FolderTreeItems(tree, PathDisplay(searchFolder_), folderIcon_);
  folderTree->clear();
  folderTree->addTopLevelItem(root);
  root->setExpanded(true);
  folderReady_ = true;
  ShowJobState();
  // A folder the user listed during the scan stays listed, selected in the
  // new tree when it holds it; otherwise the list waits for a folder, or
  // for what was asked to open once the tree is there.
  std::optional<FolderToOpen> open = std::move(openAfterScan_);
  openAfterScan_.reset();
  if (listedDuringScan_) {
    // The status bar tells of that listing.
    if (QTreeWidgetItem* node = FolderNode(fileLister_->Folder())) SelectNode(node);
    return;
  }
  fileLister_->Clear();
  listShown_ = false;
  ShowJobState();
  SetStatusText(scanAborted_ ? kScanStopped : QString());
  if (open && !scanAborted_) OpenFolderNode(open->Folder, open->Keep);
}

void MainWindow::Refresh() {
  if (!folderReady_) {
    RefuseNoFolder();
    return;
  }
  const std::string listed = fileLister_->Folder();
  if (!listed.empty()) openAfterScan_ = FolderToOpen{listed, SelectedFileNames()};
  BuildFolderTree();
}

std::string MainWindow::SelectedFolderPath() const {
  const QList<QTreeWidgetItem*> selected = folderTree->selectedItems();
  return selected.isEmpty() ? std::string() : FolderItemPath(selected.first());
}

QTreeWidgetItem* MainWindow::FolderNode(const std::string& folder) const { return FindFolderItem(folderTree, folder); }

bool MainWindow::OpenFolderNode(const std::string& folder, const std::vector<std::string>& keep) {
  if (!folderReady_) return false;
  QTreeWidgetItem* node = FolderNode(folder);
  if (!node) return false;
  SelectNode(node);
  ListFolderFiles(folder, keep);
  return true;
}

void MainWindow::SelectNode(QTreeWidgetItem* node) {
  for (QTreeWidgetItem* up = node->parent(); up; up = up->parent()) up->setExpanded(true);
  folderTree->setCurrentItem(node);
  folderTree->scrollToItem(node);
}

void MainWindow::onFolderClicked() {
  if (!folderReady_) {
    RefuseNoFolder();
    return;
  }
  const std::string folder = SelectedFolderPath();
  if (!folder.empty()) ListFolderFiles(folder);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!batch_->Running() && ReadDropData(event->mimeData()).What != DropRequest::Kind::Nothing)
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (batch_->Running()) return;  // the window takes no new folder while it converts
  const DropRequest drop = ReadDropData(event->mimeData());
  if (drop.What == DropRequest::Kind::Nothing) return;
  event->acceptProposedAction();
  OpenRequest(drop);
}

void MainWindow::OpenPaths(const std::vector<std::string>& paths) {
  const DropRequest request = ReadDrop(paths, IsFolder);
  if (request.What == DropRequest::Kind::Nothing) return;
  startScanPending_ = false;  // what was asked for replaces the saved folder
  QTimer::singleShot(0, this, [this, request] {
    if (!batch_->Running()) OpenRequest(request);
  });
}

void MainWindow::OpenRequest(const DropRequest& drop) {
  if (drop.What == DropRequest::Kind::SearchFolder) {
    OpenSearchFolder(PathText(drop.Folder));
    return;
  }
  // Files of a folder outside the tree: their folder becomes the search folder.
  if (OpenFolderNode(drop.Folder, drop.Names)) return;
  openAfterScan_ = FolderToOpen{drop.Folder, drop.Names};
  SetSearchFolder(PathText(drop.Folder));
}

}  // namespace tenzu
