// The main window: search folder and folder tree on the left, the command bar
// and the file list on the right, a status bar at the bottom.
#pragma once

#include <QHeaderView>
#include <QIcon>
#include <QMainWindow>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browse/folder_tree.h"
#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/convert_settings.h"
#include "formats/jwc.h"
#include "formats/jwk.h"
#include "model/jws_document.h"
#include "model/jww_document.h"
#include "settings/ini_file.h"
#include "settings/window_settings.h"
#include "ui/batch_commands.h"
#include "ui/desktop_services.h"
#include "ui/dropped_paths.h"
#include "ui/export_report.h"
#include "ui/file_list_model.h"
#include "ui/main_window_widgets.h"

class QDragEnterEvent;
class QDropEvent;
class QTreeWidgetItem;

namespace tenzu {

class BatchController;
class ExportController;
class FileListController;
class FolderTreeController;
class PreviewController;
class ConversionSettingsDialog;
class ThumbnailUpdater;

class MainWindow : public QMainWindow, private MainWindowWidgets {
  Q_OBJECT
 public:
  explicit MainWindow(DesktopServices& desktop, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Window state that no widget shows, for reading.
  bool FolderReady() const { return folderReady_; }    // a folder tree has been built
  bool ListShown() const { return listShown_; }        // the file list holds at least one file row
  bool ScanAborted() const { return scanAborted_; }    // the last folder-tree scan was stopped
  const QString& IniPath() const { return iniPath_; }  // the settings file that is written at close
  // The folders as texts that keep every byte (see path_names.h).
  const QString& SearchFolder() const { return searchFolder_; }  // ends with "/"
  const QString& SaveFolder() const { return saveFolder_; }      // shown in saveFolderEdit
  const ConvertSettings& Settings() const { return settings_; }  // the conversion settings
  // True while a folder-tree scan runs.
  bool Scanning() const;
  // True while a batch conversion runs.
  bool Converting() const;
  // True while an export batch runs.
  bool Exporting() const;
  // True while any work runs in the background: a scan, a listing, a batch,
  // an export.
  bool Busy() const;

  // Rebuilds the folder tree from the search folder in the background; the
  // tree shown stays until the new one is read.
  void BuildFolderTree();
  // Opens what the program was started with (absolute path bytes), once the
  // window shows: a folder becomes the search folder, JW files are listed
  // and selected.
  void OpenPaths(const std::vector<std::string>& paths);
  // Scans the tree again and lists the listed folder again once it is read,
  // keeping the selected folder and the selected files where they still exist.
  void Refresh();
  // The folder of the selected tree node (bytes, ending with "/"); empty
  // when no node is selected.
  std::string SelectedFolderPath() const;
  // The tree node of `folder` (bytes, ending with "/"); nullptr when the tree
  // does not hold it.
  QTreeWidgetItem* FolderNode(const std::string& folder) const;
  // Called on a worker thread after each converted file of a batch with the
  // number of files done (serialised); lets a caller watch a batch as it runs.
  std::function<void(size_t done)> OnBatchFileDone;
  // Called on the export's worker after each file, before it is reported;
  // lets a caller hold an export between two files.
  std::function<void()> OnExportStep;

  void setVisible(bool visible) override;

  // The status text as set; during a batch the bar may show its middle elided.
  QString StatusText() const;
  void SetStatusText(const QString& text);

 signals:
  // A file of a batch has been converted: `done` of `total`.
  void BatchProgress(int done, int total);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A folder dropped on the window becomes the search folder; JW files
  // dropped are listed and selected.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void onShown();
  void onClosing();
  void onChooseSearchFolder();
  void onFolderClicked();
  void onFileTypeChanged();
  void onFileTypeAllChosen();
  void onFileTypeJwChosen();
  void onFileTypeJwwChosen();
  void onFileTypeJwsChosen();
  void onExitChosen();
  void onSettingsClicked();
  void onSelectAllClicked();
  void onChooseSaveFolderClicked();
  void onSaveFolderEntered();
  void onConvertClicked();
  // A click on a column's header set the sort to `column` and `order`.
  void onSortChanged(int column, Qt::SortOrder order);
  void onFileDoubleClicked();
  // The file list's menu at a point of its viewport.
  void onFileMenuRequested(const QPoint& at);
  // A path typed or pasted into the search folder box, confirmed with Enter.
  void onSearchFolderEntered();
  // The list's current file changed: the preview shows it.
  void onCurrentFileChanged();
  // The file list menu's commands, on the file the menu was opened on.
  void onOpenFileChosen();
  void onShowFolderChosen();
  void onCopyPathChosen();
  // Esc or the Cancel button: stops the work running.
  void CancelJobs();
  // Results of the background work.
  void onTreeScanProgress(int folders);
  void onTreeScanned(const tenzu::FolderTree& tree);
  void onFilesListed(const std::string& folder, int files, bool complete, const std::vector<int>& keptRows);
  void onBatchFinished(const tenzu::BatchResult& result);
  // The export commands (main_window_export.cpp), on the selected files.
  void onExportDxfChosen();
  void onExportPdfChosen();
  void onExportFinished(const tenzu::ExportBatchResult& result);

 private:
  // The window's values as the settings file keeps them.
  WindowSettings CurrentSettings() const;
  void LoadSettings(const std::string& file);
  // Brings the window whole onto the screen it opens on.
  void KeepOnScreen();
  void SaveSettings(const std::string& file);
  void SetFilterFromMenu(FileFilter filter);
  // Signals a refused step and tells why.
  void Refuse(Severity severity, const QString& text);
  // The message of a failed start check (also used by the commands that need
  // a folder or a list).
  void RefuseStart(BatchRefusal refusal);
  void RefuseNoFolder();
  // The Cancel button shown while work runs.
  void ShowJobState();
  // The status bar and the report of a batch that ended (or had nothing to start).
  void FinishBatch(const BatchPlan& plan, const BatchResult& result);
  // Asks for the output folder and exports the selected drawings as `format`.
  void ExportSelected(const ExportFormat& format);
  // The status bar and the report of an export that ended (or had nothing to start).
  void FinishExport(const ExportPlan& plan, const ExportFormat& format, const ExportBatchResult& result);
  // The commands that start a batch, enabled only while none runs.
  void ShowBatchCommands();
  // Selects a tree node, its parents opened, and brings it into view.
  void SelectNode(QTreeWidgetItem* node);
  // A batch reports files done and the file it converts now.
  void ShowBatchProgress(int done, int total, const QString& statusText);
  // Lists the files of `path` (bytes, ending with "/") in the background,
  // sorted as chosen last; the files named in `keep` are selected again.
  void ListFolderFiles(const std::string& path, const std::vector<std::string>& keep = {});
  // The names of the selected files, in list order.
  std::vector<std::string> SelectedFileNames() const;
  // Selects the node of `folder` (bytes, ending with "/") in the tree and
  // lists it; false when the tree holds no such folder.
  bool OpenFolderNode(const std::string& folder, const std::vector<std::string>& keep = {});
  // A folder to search, or JW files to select in their folder's list.
  void OpenRequest(const DropRequest& request);
  // Makes `folder` the search folder and scans its tree.
  void SetSearchFolder(const QString& folder);
  // SetSearchFolder, then the folder's own files listed and its node selected.
  void OpenSearchFolder(const QString& folder);
  // Opens a listed file with its program, telling when none takes it.
  void OpenFileAt(int row);
  // The full path (bytes) of a listed file; empty for no file.
  std::string FilePathAt(int row) const;
  // The preview pane's wiring and its width (0 hides it).
  void ConnectPreview();
  void SetPreviewWidth(int width);
  // Shows the search folder in its box.
  void ShowSearchFolder();
  // The start of a folder chooser: `folder` when it exists, else the home folder.
  static QString ChooserStart(const QString& folder);

  // The thumbnail grid (main_window_thumbnails.cpp): the view menu switches
  // between the list and the grid; a ThumbnailUpdater brings the pictures
  // of the listed files while the grid shows, those in view first.
  void SetUpThumbnailView();
  void ShowFileView(int view);
  void onDetailViewChosen();
  void onThumbnailViewChosen();
  void onFileListReset();
  // Tells the updater the rows the grid shows.
  void onThumbnailViewScrolled();
  void onThumbnailMenuRequested(const QPoint& at);
  // True for the grid's viewport, whose double clicks open files as the list's do.
  bool IsThumbnailViewport(const QObject* watched) const;
  int fileView_ = kFileViewDetails;
  ThumbnailUpdater* thumbnails_ = nullptr;

  // The background work.
  FolderTreeController* treeScan_ = nullptr;
  FileListController* fileLister_ = nullptr;
  BatchController* batch_ = nullptr;
  // A folder to select and list once the tree being scanned is there.
  struct FolderToOpen {
    std::string Folder;             // bytes, ending with "/"
    std::vector<std::string> Keep;  // the files to select again
  };
  std::optional<FolderToOpen> openAfterScan_;
  bool listedDuringScan_ = false;  // the user listed a folder of the old tree during the scan
  BatchPlan runningPlan_;          // the plan of the batch running
  ExportController* exporter_ = nullptr;
  ExportPlan runningExport_;                         // the plan of the export running
  const ExportFormat* runningFormat_ = &kDxfFormat;  // and its format
  QString exportFolder_;  // the folder chosen for the last export, where the chooser opens next

  // Window state.
  bool folderReady_ = false;
  bool listShown_ = false;
  bool searchFolderSaved_ = false;        // the search folder was chosen, typed or saved
  bool startScanPending_ = false;         // the saved search folder is scanned once shown
  std::string startFolder_;               // the folder listed last time, reopened at start
  int menuRow_ = -1;                      // the row the file list menu acts on
  PreviewController* preview_ = nullptr;  // what the preview pane shows
  bool scanAborted_ = false;
  QString iniPath_;
  IniDocument ini_;          // the settings file's text as read at start
  std::string iniReadPath_;  // the file `ini_` holds
  bool iniReadable_ = true;  // false when it existed but could not be read
  QString searchFolder_;
  QString saveFolder_;
  ConvertSettings settings_;

  // The conversion settings dialog, created right after this window.
  ConversionSettingsDialog* settingsDialog_ = nullptr;

  DesktopServices& desktop_;
  bool shown_ = false;
  QString statusText_;  // the whole status text (the bar may show it shortened)
  // Values of the settings file that were out of range and replaced, told
  // at the next batch start; forgotten once told or set in the dialog.
  ReplacedSettings replacedFromFile_;
  std::string fileScaleMode_, fileScaleValue_;  // the texts the settings file held
  bool closeAfterBatch_ = false;
  QIcon folderIcon_;
};

}  // namespace tenzu
