#include "ui/main_window.h"

#include "ui/path_names.h"

#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "convert/batch_plan.h"
#include "convert/batch_report.h"
#include "io/path_info.h"
#include "settings/settings_file.h"
#include "settings/window_settings.h"
#include "ui/batch_commands.h"
#include "ui/batch_controller.h"
#include "ui/conversion_settings_dialog.h"
#include "ui/drawing_view.h"
#include "ui/export_controller.h"
#include "ui/file_list_controller.h"
#include "ui/folder_tree_controller.h"
#include "ui/folder_tree_items.h"
#include "ui/main_window_widgets.h"
#include "ui/ui_fonts.h"
#include "util/path_text.h"

namespace tenzu {

namespace {

const QString kAskFolder = QString::fromUtf8(BatchRefusalMessage(BatchRefusal::NoFolder).Text);
const QString kBatchCancelled = QStringLiteral("変換作業をキャンセルしました。");
const QString kWaitingForFolder = QStringLiteral("保存先フォルダに別の変換が書き込み中です。終了を待っています。");

}  // namespace

MainWindow::MainWindow(DesktopServices& desktop, QWidget* parent) : QMainWindow(parent), desktop_(desktop) {
  BuildMainWindowWidgets(*this, *this, this);
  folderIcon_ = FolderIcon();
  const auto command = [this](QAction* item, void (MainWindow::*slot)()) {
    connect(item, &QAction::triggered, this, slot);
  };
  command(chooseSearchFolderAction, &MainWindow::onChooseSearchFolder);
  command(browseSearchFolderAction, &MainWindow::onChooseSearchFolder);
  command(refreshAction, &MainWindow::Refresh);
  command(openFileAction, &MainWindow::onOpenFileChosen);
  command(showFolderAction, &MainWindow::onShowFolderChosen);
  command(copyPathAction, &MainWindow::onCopyPathChosen);
  connect(searchFolderEdit, &QLineEdit::returnPressed, this, &MainWindow::onSearchFolderEntered);
  // Enter, or leaving the box after changing it, takes the typed folder.
  connect(saveFolderEdit, &QLineEdit::editingFinished, this, &MainWindow::onSaveFolderEntered);
  connect(fileTableHeader, &QHeaderView::sortIndicatorChanged, this, &MainWindow::onSortChanged);
  connect(fileTable, &QTableView::customContextMenuRequested, this, &MainWindow::onFileMenuRequested);
  setAcceptDrops(true);
  ConnectPreview();
  command(fileTypeAllAction, &MainWindow::onFileTypeAllChosen);
  command(fileTypeJwAction, &MainWindow::onFileTypeJwChosen);
  command(fileTypeJwwAction, &MainWindow::onFileTypeJwwChosen);
  command(fileTypeJwsAction, &MainWindow::onFileTypeJwsChosen);
  command(chooseSaveFolderAction, &MainWindow::onChooseSaveFolderClicked);
  command(exitAction, &MainWindow::onExitChosen);
  command(conversionSettingsAction, &MainWindow::onSettingsClicked);
  connect(fileTypeCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onFileTypeChanged);
  connect(selectAllButton, &QPushButton::clicked, this, &MainWindow::onSelectAllClicked);
  connect(settingsButton, &QPushButton::clicked, this, &MainWindow::onSettingsClicked);
  connect(convertButton, &QPushButton::clicked, this, &MainWindow::onConvertClicked);
  connect(chooseSaveFolderButton, &QPushButton::clicked, this, &MainWindow::onChooseSaveFolderClicked);
  connect(cancelButton, &QPushButton::clicked, this, &MainWindow::CancelJobs);
  command(cancelAction, &MainWindow::CancelJobs);
  settingsDialog_ = new ConversionSettingsDialog(desktop_, settings_, this);
  treeScan_ = new FolderTreeController(this);
  connect(treeScan_, &FolderTreeController::progress, this, &MainWindow::onTreeScanProgress);
  connect(treeScan_, &FolderTreeController::scanned, this, &MainWindow::onTreeScanned);
  fileLister_ = new FileListController(*fileListModel, this);
  connect(fileLister_, &FileListController::listed, this, &MainWindow::onFilesListed);
  batch_ = new BatchController(this);
  batch_->OnFileDone = [this](size_t done) {
    if (OnBatchFileDone) OnBatchFileDone(done);
  };
  connect(batch_, &BatchController::progress, this, &MainWindow::ShowBatchProgress);
  connect(batch_, &BatchController::waitingForFolder, this, [this] { SetStatusText(kWaitingForFolder); });
  connect(batch_, &BatchController::finished, this, &MainWindow::onBatchFinished);
  exporter_ = new ExportController(this);
  exporter_->OnStep = [this] {
    if (OnExportStep) OnExportStep();
  };
  connect(exporter_, &ExportController::progress, this, &MainWindow::ShowBatchProgress);
  connect(exporter_, &ExportController::finished, this, &MainWindow::onExportFinished);
  command(exportDxfAction, &MainWindow::onExportDxfChosen);
  command(exportPdfAction, &MainWindow::onExportPdfChosen);
  SetUpThumbnailView();
}

MainWindow::~MainWindow() = default;

QString MainWindow::StatusText() const { return statusText_; }

void MainWindow::SetStatusText(const QString& text) {
  statusText_ = text;
  if (text.isEmpty()) {
    statusLine->clearMessage();
    return;
  }
  if (!batch_->Running() && !exporter_->Running()) {
    statusLine->showMessage(text);
    return;
  }
  // During a batch the progress bar and the Cancel button take the right end
  // of the bar: a long per-file text loses its middle, not the target's name.
  statusLine->showMessage(statusLine->fontMetrics().elidedText(text, Qt::ElideMiddle, StatusTextRoom()));
}

void MainWindow::setVisible(bool visible) {
  // The settings, window geometry included, are applied before the window
  // first appears, so it appears at its saved place and size.
  if (visible && !shown_) {
    shown_ = true;
    onShown();
  }
  QMainWindow::setVisible(visible);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (batch_->Running() || exporter_->Running()) {
    // The batch stops after its current files; the window closes then.
    closeAfterBatch_ = true;
    CancelJobs();
    event->ignore();
    return;
  }
  onClosing();
  QMainWindow::closeEvent(event);
}

void MainWindow::onShown() {
  folderReady_ = false;
  listShown_ = false;
  scanAborted_ = false;
  fileLister_->SetSort(-1, false);
  fileLister_->Clear();
  {
    const QSignalBlocker block(fileTypeCombo);
    fileTypeCombo->setCurrentIndex(0);
  }
  settings_ = ConvertSettings{};
  QString programFolder = QCoreApplication::applicationDirPath();
  if (!programFolder.endsWith(QLatin1Char('/'))) programFolder += QLatin1Char('/');
  settings_.ProgramFolder = PathBytes(programFolder);
  searchFolder_ = programFolder;
  searchFolderSaved_ = false;
  startFolder_.clear();
  saveFolder_.clear();
  const SettingsFileLocation ini = desktop_.SettingsLocation(settings_.ProgramFolder);
  iniPath_ = PathText(ini.WritePath);
  fileScaleMode_.clear();
  fileScaleValue_.clear();
  LoadSettings(ini.ReadPath);
  KeepOnScreen();
  replacedFromFile_ = ApplySettingsRanges(settings_);
  replacedFromFile_.ModeText = fileScaleMode_;
  replacedFromFile_.ValueText = fileScaleValue_;
  saveFolderEdit->setText(PathDisplay(saveFolder_));
  SetStatusText(kAskFolder);
  // Back where the user left: the saved search folder's tree is scanned once
  // the window shows, and the folder listed last is listed again.
  if (searchFolderSaved_ && QueryPath(PathBytes(searchFolder_)).Kind == PathKind::Folder) {
    ShowSearchFolder();
    startScanPending_ = true;
    QTimer::singleShot(0, this, [this] {
      if (!startScanPending_) return;  // the user opened a folder first
      if (!startFolder_.empty()) openAfterScan_ = FolderToOpen{startFolder_, {}};
      BuildFolderTree();
    });
  }
}

WindowSettings MainWindow::CurrentSettings() const {
  WindowSettings s;
  s.X = x();
  s.Y = y();
  s.Width = width();
  s.Height = height();
  s.DialogX = settingsDialog_->x();
  s.DialogY = settingsDialog_->y();
  const QList<int> panes = splitter->sizes();
  s.LeftPane = panes.isEmpty() ? leftPanel->width() : panes[0];
  s.PreviewWidth = previewAction->isChecked() ? previewPane->width() : 0;
  for (int c = 0; c < kFileColumnCount; ++c) s.ColumnWidths[static_cast<size_t>(c)] = fileTable->columnWidth(c);
  // Only a folder the user chose, typed or dropped is kept: the program's own
  // folder, the start value, is not a place to scan at the next start.
  s.SearchFolder = searchFolderSaved_ ? PathBytes(searchFolder_) : std::string();
  s.SaveFolder = PathBytes(saveFolder_);
  s.ListedFolder = fileLister_->Folder().empty() ? startFolder_ : fileLister_->Folder();
  s.FileType = fileTypeCombo->currentIndex();
  s.View = fileView_;
  s.SortColumn = fileLister_->SortColumn();
  s.SortDescending = fileLister_->SortDescending();
  s.Convert = settings_;
  return s;
}

void MainWindow::LoadSettings(const std::string& file) {
  // The file is read once: its text stays in memory, where the settings are
  // written at close, so that sections and keys of others are kept. A file
  // that exists but cannot be read is never replaced.
  std::string content;
  iniReadable_ = file.empty() || ReadIniFile(file, content);
  ini_ = IniDocument(std::move(content));
  iniReadPath_ = file;
  // Before any place was saved, the window opens in the middle of the
  // screen's room at its first size, and the settings dialog in the middle
  // of the window.
  const QRect room = screen() ? screen()->availableGeometry() : QRect(pos(), size());
  const QSize first = FirstWindowSize(size(), room.size());
  const QRect firstPlace(CentredIn(room, first), first);
  WindowSettings s = CurrentSettings();
  s.LeftPane.reset();
  s.PreviewWidth.reset();
  s.Width = s.Height = 0;  // known only when the file holds them
  s.X = firstPlace.x();
  s.Y = firstPlace.y();
  settingsDialog_->ensurePolished();  // its style sheet's frame counts
  const QPoint dialogPlace = CentredIn(firstPlace, settingsDialog_->sizeHint());
  s.DialogX = dialogPlace.x();
  s.DialogY = dialogPlace.y();
  LoadWindowSettings(ini_, s);
  move(s.X, s.Y);
  resize(s.Width > 0 ? s.Width : first.width(), s.Height > 0 ? s.Height : first.height());
  settingsDialog_->move(s.DialogX, s.DialogY);
  if (s.LeftPane) {
    // The right pane takes what the left pane leaves of the window.
    const int total = width() - splitter->handleWidth();
    splitter->setSizes({*s.LeftPane, std::max(0, total - *s.LeftPane)});
  }
  if (s.PreviewWidth) SetPreviewWidth(*s.PreviewWidth);
  for (int c = 0; c < kFileColumnCount; ++c) fileTable->setColumnWidth(c, s.ColumnWidths[static_cast<size_t>(c)]);
  searchFolderSaved_ = !s.SearchFolder.empty();
  if (searchFolderSaved_) searchFolder_ = PathText(s.SearchFolder);
  startFolder_ = s.ListedFolder;
  saveFolder_ = PathText(s.SaveFolder);
  {
    const QSignalBlocker block(fileTypeCombo);
    fileTypeCombo->setCurrentIndex(s.FileType);
  }
  settings_ = s.Convert;
  ShowFileView(s.View);
  // The sort applies from the first listing on, shown in the header.
  fileLister_->SetSort(s.SortColumn, s.SortDescending);
  {
    const QSignalBlocker block(fileTableHeader);
    fileTableHeader->setSortIndicator(s.SortColumn, s.SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  }
  fileScaleMode_ = s.ScaleModeText;
  fileScaleValue_ = s.ScaleValueText;
}

void MainWindow::KeepOnScreen() {
  // A window wider or taller than the screen it opens on (a small screen,
  // or a place saved on a larger one) is brought onto it whole.
  const QScreen* shown = screen();
  if (!shown) return;
  const QRect room = shown->availableGeometry();
  const QSize size(std::min(width(), room.width()), std::min(height(), room.height()));
  if (size != this->size()) resize(size);
  const int x = std::clamp(this->x(), room.left(), std::max(room.left(), room.right() + 1 - size.width()));
  const int y = std::clamp(this->y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
  if (QPoint(x, y) != pos()) move(x, y);
}

void MainWindow::onClosing() {
  // Work still running for the window is no longer wanted.
  treeScan_->Drop();
  fileLister_->Drop();
  if (!iniPath_.isEmpty()) SaveSettings(PathBytes(iniPath_));
}

void MainWindow::SaveSettings(const std::string& file) {
  // The user's configuration folder may not exist before the first save.
  QDir().mkpath(PathText(FolderOf(file)));
  // Written into a file other than the one read (the first save into the
  // user's folder), the settings join what that file holds.
  if (file != iniReadPath_) {
    std::string content;
    iniReadable_ = ReadIniFile(file, content);
    ini_ = IniDocument(std::move(content));
    iniReadPath_ = file;
  }
  SaveWindowSettings(ini_, CurrentSettings());
  if (iniReadable_) WriteIniFile(file, ini_.Text());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (folderTree && watched == folderTree->viewport() && type == QEvent::MouseButtonRelease) {
    // The selection moved on the press; the click lists what is selected now.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      const bool handled = QMainWindow::eventFilter(watched, event);
      onFolderClicked();
      return handled;
    }
  } else if (((fileTable && watched == fileTable->viewport()) || IsThumbnailViewport(watched)) &&
             type == QEvent::MouseButtonDblClick) {
    onFileDoubleClicked();
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::Refuse(Severity severity, const QString& text) {
  desktop_.SignalRefused();
  desktop_.Tell(this, severity, text);
}

void MainWindow::RefuseStart(BatchRefusal refusal) {
  const RefusalMessage message = BatchRefusalMessage(refusal);
  Refuse(message.Level, QString::fromUtf8(message.Text));
  if (message.InStatus) SetStatusText(QString::fromUtf8(message.Text));
}

void MainWindow::RefuseNoFolder() { RefuseStart(BatchRefusal::NoFolder); }

void MainWindow::onExitChosen() {
  if (desktop_.Confirm(this, Question::Exit, QStringLiteral("終了します。よろしいですか？"))) close();
}

void MainWindow::onSettingsClicked() {
  // The dialog stores on OK itself; values the user confirmed there are no
  // longer the settings file's to tell about.
  if (settingsDialog_->exec() == QDialog::Accepted) replacedFromFile_ = ReplacedSettings{};
}

void MainWindow::onChooseSaveFolderClicked() {
  const QString chosen = desktop_.ChooseFolder(this, QStringLiteral("保存先フォルダの指定"), ChooserStart(saveFolder_));
  if (chosen.isEmpty()) return;
  saveFolder_ = chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/');
  saveFolderEdit->setText(PathDisplay(saveFolder_));
}

void MainWindow::onSaveFolderEntered() {
  const QString shown = PathDisplay(saveFolder_);
  const QString typed = TypedPath(saveFolderEdit->text());
  if (batch_->Running() || typed.isEmpty() || typed == shown) {
    saveFolderEdit->setText(shown);  // a batch writes into the folder it was started with
    return;
  }
  const std::string folder = WithTrailingSeparator(TypedPathBytes(QDir::cleanPath(QDir::fromNativeSeparators(typed))));
  const QString named = PathDisplay(folder);
  const PathKind kind = QueryPath(folder.substr(0, folder.size() - 1)).Kind;
  if (kind != PathKind::Folder) {
    if (kind != PathKind::Missing) {
      Refuse(Severity::Warning, QStringLiteral("「") + named + QStringLiteral("」はフォルダではありません。"));
      saveFolderEdit->setText(shown);
      return;
    }
    // A missing folder is made only when the user says so.
    if (!desktop_.Confirm(
            this, Question::MakeSaveFolder,
            QStringLiteral("保存先フォルダ「") + named + QStringLiteral("」はありません。\n作成しますか？"))) {
      saveFolderEdit->setText(shown);
      return;
    }
    const std::string why = MakeFolderWithParents(folder);
    if (!why.empty()) {
      Refuse(Severity::Error, QStringLiteral("保存先フォルダ「") + named + QStringLiteral("」を作成できません。（") +
                                  QString::fromStdString(why) + QStringLiteral("）"));
      saveFolderEdit->setText(shown);
      return;
    }
  }
  saveFolder_ = PathText(folder);
  saveFolderEdit->setText(PathDisplay(saveFolder_));
}

void MainWindow::onConvertClicked() {
  // One batch at a time, conversion or export; the commands are disabled meanwhile.
  if (batch_->Running() || exporter_->Running()) return;
  const std::string listFolder = SelectedFolderPath();
  const std::string saveFolder = PathBytes(saveFolder_);
  const BatchRefusal refusal = CheckBatchStart(folderReady_, listShown_, saveFolder, listFolder);
  if (refusal != BatchRefusal::None) {
    RefuseStart(refusal);
    return;
  }
  // The selected row range, top to bottom; without a selection, the current row.
  std::vector<int> selected;
  for (const QModelIndex& index : fileTable->selectionModel()->selectedRows()) selected.push_back(index.row());
  const int current = fileTable->currentIndex().isValid() ? fileTable->currentIndex().row() : -1;
  const std::vector<std::string> names = BatchNames(selected, current, fileListModel->FileRowCount(),
                                                    [this](int row) { return fileListModel->CellBytes(row, ColName); });
  const BatchPlan plan = PlanBatch(listFolder, names, saveFolder);
  const std::vector<BatchItem>& items = plan.Items;
  if (NothingToConvert(plan)) {
    Refuse(Severity::Information, QString::fromStdString(NothingToConvertText(plan)));
    return;
  }

  // Settings that cannot be used as they are, before anything is written.
  const SettingsProblems problems = FindSettingsProblems(settings_, replacedFromFile_);
  if (problems.Any()) {
    if (!desktop_.Confirm(this, Question::UseSettingsAnyway, QString::fromStdString(SettingsProblemText(problems)))) {
      SetStatusText(kBatchCancelled);
      return;
    }
    replacedFromFile_ = ReplacedSettings{};  // told
  }
  if (!desktop_.Confirm(this, Question::StartBatch,
                        QString::fromStdString(BatchConfirmText(plan, CountExistingTargets(items), saveFolder)))) {
    SetStatusText(kBatchCancelled);
    return;
  }

  if (items.empty()) {
    FinishBatch(plan, BatchResult{});
    return;
  }
  closeAfterBatch_ = false;
  runningPlan_ = plan;
  BeginBatchProgress(static_cast<int>(items.size()));
  batch_->Start(items, SettingsForBatch(settings_, problems));
  ShowJobState();
  ShowBatchCommands();
}

void MainWindow::onBatchFinished(const BatchResult& result) {
  EndBatchProgress();
  ShowJobState();
  ShowBatchCommands();
  const BatchPlan plan = std::move(runningPlan_);
  runningPlan_ = BatchPlan{};
  FinishBatch(plan, result);
}

void MainWindow::FinishBatch(const BatchPlan& plan, const BatchResult& result) {
  // Every file is accounted for: converted, failed, skipped or not started.
  const BatchTally tally = TallyBatch(plan, result);
  SetStatusText(QString::fromStdString(BatchStatusText(tally)));
  const std::string details = BatchReportDetails(plan, result);
  if (!details.empty())
    desktop_.ShowReport(this, QString::fromUtf8(kBatchReportTitle), QString::fromStdString(BatchReportSummary(tally)),
                        QString::fromStdString(details));
  if (closeAfterBatch_) QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::CancelJobs() {
  // Esc or the Cancel button: the tree scan and the listing show what they
  // read; the batch stops after the files being converted, the export
  // after the file being written.
  treeScan_->Stop();
  fileLister_->Stop();
  if (batch_->Running() || exporter_->Running()) {
    batch_->Cancel();
    exporter_->Cancel();
    cancelButton->setEnabled(false);
  }
}

void MainWindow::ShowJobState() {
  // The Cancel button (and its Esc key) shows while any work runs.
  const bool running = Busy();
  if (!running) cancelButton->setEnabled(true);
  cancelButton->setVisible(running);
  cancelAction->setEnabled(running);
}

bool MainWindow::Scanning() const { return treeScan_->Running(); }

bool MainWindow::Converting() const { return batch_->Running(); }

bool MainWindow::Exporting() const { return exporter_->Running(); }

bool MainWindow::Busy() const {
  return treeScan_->Running() || fileLister_->Running() || batch_->Running() || exporter_->Running();
}

void MainWindow::ShowBatchCommands() {
  const bool idle = !batch_->Running() && !exporter_->Running();
  convertButton->setEnabled(idle);
  exportDxfAction->setEnabled(idle);
  exportPdfAction->setEnabled(idle);
}

void MainWindow::ShowBatchProgress(int done, int total, const QString& statusText) {
  batchProgressBar->setValue(done);
  if (!statusText.isEmpty()) SetStatusText(statusText);
  if (done > 0) emit BatchProgress(done, total);
}

}  // namespace tenzu
