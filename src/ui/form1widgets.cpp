/*
 * Builds the main window's controls in one pass and switches them between idle and batch state.
 * The build goes from the menus to the splitter with its two panes and then the status bar,
 * storing each control in the shared struct, whose pointers do not own them: Qt parents do. It has
 * to run before the other methods, which use those pointers unchecked. Starting a batch disables
 * the panes and the menu bar and shows the progress controls, ending it reverses that, and the
 * room for status text follows from which of those controls are visible.
 */
#include "ui/form1widgets.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/filegrid.h"
#include "ui/uifonts.h"

namespace tenzu {

void BuildForm1Widgets(QMainWindow& window, TForm1Widgets& w, QObject* watcher) {
  window.setObjectName(QStringLiteral("Form1"));
  window.setWindowTitle(QStringLiteral("JWS形式→JWW形式　変換ソフト tenzu Ver.1.03"));
  window.setFont(WindowFont());
  // Adds a menu entry and sets its object name; the names go through fromLatin1, so they must stay
  // plain ASCII, unlike the captions.
  auto action = [](QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
  };
  w.MainMenu1 = window.menuBar();
  w.MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  w.MnuFile = w.MainMenu1->addMenu(QStringLiteral("ファイル (&F)"));
  w.MnuFile->setObjectName(QStringLiteral("MnuFile"));
  w.MnuFileSFolder = action(w.MnuFile, "MnuFileSFolder", QStringLiteral("検索フォルダの指定 (&S)"));
  w.MnuFileType = w.MnuFile->addMenu(QStringLiteral("ファイルの種類 (&T)"));
  w.MnuFileType->setObjectName(QStringLiteral("MnuFileType"));
  w.MnuFileType0 = action(w.MnuFileType, "MnuFileType0", QStringLiteral("全てのファイル(*.*) (&0)"));
  w.MnuFileType1 = action(w.MnuFileType, "MnuFileType1", QStringLiteral("(*.jw?) (&1)"));
  w.MnuFileType2 = action(w.MnuFileType, "MnuFileType2", QStringLiteral("(*.jww) (&2)"));
  w.MnuFileType3 = action(w.MnuFileType, "MnuFileType3", QStringLiteral("(*.jws) (&3)"));
  w.MnuFileSave = action(w.MnuFile, "MnuFileSave", QStringLiteral("保存先フォルダの指定 (&H)"));
  w.MnuFile->addSeparator()->setObjectName(QStringLiteral("N1"));
  w.MnuExit = action(w.MnuFile, "MnuExit", QStringLiteral("終了 (&X)"));
  w.MnuSet = w.MainMenu1->addMenu(QStringLiteral("設定 (&S)"));
  w.MnuSet->setObjectName(QStringLiteral("MnuSet"));
  w.MnuSetJWW = action(w.MnuSet, "MnuSetJWW", QStringLiteral("変換設定 (&1)"));

  w.Splitter1 = new QSplitter(Qt::Horizontal, &window);
  w.Splitter1->setObjectName(QStringLiteral("Splitter1"));
  w.Splitter1->setHandleWidth(3);
  // Neither pane can be dragged down to nothing.
  w.Splitter1->setChildrenCollapsible(false);
  window.setCentralWidget(w.Splitter1);

  // Left pane: the search folder above the folder tree.
  w.Panel1 = new QWidget(w.Splitter1);
  w.Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* left = new QVBoxLayout(w.Panel1);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  w.Panel2 = new QWidget(w.Panel1);
  w.Panel2->setObjectName(QStringLiteral("Panel2"));
  w.Panel2->setFixedHeight(20);
  w.Edit1 = new QLineEdit(w.Panel2);
  w.Edit1->setObjectName(QStringLiteral("Edit1"));
  // Panel2 has no layout, so this geometry is fixed and the edit does not follow the pane's width
  // by itself; the watcher gets Panel1's resize events.
  w.Edit1->setGeometry(0, 0, 161, 20);
  w.Edit1->setReadOnly(true);
  w.Edit1->setFocusPolicy(Qt::NoFocus);
  w.Edit1->installEventFilter(watcher);
  w.TreeView1 = new QTreeWidget(w.Panel1);
  w.TreeView1->setObjectName(QStringLiteral("TreeView1"));
  w.TreeView1->setHeaderHidden(true);
  w.TreeView1->setColumnCount(1);
  w.TreeView1->setIndentation(19);
  w.TreeView1->setIconSize(QSize(16, 16));
  w.TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w.TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
  w.TreeView1->setUniformRowHeights(true);
  // Mouse events of a scrolling view arrive at its viewport, so a filter on the view itself would
  // miss them.
  w.TreeView1->viewport()->installEventFilter(watcher);
  left->addWidget(w.Panel2);
  left->addWidget(w.TreeView1, 1);
  w.Panel1->installEventFilter(watcher);

  // Right pane: the command bar above the file list.
  w.Panel3 = new QWidget(w.Splitter1);
  w.Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* right = new QVBoxLayout(w.Panel3);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  w.Panel4 = new QWidget(w.Panel3);
  w.Panel4->setObjectName(QStringLiteral("Panel4"));
  w.Panel4->setFixedHeight(48);
  w.Label1 = new QLabel(QStringLiteral("ファイルの種類"), w.Panel4);
  w.Label1->setObjectName(QStringLiteral("Label1"));
  w.Label1->move(4, 4);
  w.ComboBox1 = new QComboBox(w.Panel4);
  w.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  w.ComboBox1->setGeometry(88, 0, 105, 20);
  // The items go in before the resize below because sizeHint measures them. A hint of 90 gives 105
  // pixels, 118 stays 118 and 140 gives 124, which ends at 88 + 124 = 212, before Button2 at 216.
  w.ComboBox1->addItems({QStringLiteral("全てのファイル(*.*)"), QStringLiteral("*.JW?"),
                         QStringLiteral("*.JWW"), QStringLiteral("*.JWS")});
  // The first item must show whole in this style's frame and arrow: the box
  // grows up to the gap before Button2 when 105 pixels are too narrow.
  w.ComboBox1->resize(std::clamp(w.ComboBox1->sizeHint().width(), 105, 124), 20);
  w.Button2 = new QPushButton(QStringLiteral("全選択"), w.Panel4);
  w.Button2->setObjectName(QStringLiteral("Button2"));
  w.Button2->setGeometry(216, 2, 67, 20);
  w.Button1 = new QPushButton(QStringLiteral("変換設定"), w.Panel4);
  w.Button1->setObjectName(QStringLiteral("Button1"));
  w.Button1->setGeometry(304, 2, 97, 20);
  w.Button4 = new QPushButton(QStringLiteral("変換"), w.Panel4);
  w.Button4->setObjectName(QStringLiteral("Button4"));
  // Spans both rows of the command bar: from 2 to 46 within its height of 48.
  w.Button4->setGeometry(408, 2, 75, 44);
  // A copy of the window's font, so only the size differs; this relies on setFont having been
  // called on the window above.
  QFont big = window.font();
  big.setPixelSize(19);
  w.Button4->setFont(big);
  w.Label2 = new QLabel(QStringLiteral("保存先フォルダ"), w.Panel4);
  w.Label2->setObjectName(QStringLiteral("Label2"));
  w.Label2->move(4, 28);
  w.Edit2 = new QLineEdit(w.Panel4);
  w.Edit2->setObjectName(QStringLiteral("Edit2"));
  w.Edit2->setGeometry(88, 24, 273, 20);
  w.Edit2->setReadOnly(true);
  w.Button3 = new QPushButton(QStringLiteral("参照"), w.Panel4);
  w.Button3->setObjectName(QStringLiteral("Button3"));
  w.Button3->setGeometry(368, 24, 33, 22);

  // Parented to the window because setModel does not take ownership of a model.
  w.GridModel = new TFileGridModel(&window);
  w.StringGrid1 = new QTableView(w.Panel3);
  w.StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  w.StringGrid1->setFont(GridFont());
  w.StringGrid1Header = new QHeaderView(Qt::Horizontal, w.StringGrid1);
  // The header is put in place before the model is set and before the column widths, which are
  // stored in the header.
  w.StringGrid1->setHorizontalHeader(w.StringGrid1Header);
  w.StringGrid1->setModel(w.GridModel);
  w.StringGrid1->verticalHeader()->hide();
  // Row heights derive from the grid's font, so setFont has to come first: a font 12 pixels high
  // gives rows of 16 and a minimum of 14.
  w.StringGrid1->verticalHeader()->setDefaultSectionSize(w.StringGrid1->fontMetrics().height() + 4);
  w.StringGrid1->verticalHeader()->setMinimumSectionSize(w.StringGrid1->fontMetrics().height() + 2);
  w.StringGrid1->setShowGrid(false);
  w.StringGrid1->setWordWrap(false);
  w.StringGrid1->setTextElideMode(Qt::ElideNone);
  w.StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  w.StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  w.StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w.StringGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  w.StringGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  w.StringGrid1Header->setSectionResizeMode(QHeaderView::Interactive);
  w.StringGrid1Header->setSectionsClickable(false);
  w.StringGrid1Header->setHighlightSections(false);
  w.StringGrid1Header->setStretchLastSection(false);
  w.StringGrid1Header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // One width per column, in column order, 528 pixels in all against the right pane's 533. If
  // kGridColumns grows, the added columns get width 0 until a value is added here. The loop needs
  // the model's columns, so it follows setModel.
  const int widths[kGridColumns] = {130, 64, 40, 130, 128, 36};
  for (int c = 0; c < kGridColumns; ++c) w.StringGrid1->setColumnWidth(c, widths[c]);
  w.StringGrid1Header->viewport()->installEventFilter(watcher);
  w.StringGrid1->viewport()->installEventFilter(watcher);
  right->addWidget(w.Panel4);
  right->addWidget(w.StringGrid1, 1);

  // The order fixes the indices used below: 0 is the left pane, 1 the right.
  w.Splitter1->addWidget(w.Panel1);
  w.Splitter1->addWidget(w.Panel3);
  // When the window is resized, the right pane takes the change and the left keeps its width.
  w.Splitter1->setStretchFactor(0, 0);
  w.Splitter1->setStretchFactor(1, 1);
  // Both panes and the 3 pixel handle add up to the window's width of 696 set at the end.
  w.Splitter1->setSizes({160, 696 - 160 - 3});

  w.StatusBar1 = window.statusBar();
  w.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  w.StatusBar1->setSizeGripEnabled(false);
  // Shown only while a batch runs, at the right end of the status bar.
  w.ProgressBar1 = new QProgressBar(w.StatusBar1);
  w.ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  w.ProgressBar1->setFixedSize(160, 16);
  w.ProgressBar1->setFormat(QStringLiteral("%v / %m"));
  w.ProgressBar1->setAlignment(Qt::AlignCenter);
  w.CancelButton = new QPushButton(QStringLiteral("キャンセル"), w.StatusBar1);
  w.CancelButton->setObjectName(QStringLiteral("CancelButton"));
  w.CancelButton->setFixedHeight(18);
  // The shortcut works only while the button is visible and enabled, so Esc does nothing here
  // outside a batch.
  w.CancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
  w.StatusBar1->addPermanentWidget(w.ProgressBar1);
  w.StatusBar1->addPermanentWidget(w.CancelButton);
  // Hidden explicitly after being added, so that showing the window does not bring them up.
  w.ProgressBar1->hide();
  w.CancelButton->hide();
  // The outer edge of the window at 192, 107; the size is the window's.
  window.move(192, 107);
  window.resize(696, 478);
}

void TForm1Widgets::BeginBatchProgress(int count) {
  // Disabling the splitter disables everything in both panes; the status bar lies outside it, so
  // Cancel stays usable.
  Splitter1->setEnabled(false);
  MainMenu1->setEnabled(false);
  // The range alone does not restart the count: after a batch that ended at 5, a new range up to
  // 10 would keep 5. A count of 0 would turn the bar into a busy indicator.
  ProgressBar1->setRange(0, count);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  // A button left disabled by an earlier batch has to work again in this one.
  CancelButton->setEnabled(true);
  CancelButton->show();
}

void TForm1Widgets::EndBatchProgress() {
  ProgressBar1->hide();
  CancelButton->hide();
  // Controls in the panes that were disabled on their own stay disabled; only the effect of the
  // splitter's state is lifted.
  Splitter1->setEnabled(true);
  MainMenu1->setEnabled(true);
}

// With a bar 696 wide the room is 680 when idle; with the progress bar (160) and a Cancel button
// of 75 shown it is 680 - 166 - 81 = 433.
int TForm1Widgets::StatusTextRoom() const {
  int room = StatusBar1->width() - 16;
  for (const QWidget* shown : {static_cast<const QWidget*>(ProgressBar1), static_cast<const QWidget*>(CancelButton)})
    if (shown->isVisible()) room -= shown->width() + 6;
  // On a narrow bar the subtraction can go below zero, so callers get 40 at the least.
  return std::max(room, 40);
}

}  // namespace tenzu
