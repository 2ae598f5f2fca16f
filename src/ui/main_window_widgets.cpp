#include "ui/main_window_widgets.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/drawing_view.h"
#include "ui/elided_text_delegate.h"
#include "ui/file_columns.h"
#include "ui/file_list_model.h"
#include "ui/thumbnail_delegate.h"
#include "ui/ui_fonts.h"

namespace tenzu {

namespace {

// A column of widgets that fill `panel` edge to edge, without gaps.
QVBoxLayout* StackedTight(QWidget* panel) {
  auto* box = new QVBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  return box;
}

// The command bar: the file type and the buttons on the first row, the save
// folder on the second, the big "変換" button beside both. The columns take
// what their texts need; the free width stays at the right.
void BuildCommandBar(QMainWindow& window, MainWindowWidgets& w) {
  w.commandBar = new QWidget(w.rightPanel);
  w.commandBar->setObjectName(QStringLiteral("commandBar"));
  w.commandBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* grid = new QGridLayout(w.commandBar);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(2);
  w.fileTypeLabel = new QLabel(QStringLiteral("ファイルの種類"), w.commandBar);
  w.fileTypeLabel->setObjectName(QStringLiteral("fileTypeLabel"));
  w.fileTypeCombo = new QComboBox(w.commandBar);
  w.fileTypeCombo->setObjectName(QStringLiteral("fileTypeCombo"));
  w.fileTypeCombo->addItems({QStringLiteral("全てのファイル(*.*)"), QStringLiteral("*.JW?"), QStringLiteral("*.JWW"),
                             QStringLiteral("*.JWS")});
  w.selectAllButton = new QPushButton(QStringLiteral("全選択"), w.commandBar);
  w.selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
  w.settingsButton = new QPushButton(QStringLiteral("変換設定"), w.commandBar);
  w.settingsButton->setObjectName(QStringLiteral("settingsButton"));
  w.convertButton = new QPushButton(QStringLiteral("変換"), w.commandBar);
  w.convertButton->setObjectName(QStringLiteral("convertButton"));
  QFont big = window.font();
  big.setPixelSize(19);
  w.convertButton->setFont(big);
  // As high as both rows.
  w.convertButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  w.saveFolderLabel = new QLabel(QStringLiteral("保存先フォルダ"), w.commandBar);
  w.saveFolderLabel->setObjectName(QStringLiteral("saveFolderLabel"));
  w.saveFolderEdit = new QLineEdit(w.commandBar);
  w.saveFolderEdit->setObjectName(QStringLiteral("saveFolderEdit"));
  w.saveFolderEdit->setPlaceholderText(QStringLiteral("フォルダを入力/選択"));
  w.saveFolderEdit->setToolTip(QStringLiteral("保存先フォルダのパスを入力して Enter、または「参照」で選択"));
  w.chooseSaveFolderButton = new QPushButton(QStringLiteral("参照"), w.commandBar);
  w.chooseSaveFolderButton->setObjectName(QStringLiteral("chooseSaveFolderButton"));

  grid->addWidget(w.fileTypeLabel, 0, 0);
  grid->addWidget(w.fileTypeCombo, 0, 1);
  grid->addWidget(w.selectAllButton, 0, 2);
  grid->addWidget(w.settingsButton, 0, 3);
  grid->addWidget(w.convertButton, 0, 4, 2, 1);
  grid->addWidget(w.saveFolderLabel, 1, 0);
  // The save folder box runs under the file type and the first two buttons;
  // "参照" ends under "変換設定".
  auto* saveRow = new QHBoxLayout;
  saveRow->addWidget(w.saveFolderEdit, 1);
  saveRow->addWidget(w.chooseSaveFolderButton);
  grid->addLayout(saveRow, 1, 1, 1, 3);
  grid->setColumnStretch(5, 1);
}

// The view menu and the thumbnail grid, which takes the file list's place
// when chosen: the grid shows the list's model and shares its selection.
void BuildThumbnailView(MainWindowWidgets& w, QObject* watcher) {
  w.viewMenu->addSeparator()->setObjectName(QStringLiteral("viewMenuSeparator"));
  auto* views = new QActionGroup(w.viewMenu);
  views->setObjectName(QStringLiteral("fileViewGroup"));
  w.detailViewAction = w.viewMenu->addAction(QStringLiteral("詳細 (&D)"));
  w.detailViewAction->setObjectName(QStringLiteral("detailViewAction"));
  w.detailViewAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
  w.thumbnailViewAction = w.viewMenu->addAction(QStringLiteral("縮小版 (&T)"));
  w.thumbnailViewAction->setObjectName(QStringLiteral("thumbnailViewAction"));
  w.thumbnailViewAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
  for (QAction* item : {w.detailViewAction, w.thumbnailViewAction}) {
    item->setCheckable(true);
    views->addAction(item);
  }
  w.detailViewAction->setChecked(true);

  QWidget* pane = w.fileTable->parentWidget();
  w.thumbnailView = new QListView(pane);
  w.thumbnailView->setObjectName(QStringLiteral("thumbnailView"));
  w.thumbnailView->setFont(FileListFont());
  w.thumbnailView->setViewMode(QListView::IconMode);
  w.thumbnailView->setMovement(QListView::Static);
  w.thumbnailView->setResizeMode(QListView::Adjust);
  w.thumbnailView->setUniformItemSizes(true);
  w.thumbnailView->setWordWrap(false);
  w.thumbnailView->setTextElideMode(Qt::ElideRight);
  const int picture = 128;
  w.thumbnailView->setIconSize(QSize(picture, picture));
  w.thumbnailView->setGridSize(QSize(picture + 24, picture + w.thumbnailView->fontMetrics().height() + 16));
  w.thumbnailView->setItemDelegate(new ThumbnailDelegate(w.thumbnailView));
  w.thumbnailView->setContextMenuPolicy(Qt::CustomContextMenu);
  // Whole rows are selected, as in the list, so both views select the same files.
  w.thumbnailView->setSelectionBehavior(QAbstractItemView::SelectRows);
  w.thumbnailView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  w.thumbnailView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w.thumbnailView->setModel(w.fileListModel);
  w.thumbnailView->setModelColumn(ColName);
  QItemSelectionModel* own = w.thumbnailView->selectionModel();
  w.thumbnailView->setSelectionModel(w.fileTable->selectionModel());
  delete own;
  w.thumbnailView->viewport()->installEventFilter(watcher);
  w.thumbnailView->hide();
  if (auto* box = qobject_cast<QBoxLayout*>(pane->layout()))
    box->insertWidget(box->indexOf(w.fileTable) + 1, w.thumbnailView, 1);
}

}  // namespace

void BuildMainWindowWidgets(QMainWindow& window, MainWindowWidgets& w, QObject* watcher) {
  window.setObjectName(QStringLiteral("MainWindow"));
  window.setWindowTitle(QStringLiteral("JWS形式→JWW形式　変換ソフト tenzu Ver.1.03"));
  window.setFont(WindowFont());
  auto action = [](QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
  };
  w.mainMenu = window.menuBar();
  w.mainMenu->setObjectName(QStringLiteral("mainMenu"));
  w.fileMenu = w.mainMenu->addMenu(QStringLiteral("ファイル (&F)"));
  w.fileMenu->setObjectName(QStringLiteral("fileMenu"));
  w.chooseSearchFolderAction =
      action(w.fileMenu, "chooseSearchFolderAction", QStringLiteral("検索フォルダの指定 (&S)"));
  w.refreshAction = action(w.fileMenu, "refreshAction", QStringLiteral("最新の情報に更新 (&R)"));
  w.refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
  w.fileTypeMenu = w.fileMenu->addMenu(QStringLiteral("ファイルの種類 (&T)"));
  w.fileTypeMenu->setObjectName(QStringLiteral("fileTypeMenu"));
  w.fileTypeAllAction = action(w.fileTypeMenu, "fileTypeAllAction", QStringLiteral("全てのファイル(*.*) (&0)"));
  w.fileTypeJwAction = action(w.fileTypeMenu, "fileTypeJwAction", QStringLiteral("(*.jw?) (&1)"));
  w.fileTypeJwwAction = action(w.fileTypeMenu, "fileTypeJwwAction", QStringLiteral("(*.jww) (&2)"));
  w.fileTypeJwsAction = action(w.fileTypeMenu, "fileTypeJwsAction", QStringLiteral("(*.jws) (&3)"));
  w.chooseSaveFolderAction = action(w.fileMenu, "chooseSaveFolderAction", QStringLiteral("保存先フォルダの指定 (&H)"));
  w.fileMenu->addSeparator()->setObjectName(QStringLiteral("fileMenuSeparator"));
  w.exitAction = action(w.fileMenu, "exitAction", QStringLiteral("終了 (&X)"));
  w.exportMenu = w.mainMenu->addMenu(QStringLiteral("書き出し (&E)"));
  w.exportMenu->setObjectName(QStringLiteral("exportMenu"));
  w.exportDxfAction = action(w.exportMenu, "exportDxfAction", QStringLiteral("DXF に書き出し… (&D)"));
  w.exportPdfAction = action(w.exportMenu, "exportPdfAction", QStringLiteral("PDF に書き出し… (&P)"));
  w.viewMenu = w.mainMenu->addMenu(QStringLiteral("表示 (&V)"));
  w.viewMenu->setObjectName(QStringLiteral("viewMenu"));
  w.previewAction = action(w.viewMenu, "previewAction", QStringLiteral("プレビュー (&P)"));
  w.previewAction->setCheckable(true);
  w.previewAction->setChecked(true);
  w.previewAction->setShortcut(QKeySequence(Qt::Key_F3));
  w.settingsMenu = w.mainMenu->addMenu(QStringLiteral("設定 (&S)"));
  w.settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
  w.conversionSettingsAction = action(w.settingsMenu, "conversionSettingsAction", QStringLiteral("変換設定 (&1)"));

  w.splitter = new QSplitter(Qt::Horizontal, &window);
  w.splitter->setObjectName(QStringLiteral("splitter"));
  w.splitter->setHandleWidth(3);
  w.splitter->setChildrenCollapsible(false);
  window.setCentralWidget(w.splitter);

  // Left pane: the search folder above the folder tree.
  w.leftPanel = new QWidget(w.splitter);
  w.leftPanel->setObjectName(QStringLiteral("leftPanel"));
  QVBoxLayout* left = StackedTight(w.leftPanel);
  w.searchFolderBar = new QWidget(w.leftPanel);
  w.searchFolderBar->setObjectName(QStringLiteral("searchFolderBar"));
  w.searchFolderEdit = new QLineEdit(w.searchFolderBar);
  w.searchFolderEdit->setObjectName(QStringLiteral("searchFolderEdit"));
  StackedTight(w.searchFolderBar)->addWidget(w.searchFolderEdit);
  // A path can be typed or pasted and confirmed with Enter; the button at
  // the end opens the folder chooser.
  w.searchFolderEdit->setPlaceholderText(QStringLiteral("フォルダを入力/選択"));
  w.searchFolderEdit->setToolTip(QStringLiteral("フォルダのパスを入力して Enter、または右端のボタンで選択"));
  w.browseSearchFolderAction =
      w.searchFolderEdit->addAction(window.style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  w.browseSearchFolderAction->setObjectName(QStringLiteral("browseSearchFolderAction"));
  w.browseSearchFolderAction->setToolTip(QStringLiteral("検索フォルダの指定"));
  w.folderTree = new QTreeWidget(w.leftPanel);
  w.folderTree->setObjectName(QStringLiteral("folderTree"));
  w.folderTree->setHeaderHidden(true);
  w.folderTree->setColumnCount(1);
  w.folderTree->setIndentation(19);
  w.folderTree->setIconSize(QSize(16, 16));
  w.folderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w.folderTree->setSelectionMode(QAbstractItemView::SingleSelection);
  w.folderTree->setUniformRowHeights(true);
  w.folderTree->viewport()->installEventFilter(watcher);
  left->addWidget(w.searchFolderBar);
  left->addWidget(w.folderTree, 1);

  // Right pane: the command bar above the file list.
  w.rightPanel = new QWidget(w.splitter);
  w.rightPanel->setObjectName(QStringLiteral("rightPanel"));
  QVBoxLayout* right = StackedTight(w.rightPanel);
  BuildCommandBar(window, w);

  w.fileListModel = new FileListModel(&window);
  w.fileTable = new QTableView(w.rightPanel);
  w.fileTable->setObjectName(QStringLiteral("fileTable"));
  w.fileTable->setFont(FileListFont());
  w.fileTableHeader = new QHeaderView(Qt::Horizontal, w.fileTable);
  w.fileTable->setHorizontalHeader(w.fileTableHeader);
  w.fileTable->setModel(w.fileListModel);
  w.fileTable->verticalHeader()->hide();
  w.fileTable->verticalHeader()->setDefaultSectionSize(w.fileTable->fontMetrics().height() + 4);
  w.fileTable->verticalHeader()->setMinimumSectionSize(w.fileTable->fontMetrics().height() + 2);
  w.fileTable->setShowGrid(false);
  w.fileTable->setWordWrap(false);
  // Names and memos that do not fit end with "…"; their tooltip shows them whole.
  w.fileTable->setTextElideMode(Qt::ElideRight);
  w.fileTable->setItemDelegate(new ElidedTextDelegate(w.fileTable));
  w.fileTable->setContextMenuPolicy(Qt::CustomContextMenu);
  w.fileTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Click, Ctrl+click adds or removes one file, Shift+click extends, Ctrl+A selects all.
  w.fileTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
  w.fileTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w.fileTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  w.fileTable->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  w.fileTableHeader->setSectionResizeMode(QHeaderView::Interactive);
  // A click on a column's header sorts by it (again: the other way) and the
  // arrow shows it; a drag on a border only resizes.
  w.fileTableHeader->setSectionsClickable(true);
  w.fileTableHeader->setSortIndicatorShown(true);
  w.fileTableHeader->setSortIndicator(-1, Qt::AscendingOrder);
  w.fileTableHeader->setHighlightSections(false);
  w.fileTableHeader->setStretchLastSection(false);
  w.fileTableHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The update time ("2024/01/31 12:34:56") shows whole in the list's font.
  const int timeWidth =
      std::max(128, w.fileTable->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 12);
  // The name shows at least 12 full-width characters (see file_columns.h).
  const int nameWidth = std::max(130, NameColumnMinimum(w.fileTable->fontMetrics()));
  const int widths[kFileColumnCount] = {nameWidth, 64, 40, 130, timeWidth, 36};
  for (int c = 0; c < kFileColumnCount; ++c) w.fileTable->setColumnWidth(c, widths[c]);
  // The memo column takes the width the others leave, and neither it nor
  // the name shrinks below its minimum: the scroll bar shows the rest. Its
  // own border is not dragged.
  w.fileTableHeader->setSectionResizeMode(ColMemo, QHeaderView::Fixed);
  new FileColumnWidths(w.fileTable);
  w.fileContextMenu = new QMenu(w.fileTable);
  w.fileContextMenu->setObjectName(QStringLiteral("fileContextMenu"));
  w.openFileAction = action(w.fileContextMenu, "openFileAction", QStringLiteral("開く (&O)"));
  w.showFolderAction = action(w.fileContextMenu, "showFolderAction", QStringLiteral("ファイルの場所を開く (&I)"));
  w.copyPathAction = action(w.fileContextMenu, "copyPathAction", QStringLiteral("パスをコピー (&A)"));
  w.fileContextMenu->addSeparator()->setObjectName(QStringLiteral("fileContextMenuSeparator"));
  w.fileContextMenu->addAction(w.exportDxfAction);
  w.fileContextMenu->addAction(w.exportPdfAction);
  w.fileTable->viewport()->installEventFilter(watcher);
  // The preview pane beside the file list, on a splitter of its own.
  w.listSplitter = new QSplitter(Qt::Horizontal, w.rightPanel);
  w.listSplitter->setObjectName(QStringLiteral("listSplitter"));
  w.listSplitter->setHandleWidth(3);
  w.listSplitter->setChildrenCollapsible(false);
  // The list and the thumbnail grid share one place: only one is shown.
  auto* listArea = new QWidget(w.listSplitter);
  listArea->setObjectName(QStringLiteral("listArea"));
  QVBoxLayout* listBox = StackedTight(listArea);
  w.fileTable->setParent(listArea);
  listBox->addWidget(w.fileTable, 1);
  w.previewPane = new DrawingView(w.listSplitter);
  w.previewPane->setObjectName(QStringLiteral("previewPane"));
  // Room for a picture of the drawing, some eight lines of text wide.
  w.previewPane->setMinimumWidth(8 * w.previewPane->fontMetrics().height());
  w.listSplitter->addWidget(listArea);
  w.listSplitter->addWidget(w.previewPane);
  w.listSplitter->setStretchFactor(0, 1);
  w.listSplitter->setStretchFactor(1, 0);
  right->addWidget(w.commandBar);
  right->addWidget(w.listSplitter, 1);

  w.splitter->addWidget(w.leftPanel);
  w.splitter->addWidget(w.rightPanel);
  w.splitter->setStretchFactor(0, 0);
  w.splitter->setStretchFactor(1, 1);
  // The default width fits the tree and every column at its default width.
  int columns = 0;
  for (int c = 0; c < kFileColumnCount; ++c) columns += widths[c];
  const int listWidth =
      columns + w.fileTable->verticalScrollBar()->sizeHint().width() + 2 * w.fileTable->frameWidth() + 2;
  const int defaultWidth = std::max(696, 160 + 3 + listWidth + 3 + kDefaultPreviewWidth);
  w.splitter->setSizes({160, defaultWidth - 160 - 3});
  w.listSplitter->setSizes({defaultWidth - 160 - 3 - 3 - kDefaultPreviewWidth, kDefaultPreviewWidth});

  w.statusLine = window.statusBar();
  w.statusLine->setObjectName(QStringLiteral("statusLine"));
  w.statusLine->setSizeGripEnabled(false);
  // Shown only while a batch runs, at the right end of the status bar. They
  // keep their room in its layout when hidden, so that the bar does not
  // grow when a batch starts; the message ends before the shown ones.
  w.batchProgressBar = new QProgressBar(w.statusLine);
  w.batchProgressBar->setObjectName(QStringLiteral("batchProgressBar"));
  w.batchProgressBar->setFormat(QStringLiteral("%v / %m"));
  w.batchProgressBar->setAlignment(Qt::AlignCenter);
  // Room for "99999 / 99999" and as much again of bar; the status text
  // takes the rest of the bar.
  w.batchProgressBar->setFixedWidth(
      2 * w.batchProgressBar->fontMetrics().horizontalAdvance(QStringLiteral("00000 / 00000")));
  w.cancelButton = new QPushButton(QStringLiteral("キャンセル"), w.statusLine);
  w.cancelButton->setObjectName(QStringLiteral("cancelButton"));
  // Esc is the window's own command, not the button's shortcut: a button's
  // shortcut clicks it only after its press has been shown for a moment.
  w.cancelAction = new QAction(QStringLiteral("中断"), &window);
  w.cancelAction->setObjectName(QStringLiteral("cancelAction"));
  w.cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
  w.cancelAction->setEnabled(false);  // only while work runs: Esc is left to the widgets otherwise
  window.addAction(w.cancelAction);
  for (QWidget* batchPart : {static_cast<QWidget*>(w.batchProgressBar), static_cast<QWidget*>(w.cancelButton)}) {
    QSizePolicy policy = batchPart->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    batchPart->setSizePolicy(policy);
    w.statusLine->addPermanentWidget(batchPart);
    batchPart->hide();
  }
  BuildThumbnailView(w, watcher);
  // The window's minimum follows from its layouts: the command bar whole and
  // a few rows of the list. Its default size fits the tree and every column
  // at its default width, and twenty rows; MainWindow places it.
  const int rowHeight = w.fileTable->verticalHeader()->defaultSectionSize();
  w.fileTable->setMinimumHeight(w.fileTableHeader->sizeHint().height() + 4 * rowHeight + 2 * w.fileTable->frameWidth() +
                                w.fileTable->horizontalScrollBar()->sizeHint().height());
  const QSize least = window.minimumSizeHint();
  window.resize(std::max(defaultWidth, least.width()), least.height() + 16 * rowHeight);
}

QSize FirstWindowSize(QSize defaultSize, QSize room) {
  const QSize share(room.width() * 3 / 5, room.height() * 3 / 5);
  return defaultSize.expandedTo(share).boundedTo(room);
}

QPoint CentredIn(const QRect& room, QSize size) {
  return {room.x() + std::max(0, (room.width() - size.width()) / 2),
          room.y() + std::max(0, (room.height() - size.height()) / 2)};
}

void MainWindowWidgets::BeginBatchProgress(int count) {
  splitter->setEnabled(false);
  mainMenu->setEnabled(false);
  batchProgressBar->setRange(0, count);
  batchProgressBar->setValue(0);
  batchProgressBar->show();
  cancelButton->setEnabled(true);
  cancelButton->show();
}

void MainWindowWidgets::EndBatchProgress() {
  batchProgressBar->hide();
  cancelButton->hide();
  splitter->setEnabled(true);
  mainMenu->setEnabled(true);
}

int MainWindowWidgets::StatusTextRoom() const {
  int room = statusLine->width() - 16;
  for (const QWidget* shown :
       {static_cast<const QWidget*>(batchProgressBar), static_cast<const QWidget*>(cancelButton)})
    if (shown->isVisible()) room -= shown->width() + 6;
  return std::max(room, 40);
}

}  // namespace tenzu
