// The main window's widgets and how they are laid out: the menus, the search
// folder above the folder tree on the left, the command bar above the file
// list on the right and the status bar with the batch progress and its
// Cancel button. The window connects the commands; this unit only builds.
#pragma once

class QAction;
class QComboBox;
class QHeaderView;
class QLabel;
class QLineEdit;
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

class TFileGridModel;

struct TForm1Widgets {
  QWidget* Panel1 = nullptr;
  QWidget* Panel2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* Panel3 = nullptr;
  QWidget* Panel4 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button4 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QPushButton* Button3 = nullptr;
  QTableView* StringGrid1 = nullptr;
  QHeaderView* StringGrid1Header = nullptr;
  TFileGridModel* GridModel = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;  // files done of files to do, during a batch
  QPushButton* CancelButton = nullptr;   // stops a batch after the current files
  QMenuBar* MainMenu1 = nullptr;
  QMenu* MnuFile = nullptr;
  QAction* MnuFileSFolder = nullptr;
  QMenu* MnuFileType = nullptr;
  QAction* MnuFileType0 = nullptr;
  QAction* MnuFileType1 = nullptr;
  QAction* MnuFileType2 = nullptr;
  QAction* MnuFileType3 = nullptr;
  QAction* MnuFileSave = nullptr;
  QAction* MnuExit = nullptr;
  QMenu* MnuSet = nullptr;
  QAction* MnuSetJWW = nullptr;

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
// bar) and places it; `watcher` becomes the event filter of Panel1 (resizes),
// Edit1 (clicks), the tree's and the grid's viewports and the grid header's.
void BuildForm1Widgets(QMainWindow& window, TForm1Widgets& w, QObject* watcher);

}  // namespace tenzu
