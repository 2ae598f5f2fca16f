/*
 * Drives the main window: a chosen search folder is scanned into a tree, the selected node's files
 * fill the grid, and the chosen rows are converted into the save folder. folderReady_ rises once a
 * scan has built the tree and listShown_ once a listing has rows; the later steps test them and
 * refuse or do nothing. scanning_ and converting_ are needed because window events are handled
 * while a scan or a batch runs, so a slot can be entered in the middle of either. Settings are
 * loaded before the first show and saved on close.
 */
#include "ui/unit1.h"

#include "ui/pathnames.h"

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
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "convert/batch_report.h"
#include "convert/batch_plan.h"
#include "convert/file_list.h"
#include "ui/batchcmd.h"
#include "ui/batchcontroller.h"
#include "ui/foldertreeitems.h"
#include "ui/form1widgets.h"
#include "settings/settings_file.h"
#include "ui/uifonts.h"
#include "settings/window_settings.h"
#include "ui/unit2.h"
#include "util/folder_tree.h"

namespace tenzu {

namespace {

// Pending events are processed at most this often during a tree scan.
constexpr qint64 kPumpIntervalMs = 10;

// Taken from the refusal table, so the prompt in the status bar and the refusal box share one
// wording.
const QString kAskFolder = QString::fromUtf8(BatchRefusalMessage(TBatchRefusal::NoFolder).Text);
const QString kBatchCancelled = QStringLiteral("変換作業をキャンセルしました。");
const QString kWaitingForFolder = QStringLiteral("保存先フォルダに別の変換が書き込み中です。終了を待っています。");

}  // namespace

TForm1::TForm1(TUiSeam& seam, QWidget* parent) : QMainWindow(parent), seam_(seam) {
  // Comes first because the connections below need the menu items, the box and the buttons to
  // exist.
  BuildForm1Widgets(*this, *this, this);
  folderIcon_ = FolderIcon();
  const auto command = [this](QAction* item, void (TForm1::*slot)()) {
    connect(item, &QAction::triggered, this, slot);
  };
  command(MnuFileSFolder, &TForm1::MnuFileSFolderClick);
  command(MnuFileType0, &TForm1::MnuFileType0Click);
  command(MnuFileType1, &TForm1::MnuFileType1Click);
  command(MnuFileType2, &TForm1::MnuFileType2Click);
  command(MnuFileType3, &TForm1::MnuFileType3Click);
  command(MnuFileSave, &TForm1::Button3Click);
  command(MnuExit, &TForm1::MnuExitClick);
  command(MnuSetJWW, &TForm1::Button1Click);
  // This signal also fires when code changes the index, so each setCurrentIndex in this class is
  // wrapped in a QSignalBlocker.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox1Change);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(CancelButton, &QPushButton::clicked, this, &TForm1::CancelBatch);
  // Form2 keeps a reference to settings_, so OK in the dialog changes the very object the next
  // batch reads.
  Form2 = new TForm2(seam_, settings_, this);
  batch_ = new TBatchController(this);
  // OnBatchFileDone is looked up at each call, so it can be set or replaced after construction.
  batch_->OnFileDone = [this](size_t done) {
    if (OnBatchFileDone) OnBatchFileDone(done);
  };
  connect(batch_, &TBatchController::progress, this, &TForm1::ShowBatchProgress);
  connect(batch_, &TBatchController::waitingForFolder, this, [this] { SetStatusText(kWaitingForFolder); });
  // The dialog's starting place; LoadSettings passes it along as the present value and then moves
  // the dialog to whatever comes back.
  Form2->move(244, 183);
}

TForm1::~TForm1() = default;

QString TForm1::StatusText() const { return statusText_; }

// statusText_ keeps the whole text even when the bar shows a shortened one, so StatusText()
// returns the message uncut.
void TForm1::SetStatusText(const QString& text) {
  statusText_ = text;
  if (text.isEmpty()) {
    StatusBar1->clearMessage();
    return;
  }
  if (!converting_) {
    StatusBar1->showMessage(text);
    return;
  }
  // During a batch the progress bar and the Cancel button take the right end
  // of the bar: a long per-file text loses its middle, not the target's name.
  StatusBar1->showMessage(StatusBar1->fontMetrics().elidedText(text, Qt::ElideMiddle, StatusTextRoom()));
}

void TForm1::setVisible(bool visible) {
  // The settings, window geometry included, are applied before the window
  // first appears, so it appears at its saved place and size.
  if (visible && !shown_) {
    // Stays true from now on, so hiding the window and showing it again does not put the file's
    // settings over the current ones.
    shown_ = true;
    FormShow();
  }
  QMainWindow::setVisible(visible);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (converting_) {
    // The batch stops after its current files; the window closes then.
    closeAfterBatch_ = true;
    // This only asks the batch to stop. Button4Click is still waiting inside Run at this moment;
    // once Run returns it sees closeAfterBatch_ and closes the window again, this time with
    // converting_ down.
    CancelBatch();
    event->ignore();
    return;
  }
  FormClose();
  QMainWindow::closeEvent(event);
}

// The order counts: defaults first, then the file over them, then the range check on the loaded
// values, and last the controls that show the result.
void TForm1::FormShow() {
  folderReady_ = false;
  listShown_ = false;
  sortDescending_ = false;
  scanAborted_ = false;
  {
    const QSignalBlocker block(ComboBox1);
    ComboBox1->setCurrentIndex(0);
  }
  settings_ = ConvertSettings{};
  QString programFolder = QCoreApplication::applicationDirPath();
  // A root such as "C:/" already ends in "/", while "/opt/tenzu" does not, so the slash is added
  // only where it is missing.
  if (!programFolder.endsWith(QLatin1Char('/'))) programFolder += QLatin1Char('/');
  settings_.ProgramFolder = PathBytes(programFolder);
  searchFolder_ = programFolder;
  saveFolder_.clear();
  const TIniLocation ini = seam_.SettingsLocation(settings_.ProgramFolder);
  // Reading and writing can use different files. The write path is kept for FormClose, and an
  // empty read path leaves the defaults in force.
  iniPath_ = PathText(ini.WritePath);
  fileScaleMode_.clear();
  fileScaleValue_.clear();
  if (!ini.ReadPath.empty()) LoadSettings(ini.ReadPath);
  replacedFromFile_ = ApplySettingsRanges(settings_);
  // The two texts are filled in after the call above because its assignment replaces the whole
  // struct. They serve the settings question Button4Click asks before a batch.
  replacedFromFile_.ModeText = fileScaleMode_;
  replacedFromFile_.ValueText = fileScaleValue_;
  Edit2->setText(saveFolder_);
  SetStatusText(kAskFolder);
}

// Besides saving, this gives LoadSettings its starting values, so it has to return usable values
// before the window has been shown.
TWindowSettings TForm1::CurrentSettings() const {
  TWindowSettings s;
  s.X = x();
  s.Y = y();
  s.Width = width();
  s.Height = height();
  s.DialogX = Form2->x();
  s.DialogY = Form2->y();
  const QList<int> panes = Splitter1->sizes();
  s.LeftPane = panes.isEmpty() ? Panel1->width() : panes[0];
  for (int c = 0; c < kGridColumns; ++c) s.ColumnWidths[static_cast<size_t>(c)] = StringGrid1->columnWidth(c);
  s.SearchFolder = PathBytes(searchFolder_);
  s.SaveFolder = PathBytes(saveFolder_);
  s.FileType = ComboBox1->currentIndex();
  s.Convert = settings_;
  return s;
}

void TForm1::LoadSettings(const std::string& file) {
  TWindowSettings s = CurrentSettings();
  // Emptied so that a value found afterwards comes from the file; without one the splitter keeps
  // its present division.
  s.LeftPane.reset();
  LoadWindowSettings(file, s);
  move(s.X, s.Y);
  resize(s.Width, s.Height);
  Form2->move(s.DialogX, s.DialogY);
  if (s.LeftPane) {
    // The right pane takes what the left pane leaves of the window.
    const int total = width() - Splitter1->handleWidth();
    // width() already reflects the resize above. With a window of 800, a handle of 5 and a left
    // pane of 200, the right pane gets 595; a left pane wider than the window gives it 0 instead
    // of a negative size.
    Splitter1->setSizes({*s.LeftPane, std::max(0, total - *s.LeftPane)});
  }
  for (int c = 0; c < kGridColumns; ++c) StringGrid1->setColumnWidth(c, s.ColumnWidths[static_cast<size_t>(c)]);
  searchFolder_ = PathText(s.SearchFolder);
  saveFolder_ = PathText(s.SaveFolder);
  {
    const QSignalBlocker block(ComboBox1);
    ComboBox1->setCurrentIndex(s.FileType);
  }
  settings_ = s.Convert;
  fileScaleMode_ = s.ScaleModeText;
  fileScaleValue_ = s.ScaleValueText;
}

void TForm1::FormClose() {
  // A scan still running (the window closed while it processed events) stops.
  scanAborted_ = true;
  // The path is empty until FormShow has run, so closing a window that was never shown writes no
  // file.
  if (!iniPath_.isEmpty()) SaveSettings(PathBytes(iniPath_));
}

void TForm1::SaveSettings(const std::string& file) {
  // The user's configuration folder may not exist before the first save.
  QDir().mkpath(PathText(FolderOf(file)));
  SaveWindowSettings(file, CurrentSettings());
}

void TForm1::Panel1Resize() { Edit1->resize(Panel1->contentsRect().width(), Edit1->height()); }

// The null tests in the conditions keep an event that arrives before a widget pointer is set from
// calling viewport() on it.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == Panel1 && Edit1 && type == QEvent::Resize) {
    Panel1Resize();
  } else if (watched == Edit1 && type == QEvent::MouseButtonPress) {
    MnuFileSFolderClick();
    // The press is consumed: a click on the box opens the folder chooser instead of placing a
    // cursor in it.
    return true;
  } else if (TreeView1 && watched == TreeView1->viewport() && type == QEvent::MouseButtonRelease) {
    // The selection moved on the press; the click lists what is selected now.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      // The base filter runs first and its answer is kept, because the return below skips the
      // common one at the end; the event would otherwise pass through the base filter twice.
      const bool handled = QMainWindow::eventFilter(watched, event);
      TreeView1Click();
      return handled;
    }
  } else if (StringGrid1Header && watched == StringGrid1Header->viewport() &&
             type == QEvent::MouseButtonPress) {
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    // The event still goes on to the base filter afterwards, so Qt's own header actions, such as
    // dragging a column border, keep working.
    StringGrid1MouseDown(pos.x(), pos.y());
  } else if (StringGrid1 && watched == StringGrid1->viewport() && type == QEvent::MouseButtonDblClick) {
    StringGrid1DblClick();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::Refuse(TMsgSymbol symbol, const QString& text) {
  seam_.Beep();
  seam_.MessageBox(this, symbol, TMsgButtons::Ok, text);
}

// InStatus decides whether the message also stays in the status bar after the box is closed.
void TForm1::RefuseStart(TBatchRefusal refusal) {
  const TRefusalMessage message = BatchRefusalMessage(refusal);
  Refuse(message.Symbol, QString::fromUtf8(message.Text));
  if (message.InStatus) SetStatusText(QString::fromUtf8(message.Text));
}

void TForm1::RefuseNoFolder() { RefuseStart(TBatchRefusal::NoFolder); }

void TForm1::MnuFileSFolderClick() {
  if (scanning_) return;  // no second scan while one runs
  SetStatusText(QString());
  StatusBar1->repaint();
  const QString chosen = seam_.ChooseFolder(this, QStringLiteral("検索フォルダの指定"), searchFolder_);
  // Cancelling leaves searchFolder_, the tree and the list as they were; only the status text has
  // been cleared.
  if (chosen.isEmpty()) return;
  searchFolder_ = chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/');
  Edit1->setText(searchFolder_);
  BuildFolderTree();
}

// pumpTimer_ must have been started, which BuildFolderTree does. It restarts after the events are
// done, so time spent on them does not count towards the next interval. Any slot of the window may
// run inside processEvents().
void TForm1::PumpEvents() {
  if (pumpTimer_.elapsed() < kPumpIntervalMs) return;
  QCoreApplication::processEvents();
  pumpTimer_.restart();
}

void TForm1::BuildFolderTree() {
  if (scanning_) return;
  SetStatusText(QStringLiteral("フォルダ検索中です。（ESC:中断）"));
  // Draws the message at once; an ordinary update would wait for event processing, which starts
  // only within the scan.
  StatusBar1->repaint();
  // Checked before anything is cleared, so a folder that cannot be reached leaves the old tree and
  // list usable.
  if (!QFileInfo(searchFolder_).isDir()) {
    Refuse(TMsgSymbol::Information, QStringLiteral("検索フォルダのディスクドライブの準備が出来ていません。"));
    SetStatusText(kAskFolder);
    return;
  }
  // Both flags go down before events are processed, so a click on the tree or on select-all during
  // the scan is refused rather than working on half-built data.
  listShown_ = false;
  GridModel->Clear();
  folderReady_ = false;
  scanAborted_ = false;

  // Must be up before the first PumpEvents: a click on the folder box handled there would
  // otherwise start a scan inside this one.
  scanning_ = true;
  TreeView1->setEnabled(false);
  TreeView1->clear();
  seam_.BeginEscWatch();
  pumpTimer_.start();
  // The window keeps painting during the scan; Esc, or the window closing,
  // stops it.
  TFolderScanHooks hooks;
  // Events are processed before the flag is read, so a window closed during that very call stops
  // the scan immediately.
  hooks.Stop = [this] {
    PumpEvents();
    return scanAborted_ || seam_.EscPressed();
  };
  // Orders folder names by the locale's rules instead of by their bytes. The hook holds the
  // collator by reference, so it has to live until ScanFolderTree returns.
  QCollator collator;
  hooks.Less = [&collator](const std::string& a, const std::string& b) {
    return collator.compare(PathText(a), PathText(b)) < 0;
  };
  const TFolderTree tree = ScanFolderTree(PathBytes(searchFolder_), hooks);
  // Either side may know of the stop: FormClose sets the flag while events are processed, and the
  // scan reports its own end, as after Esc.
  scanAborted_ = scanAborted_ || tree.Aborted;

  // The items are built detached from the view and handed over once at the
  // end: inserting node by node into a shown tree costs a view update per node.
  QTreeWidgetItem* root = FolderTreeItems(tree, searchFolder_, folderIcon_);
  TreeView1->addTopLevelItem(root);
  root->setExpanded(true);
  TreeView1->setEnabled(true);
  scanning_ = false;
  SetStatusText(scanAborted_ ? QStringLiteral("フォルダ検索を中断しました。") : QString());
  // Set after an interrupted scan too, so the folders found up to then can be used.
  folderReady_ = true;
}

int TForm1::AbsoluteIndex(const QTreeWidgetItem* node) const { return PreorderIndex(TreeView1, node); }

// Gives -1 when nothing is selected; callers test for that before they pass the index to
// GetNodePath.
int TForm1::SelectedNodeIndex() const {
  const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
  return selected.isEmpty() ? -1 : AbsoluteIndex(selected.first());
}

// An index is good only for the tree as it stands, since a new scan rebuilds the nodes. Callers
// therefore fetch it and use it at once.
std::string TForm1::GetNodePath(int absoluteIndex) const {
  return FolderItemPath(ItemAtPreorder(TreeView1, absoluteIndex));
}

void TForm1::ListFolderFiles(const std::string& path) {
  const QString shown = PathText(path);
  SetStatusText(QStringLiteral("フォルダ「") + shown + QStringLiteral("」を検索中(ESC:中断)"));
  StatusBar1->repaint();
  listShown_ = false;
  GridModel->Clear();
  // Computed anew for each listing from the size column's width at that moment.
  const int digits = SizeDigitWidth(StringGrid1->columnWidth(ColSize), 8);
  std::vector<FileRow> rows;
  seam_.BeginEscWatch();
  const bool finished = ListFolderRows(path, ComboBox1->currentIndex(), rows,
                                       [this] { return seam_.EscPressed(); });
  // The rows are handed over even when Esc stopped the listing; only the status text tells the two
  // cases apart.
  GridModel->SetRows(rows, digits);
  if (finished)
    SetStatusText(QString::number(rows.size()) + QStringLiteral(" Files  パス名「") + shown +
                  QStringLiteral("」"));
  else
    SetStatusText(QStringLiteral("検索を中断しました。"));
  // A folder without matching files counts as no list, so select-all refuses it, while an
  // interrupted listing with some rows counts as shown.
  listShown_ = !rows.empty();
}

void TForm1::TreeView1Click() {
  if (!folderReady_) {
    RefuseNoFolder();
    return;
  }
  const int index = SelectedNodeIndex();
  if (index >= 0) ListFolderFiles(GetNodePath(index));
}

void TForm1::ComboBox1Change() {
  // Tested here because TreeView1Click would bring up the refusal box when there is no tree yet. A
  // filter chosen that early simply applies to the next listing.
  if (folderReady_ && SelectedNodeIndex() >= 0) TreeView1Click();
}

void TForm1::SetFilterFromMenu(int index) {
  {
    const QSignalBlocker block(ComboBox1);  // not a change of the box
    ComboBox1->setCurrentIndex(index);
  }
  // Called directly so that choosing the filter already in force lists the folder again too. With
  // the signal unblocked, a real change would list it twice.
  if (folderReady_) TreeView1Click();
}

void TForm1::MnuFileType0Click() { SetFilterFromMenu(0); }
void TForm1::MnuFileType1Click() { SetFilterFromMenu(1); }
void TForm1::MnuFileType2Click() { SetFilterFromMenu(2); }
void TForm1::MnuFileType3Click() { SetFilterFromMenu(3); }

void TForm1::MnuExitClick() {
  if (seam_.MessageBox(this, TMsgSymbol::Question, TMsgButtons::YesNo,
                       QStringLiteral("終了します。よろしいですか？")) == TMsgAnswer::Yes)
    close();
}

void TForm1::Button1Click() {
  // The dialog stores on OK itself; values the user confirmed there are no
  // longer the settings file's to tell about.
  if (Form2->exec() == QDialog::Accepted) replacedFromFile_ = ReplacedSettings{};
}

void TForm1::Button2Click() {
  if (!folderReady_) {
    RefuseNoFolder();
    return;
  }
  if (!listShown_) {
    RefuseStart(TBatchRefusal::NoList);  // the same refusal as the convert command's
    return;
  }
  StringGrid1->selectAll();
}

void TForm1::Button3Click() {
  const QString chosen = seam_.ChooseFolder(this, QStringLiteral("保存先フォルダの指定"), Edit2->text());
  if (chosen.isEmpty()) return;
  saveFolder_ = chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/');
  Edit2->setText(saveFolder_);
}

// Passes through stages that can each end it before anything is converted: the start check, the
// question about settings and the final confirmation. After them come the run, the tally and the
// report.
void TForm1::Button4Click() {
  if (converting_ || scanning_) return;
  const int node = SelectedNodeIndex();
  const std::string listFolder = node >= 0 ? GetNodePath(node) : std::string();
  const std::string saveFolder = PathBytes(Edit2->text());
  const TBatchRefusal refusal = CheckBatchStart(folderReady_, listShown_, saveFolder, listFolder);
  if (refusal != TBatchRefusal::None) {
    RefuseStart(refusal);
    return;
  }
  // The selected row range, top to bottom; without a selection, the current row.
  std::vector<int> selected;
  for (const QModelIndex& index : StringGrid1->selectionModel()->selectedRows()) selected.push_back(index.row());
  const int current = StringGrid1->currentIndex().isValid() ? StringGrid1->currentIndex().row() : -1;
  const std::vector<std::string> names = BatchNames(selected, current, GridModel->FileRowCount(),
                                                    [this](int row) { return GridModel->CellBytes(row, ColName); });
  const BatchPlan plan = PlanBatch(listFolder, names, saveFolder);
  const std::vector<BatchItem>& items = plan.Items;

  // Settings that cannot be used as they are, before anything is written.
  const SettingsProblems problems = FindSettingsProblems(settings_, replacedFromFile_);
  if (problems.Any()) {
    if (seam_.MessageBox(this, TMsgSymbol::Question, TMsgButtons::YesNo,
                         QString::fromStdString(SettingsProblemText(problems))) != TMsgAnswer::Yes) {
      SetStatusText(kBatchCancelled);
      return;
    }
    // Cleared so the next batch does not ask about the same replaced values again. `problems` was
    // filled before this and still shapes the settings of this run.
    replacedFromFile_ = ReplacedSettings{};  // told
  }
  if (seam_.MessageBox(this, TMsgSymbol::Question, TMsgButtons::YesNo,
                       QString::fromStdString(BatchConfirmText(plan, CountExistingTargets(items), saveFolder))) ==
      TMsgAnswer::No) {
    SetStatusText(kBatchCancelled);
    return;
  }

  BatchResult result;
  // With no items nothing runs, and the default result still goes through the tally and the report
  // below, along with what the plan holds.
  if (!items.empty()) {
    converting_ = true;
    // Reset per batch, so only a close asked for during this run closes the window at its end.
    closeAfterBatch_ = false;
    BeginBatchProgress(static_cast<int>(items.size()));
    // The window keeps painting and answers only the Cancel button while
    // the batch runs.
    result = batch_->Run(items, SettingsForBatch(settings_, problems));
    EndBatchProgress();
    // Must go down before the final status text, which would otherwise be shortened, and before
    // the close below, which closeEvent would otherwise refuse.
    converting_ = false;
  }
  // Every file is accounted for: converted, failed, skipped or not started.
  const BatchTally tally = TallyBatch(plan, result);
  SetStatusText(QString::fromStdString(BatchStatusText(tally)));
  const std::string details = BatchReportDetails(plan, result);
  if (!details.empty())
    seam_.ShowReport(this, QString::fromUtf8(kBatchReportTitle), QString::fromStdString(BatchReportSummary(tally)),
                     QString::fromStdString(details));
  // Queued instead of called, so this slot has returned before the window starts to close.
  if (closeAfterBatch_) QTimer::singleShot(0, this, &QWidget::close);
}

// Serves both the Cancel button and closeEvent. The request does not end the batch here: Run
// returns later, and the disabled button shows that the request was taken.
void TForm1::CancelBatch() {
  if (!converting_) return;
  batch_->cancel();
  CancelButton->setEnabled(false);
}

void TForm1::ShowBatchProgress(int done, int total, const QString& statusText) {
  ProgressBar1->setValue(done);
  // An empty text leaves the previous message standing.
  if (!statusText.isEmpty()) SetStatusText(statusText);
  // Listeners to BatchProgress hear nothing while `done` is still 0.
  if (done > 0) emit BatchProgress(done, total);
}

void TForm1::StringGrid1MouseDown(int x, int y) {
  if (!listShown_ || y >= StringGrid1Header->height()) return;
  // Columns from the first visible one, whose left edge counts as x = 0.
  const int firstVisual = std::max(0, StringGrid1Header->visualIndexAt(0));
  const int origin = StringGrid1Header->sectionViewportPosition(StringGrid1Header->logicalIndex(firstVisual));
  std::vector<int> widths;
  for (int v = firstVisual; v < StringGrid1Header->count(); ++v)
    widths.push_back(StringGrid1Header->sectionSize(StringGrid1Header->logicalIndex(v)));
  // If the first visible column is scrolled to start at -30, a click at x = 50 is measured as 80
  // from its edge, which falls into that column when it is 100 wide.
  const int hit = HeaderColumnAt(widths, x - origin);
  if (hit < 0) return;  // exactly on a border
  // `hit` counts from the first visible column, so firstVisual is added back. logicalIndex then
  // turns the place on screen into the model's column, which differs once columns have been moved.
  const int column = StringGrid1Header->logicalIndex(firstVisual + hit);
  if (column == ColAttr) {
    // Listing again restores the file system's order.
    const int index = SelectedNodeIndex();
    if (index >= 0) ListFolderFiles(GetNodePath(index));
    return;
  }
  // Keeps the grid from painting while its rows change places.
  StringGrid1->setUpdatesEnabled(false);
  GridModel->SortByColumn(column, sortDescending_);
  StringGrid1->setUpdatesEnabled(true);
  // One flag serves all columns: the first click sorts with false and the next with true, even on
  // another column. A new listing does not reset it.
  sortDescending_ = !sortDescending_;
}

void TForm1::StringGrid1DblClick() {
  if (!folderReady_) {
    RefuseNoFolder();
    return;
  }
  if (!listShown_) {
    seam_.Beep();
    SetStatusText(QStringLiteral("図面の格納されているフォルダを指定して下さい。"));
    return;
  }
  const std::string& name = GridModel->CellBytes(StringGrid1->currentIndex().row(), ColName);
  const int index = SelectedNodeIndex();
  // A row without a name has no file to open, and without a selected node its folder is unknown.
  if (name.empty() || index < 0) return;
  seam_.OpenFile(PathText(GetNodePath(index) + name));
}

}  // namespace tenzu
