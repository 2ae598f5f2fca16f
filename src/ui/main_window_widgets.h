// The main window's widgets and how they are laid out: the menus, the search
// folder above the folder tree on the left, the command bar above the file
// list on the right and the status bar with the batch progress and its
// Cancel button. The window connects the commands; this unit only builds.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QAction;
class QComboBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QListView;
class QMainWindow;
class QMenu;
class QMenuBar;
class QObject;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTableView;
class QTreeWidget;
class QWidget;

namespace tenzu {

class DrawingView;
class FileListModel;

// The preview pane's width in a new window.
constexpr int kDefaultPreviewWidth = 280;

// The size of the first window, before any size was saved: the default
// size, grown to three fifths of the screen's room on a large screen, and
// never larger than that room.
QSize FirstWindowSize(QSize defaultSize, QSize room);

// The top left corner that puts `size` in the middle of `room`; a size larger
// than the room starts at its top left.
QPoint CentredIn(const QRect& room, QSize size);

struct MainWindowWidgets {
  QWidget* leftPanel = nullptr;
  QWidget* searchFolderBar = nullptr;
  QLineEdit* searchFolderEdit = nullptr;
  QTreeWidget* folderTree = nullptr;
  QSplitter* splitter = nullptr;
  QWidget* rightPanel = nullptr;
  QWidget* commandBar = nullptr;
  QLabel* fileTypeLabel = nullptr;
  QComboBox* fileTypeCombo = nullptr;
  QPushButton* selectAllButton = nullptr;
  QPushButton* settingsButton = nullptr;
  QPushButton* convertButton = nullptr;
  QLabel* saveFolderLabel = nullptr;
  QLineEdit* saveFolderEdit = nullptr;
  QPushButton* chooseSaveFolderButton = nullptr;
  QSplitter* listSplitter = nullptr;  // the file list and the preview pane
  QTableView* fileTable = nullptr;
  DrawingView* previewPane = nullptr;
  QHeaderView* fileTableHeader = nullptr;
  FileListModel* fileListModel = nullptr;
  QStatusBar* statusLine = nullptr;
  QProgressBar* batchProgressBar = nullptr;  // files done of files to do, during a batch
  QPushButton* cancelButton = nullptr;       // stops the work running (Esc): a scan, a listing, a batch
  QMenuBar* mainMenu = nullptr;
  QMenu* fileMenu = nullptr;
  QAction* chooseSearchFolderAction = nullptr;
  QAction* browseSearchFolderAction = nullptr;  // the button at the search folder box's end
  QAction* refreshAction = nullptr;             // F5: the tree and the list scanned again
  QMenu* fileTypeMenu = nullptr;
  QAction* fileTypeAllAction = nullptr;
  QAction* fileTypeJwAction = nullptr;
  QAction* fileTypeJwwAction = nullptr;
  QAction* fileTypeJwsAction = nullptr;
  QAction* chooseSaveFolderAction = nullptr;
  QAction* exitAction = nullptr;
  QAction* cancelAction = nullptr;  // Esc: stops the work running, as the Cancel button does
  // The selected drawings written as DXF or PDF files into a folder asked
  // for; the same commands are in the file list's right-click menu.
  QMenu* exportMenu = nullptr;
  QAction* exportDxfAction = nullptr;
  QAction* exportPdfAction = nullptr;
  QMenu* viewMenu = nullptr;
  QAction* previewAction = nullptr;  // shows or hides the preview pane
  QMenu* settingsMenu = nullptr;
  QAction* conversionSettingsAction = nullptr;
  QMenu* fileContextMenu = nullptr;  // the file list's right-click menu
  QAction* openFileAction = nullptr;
  QAction* showFolderAction = nullptr;
  QAction* copyPathAction = nullptr;
  // The file list's other view: a grid of thumbnails with names over the same
  // model and the same selection; the view menu switches between the two.
  QListView* thumbnailView = nullptr;
  QAction* detailViewAction = nullptr;
  QAction* thumbnailViewAction = nullptr;

  // During a batch: everything but the status bar with its Cancel button
  // refuses input, and the progress bar counts `count` files from 0.
  void BeginBatchProgress(int count);
  // After a batch: the progress bar and Cancel go, the input comes back.
  void EndBatchProgress();
  // Pixels the status text may take: the bar's width less the batch widgets
  // that are shown at its right end, and at least 40.
  int StatusTextRoom() const;
};

// Names, titles and fills `window` (its menus, central widget and status
// bar, all in layouts) and gives it its default size; `watcher` becomes the
// event filter of the tree's and the file list's viewports.
void BuildMainWindowWidgets(QMainWindow& window, MainWindowWidgets& w, QObject* watcher);

}  // namespace tenzu
