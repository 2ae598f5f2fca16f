// The main window driven through its handlers on the off-screen platform,
// with a scripted desktop in place of dialogs, the shell and the keyboard.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <map>
#include <optional>

#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "support/jww_fixtures.h"
#include "ui/file_columns.h"
#include "ui/file_list_controller.h"
#include "ui/folder_tree_controller.h"
#include "ui/main_window.h"

using namespace tenzu;
using tenzu::testing::Choose;
using tenzu::testing::Click;
using tenzu::testing::ClickHeader;
using tenzu::testing::ClickRow;
using tenzu::testing::DoubleClickRow;
using tenzu::testing::FakeDesktop;
using tenzu::testing::FileList;
using tenzu::testing::FindNode;
using tenzu::testing::Part;
using tenzu::testing::Settle;
using tenzu::testing::StepGate;

namespace {

const QString kAskFolder = QStringLiteral("検索フォルダを指定して下さい。");

void MakeDir(const QString& path) { QVERIFY(QDir().mkpath(path)); }

void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// A fixed-block header of the older formats: `size` bytes, the identification
// text at 0, the two 32-byte memo fields at 40 and 72, NUL elsewhere.
std::string OldHeader(size_t size, const std::string& id, const std::string& memo1, const std::string& memo2) {
  std::string b(size, '\0');
  b.replace(0, id.size(), id);
  b.replace(40, memo1.size(), memo1);
  b.replace(72, memo2.size(), memo2);
  return b;
}

void WriteJww(const QString& path, const std::string& memo) {
  JwwDocument j = tenzu::testing::NewJwwDrawing();
  j.Header.Memo = memo;
  QVERIFY(WriteJwwFile(QFile::encodeName(path).toStdString(), 420, j));
}

QStringList PreOrder(QTreeWidget* tree) {
  QStringList names;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) names << (*it)->text(0);
  return names;
}

QStringList ColumnTexts(const MainWindow& form, int column) {
  QStringList texts;
  const FileListModel* grid = FileList(form);
  for (int r = 0; r < grid->FileRowCount(); ++r) texts << grid->CellText(r, column);
  return texts;
}

std::map<QString, QString> MemoByName(const MainWindow& form) {
  std::map<QString, QString> memos;
  const FileListModel* grid = FileList(form);
  for (int r = 0; r < grid->FileRowCount(); ++r) memos[grid->CellText(r, ColName)] = grid->CellText(r, ColMemo);
  return memos;
}

// The x of the middle of a column in header coordinates.
int MiddleOf(const MainWindow& form, int column) {
  QHeaderView* header = Part<QTableView>(form, "fileTable")->horizontalHeader();
  return header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString tree_;   // a folder tree with hidden folders and a link
  QString files_;  // a folder of JW files (the node "c" of the tree)

  // A shown window with a built tree of tree_.
  void ChooseTree(MainWindow& form, FakeDesktop& desktop) {
    desktop.folderAnswer = tree_;
    Choose(form, "chooseSearchFolderAction");
    QVERIFY(form.FolderReady());
  }

  void ClickNode(MainWindow& form, const QString& text) {
    QVERIFY2(tenzu::testing::ClickNode(form, text), qPrintable(text));
  }

  static FolderTreeController* TreeScan(MainWindow& form) { return form.findChild<FolderTreeController*>(); }
  static FileListController* FileLister(MainWindow& form) { return form.findChild<FileListController*>(); }
  static void ShowActive(MainWindow& form) {
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
  }

  static QTreeWidget* Tree(MainWindow& form) { return Part<QTreeWidget>(form, "folderTree"); }
  static QComboBox* Filter(MainWindow& form) { return Part<QComboBox>(form, "fileTypeCombo"); }
  static QTableView* List(MainWindow& form) { return Part<QTableView>(form, "fileTable"); }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    tree_ = dir_.path() + "/tree";
    for (const char* sub : {"a/a1/deep", "a/.hid/inner", "b/b2", "c", ".git/objects", "empty"})
      MakeDir(tree_ + "/" + sub);
    WriteBytes(tree_ + "/file.txt", "text");
    QVERIFY(QFile::link(tree_ + "/a", tree_ + "/link"));

    files_ = tree_ + "/c";
    WriteJww(files_ + "/d.jww", "jww memo \x90\x7d\x96\xca\r\nnext");
    WriteBytes(files_ + "/c.jwc", OldHeader(800, "jw_cad(c)data.......", "jwc one", "two"));
    WriteBytes(files_ + "/k.jwk", OldHeader(400, "jw_cad", "jwk", "\x96\xca"));
    WriteBytes(files_ + "/plan.jws", "JwsData." + std::string(100, '\0'));
    WriteBytes(files_ + "/x.bk2", OldHeader(800, "jw_cad(c)data.......", "bak jwc", ""));
    WriteJww(files_ + "/y.BAK", "old drawing");
    WriteBytes(files_ + "/z.bk1", std::string(900, 'q'));
    WriteBytes(files_ + "/readme.txt", std::string(1234, 'r'));
    WriteBytes(files_ + "/.hidden.jww", "x");
  }

  void StartValuesWhenShown() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("JWS形式→JWW形式　変換ソフト tenzu Ver.1.03"));
    QCOMPARE(form.StatusText(), kAskFolder);
    QVERIFY(!form.FolderReady() && !form.ListShown() && !form.ScanAborted());
    QCOMPARE(Filter(form)->currentIndex(), 0);
    QCOMPARE(Filter(form)->count(), 4);
    QCOMPARE(Filter(form)->itemText(1), QStringLiteral("*.JW?"));
    QVERIFY(form.SearchFolder().endsWith('/'));
    QCOMPARE(Part<QLineEdit>(form, "searchFolderEdit")->text(), QString());
    QCOMPARE(Tree(form)->topLevelItemCount(), 0);
    QCOMPARE(FileList(form)->rowCount(), 1);
    QCOMPARE(FileList(form)->headerData(3, Qt::Horizontal).toString(), QStringLiteral("図面メモ"));
    // Menus with their accelerators, in order.
    QStringList top;
    for (QAction* a : form.menuBar()->actions()) top << a->text();
    QCOMPARE(top, (QStringList{"ファイル (&F)", "書き出し (&E)", "表示 (&V)", "設定 (&S)"}));
    QStringList file;
    for (QAction* a : Part<QMenu>(form, "fileMenu")->actions()) file << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(file, (QStringList{"検索フォルダの指定 (&S)", "最新の情報に更新 (&R)", "ファイルの種類 (&T)",
                                "保存先フォルダの指定 (&H)", "-", "終了 (&X)"}));
    QCOMPARE(Part<QAction>(form, "refreshAction")->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(Part<QAction>(form, "fileTypeJwsAction")->text(), QStringLiteral("(*.jws) (&3)"));
    QCOMPARE(Part<QAction>(form, "conversionSettingsAction")->text(), QStringLiteral("変換設定 (&1)"));
    QCOMPARE(Part<QPushButton>(form, "convertButton")->text(), QStringLiteral("変換"));
  }

  void CommandsRefuseWithoutAFolder() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    // A click in the tree, on "全選択" and a double click in the list.
    const std::function<void()> commands[] = {
        [&] { QTest::mouseClick(Tree(form)->viewport(), Qt::LeftButton, {}, QPoint(8, 8)); },
        [&] { Click(form, "selectAllButton"); },
        [&] { DoubleClickRow(form, 0); },
    };
    for (const auto& command : commands) {
      desktop.Reset();
      form.SetStatusText(QString());
      command();
      QCOMPARE(desktop.refusals, 1);
      QCOMPARE(desktop.boxes.size(), size_t(1));
      QCOMPARE(desktop.boxes[0].text, kAskFolder);
      QVERIFY(desktop.boxes[0].told == Severity::Information);
      QCOMPARE(form.StatusText(), kAskFolder);
    }
    // A filter chosen from the menu only changes the box.
    desktop.Reset();
    Choose(form, "fileTypeJwwAction");
    QCOMPARE(Filter(form)->currentIndex(), 2);
    QVERIFY(desktop.boxes.empty());
    QCOMPARE(desktop.refusals, 0);
  }

  void ChoosingAFolderBuildsTheTreeInPreOrder() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ChooseTree(form, desktop);
    QCOMPARE(desktop.lastTitle, QStringLiteral("検索フォルダの指定"));
    // With no saved search folder the chooser starts at home, not in the
    // program's folder.
    QCOMPARE(desktop.lastStart, QDir::homePath());
    QCOMPARE(form.SearchFolder(), tree_ + "/");
    QCOMPARE(Part<QLineEdit>(form, "searchFolderEdit")->text(), QDir::toNativeSeparators(tree_ + "/"));
    QVERIFY(!form.ScanAborted() && !form.Scanning());
    // The chosen folder's own files are listed at once, its node selected.
    QCOMPARE(Tree(form)->currentItem(), Tree(form)->topLevelItem(0));
    QVERIFY2(form.StatusText().endsWith(QStringLiteral(" 件  パス名「") + QDir::toNativeSeparators(tree_ + "/") + "」"),
             qPrintable(form.StatusText()));
    // Hidden folders, the file and the symbolic link never appear; children sorted.
    QCOMPARE(PreOrder(Tree(form)),
             (QStringList{QDir::toNativeSeparators(tree_ + "/"), "a", "a1", "deep", "b", "b2", "c", "empty"}));
    // Each node keeps its folder's path; the selected one is the root's.
    const std::string root = (tree_ + "/").toStdString();
    QCOMPARE(form.SelectedFolderPath(), root);
    QCOMPARE(form.FolderNode(root), Tree(form)->topLevelItem(0));
    QCOMPARE(form.FolderNode(root + "a/a1/deep/"), FindNode(Tree(form), "deep"));
    QCOMPARE(form.FolderNode(root + "b/b2/"), FindNode(Tree(form), "b2"));
    QCOMPARE(form.FolderNode(root + "c/"), FindNode(Tree(form), "c"));
    // Folders the tree leaves out, and paths of no node, find nothing.
    for (const std::string& none :
         {root + "a/a1/deep/none/", root + "b/b2", root + "a/.hid/", root + "link/", std::string()})
      QCOMPARE(form.FolderNode(none), nullptr);
    QVERIFY(Tree(form)->isEnabled());

    // A folder without subfolders: the root alone.
    desktop.folderAnswer = tree_ + "/a/a1/deep";
    Choose(form, "chooseSearchFolderAction");
    QCOMPARE(PreOrder(Tree(form)), (QStringList{QDir::toNativeSeparators(tree_ + "/a/a1/deep/")}));
    QVERIFY(form.FolderReady());
    QCOMPARE(form.StatusText(),
             QStringLiteral("ファイル 0 件  パス名「") + QDir::toNativeSeparators(tree_ + "/a/a1/deep/") + "」");
  }

  void CancelAndMissingFolderKeepTheTree() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ChooseTree(form, desktop);
    ClickNode(form, "c");
    QVERIFY(form.ListShown());
    const QStringList before = PreOrder(Tree(form));

    desktop.folderAnswer.clear();  // cancel
    Choose(form, "chooseSearchFolderAction");
    QCOMPARE(form.SearchFolder(), tree_ + "/");
    QCOMPARE(PreOrder(Tree(form)), before);
    QVERIFY(form.ListShown());

    desktop.Reset();
    desktop.folderAnswer = dir_.path() + "/gone";
    Choose(form, "chooseSearchFolderAction");
    QCOMPARE(desktop.refusals, 1);
    QCOMPARE(desktop.boxes.size(), size_t(1));
    QVERIFY(desktop.boxes[0].told == Severity::Information);
    QCOMPARE(desktop.boxes[0].text, QStringLiteral("検索フォルダのディスクドライブの準備が出来ていません。"));
    QCOMPARE(form.StatusText(), kAskFolder);
    QCOMPARE(PreOrder(Tree(form)), before);
    QVERIFY(form.FolderReady() && form.ListShown());
  }

  void EscStopsTheScanWithinOneEntry() {
    // A chain x1/x2/x3/x4/x5: one entry per folder, so the only steps are the
    // one before each node: Esc at the third step stops before x3 is scanned.
    const QString chain = dir_.path() + "/chain";
    MakeDir(chain + "/x1/x2/x3/x4/x5");
    FakeDesktop desktop;
    MainWindow form(desktop);
    ShowActive(form);
    // The focus is in the search folder box, as after choosing a folder.
    const auto pressEsc = [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
    {
      StepGate gate(3);
      TreeScan(form)->OnStep = gate.Hook();
      desktop.folderAnswer = chain;
      Part<QAction>(form, "chooseSearchFolderAction")->trigger();
      QVERIFY(gate.HoldAndRun(pressEsc));
      Settle(form);
      QCOMPARE(gate.Steps(), 3);  // nothing asked after the stop
    }
    QVERIFY(form.ScanAborted());
    QVERIFY(form.FolderReady());
    QCOMPARE(form.StatusText(), QStringLiteral("フォルダ検索を中断しました。"));
    QCOMPARE(PreOrder(Tree(form)), (QStringList{QDir::toNativeSeparators(chain + "/"), "x1", "x2", "x3"}));

    // Among the entries of one folder: the fourth entry sees Esc (the first
    // entry is not asked), so three of six subfolders are in the tree. The
    // Cancel button stops it as Esc does.
    const QString wide = dir_.path() + "/wide";
    for (int i = 0; i < 6; ++i) MakeDir(wide + "/w" + QString::number(i));
    {
      StepGate gate(3);
      TreeScan(form)->OnStep = gate.Hook();
      desktop.folderAnswer = wide;
      Part<QAction>(form, "chooseSearchFolderAction")->trigger();
      QVERIFY(gate.HoldAndRun([&] {
        QVERIFY(Part<QPushButton>(form, "cancelButton")->isVisible());
        Click(form, "cancelButton");
      }));
      Settle(form);
      QCOMPARE(gate.Steps(), 3);
    }
    TreeScan(form)->OnStep = {};
    QVERIFY(form.ScanAborted());
    QVERIFY(Part<QPushButton>(form, "cancelButton")->isHidden());
    QCOMPARE(Tree(form)->topLevelItem(0)->childCount(), 3);
    // The partial tree is sorted and usable.
    QTreeWidgetItem* root = Tree(form)->topLevelItem(0);
    QVERIFY(root->child(0)->text(0) < root->child(1)->text(0));
    QVERIFY(root->child(1)->text(0) < root->child(2)->text(0));
    ClickNode(form, root->child(1)->text(0));
    QCOMPARE(form.StatusText(), QStringLiteral("ファイル 0 件  パス名「") +
                                    QDir::toNativeSeparators(wide + "/" + root->child(1)->text(0) + "/") + "」");

    // A new scan starts clean.
    desktop.Reset();
    desktop.folderAnswer = wide;
    Choose(form, "chooseSearchFolderAction");
    QVERIFY(!form.ScanAborted());
    QCOMPARE(Tree(form)->topLevelItem(0)->childCount(), 6);
  }

  void ANewScanReplacesTheRunningOne() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    const QString wide = dir_.path() + "/replaced";
    for (int i = 0; i < 4; ++i) MakeDir(wide + "/r" + QString::number(i));
    int trees = 0;
    connect(TreeScan(form), &FolderTreeController::scanned, this, [&] { ++trees; });
    {
      // The first scan is held while the user chooses another folder.
      StepGate gate(1);
      TreeScan(form)->OnStep = gate.Hook();
      desktop.folderAnswer = wide;
      Part<QAction>(form, "chooseSearchFolderAction")->trigger();
      QVERIFY(gate.HoldAndRun([&] {
        QVERIFY(form.Scanning());
        desktop.folderAnswer = tree_;
        Choose(form, "chooseSearchFolderAction");  // given while busy: returns at once
      }));
      Settle(form);
    }
    TreeScan(form)->OnStep = {};
    QCOMPARE(desktop.folderChoices, 2);
    QCOMPARE(trees, 1);  // the replaced scan's tree is never shown
    QCOMPARE(form.SearchFolder(), tree_ + "/");
    QCOMPARE(PreOrder(Tree(form)),
             (QStringList{QDir::toNativeSeparators(tree_ + "/"), "a", "a1", "deep", "b", "b2", "c", "empty"}));
    QCOMPARE(Tree(form)->currentItem(), Tree(form)->topLevelItem(0));
    QVERIFY(!form.ScanAborted());
  }

  // The window stays usable while a tree of ten thousand folders loads: the
  // menus open, and a click on a folder of the tree shown lists it.
  void ListsAnotherFolderWhileALargeTreeLoads() {
    const QString large = dir_.path() + "/large";
    for (int i = 0; i < 100; ++i)
      for (int j = 0; j < 100; ++j) MakeDir(large + QStringLiteral("/p%1/q%2").arg(i).arg(j));
    FakeDesktop desktop;
    MainWindow form(desktop);
    ShowActive(form);
    ChooseTree(form, desktop);
    StepGate gate(2000);  // well inside the large tree
    TreeScan(form)->OnStep = gate.Hook();
    desktop.folderAnswer = large;
    Part<QAction>(form, "chooseSearchFolderAction")->trigger();
    QVERIFY(gate.HoldAndRun([&] {
      QVERIFY(form.Scanning());
      QVERIFY2(form.StatusText().startsWith(QStringLiteral("フォルダ検索中です。（ESC:中断）")),
               qPrintable(form.StatusText()));
      // The file menu opens from the menu bar and closes with Esc.
      auto* bar = form.menuBar();
      QMenu* fileMenu = Part<QMenu>(form, "fileMenu");
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileMenu->menuAction()).center());
      QTRY_VERIFY(fileMenu->isVisible());
      QTest::keyClick(fileMenu, Qt::Key_Escape);
      QTRY_VERIFY(!fileMenu->isVisible());
      QVERIFY(form.Scanning());  // Esc in the menu closed the menu only
      // A folder of the tree shown is listed while the scan goes on.
      ClickNode(form, "c");
      QTRY_COMPARE(FileList(form)->FileRowCount(), 8);
      QCOMPARE(form.StatusText(),
               QStringLiteral("ファイル 8 件  パス名「") + QDir::toNativeSeparators(files_ + "/") + "」");
      QVERIFY(form.Scanning());
    }));
    Settle(form);
    TreeScan(form)->OnStep = {};
    QVERIFY(!form.ScanAborted());
    QCOMPARE(Tree(form)->topLevelItem(0)->childCount(), 100);
    QCOMPARE(Tree(form)->topLevelItem(0)->child(99)->childCount(), 100);
    // The files listed during the scan stay listed.
    QCOMPARE(FileList(form)->FileRowCount(), 8);
    QVERIFY(form.ListShown());
    QCOMPARE(form.StatusText(),
             QStringLiteral("ファイル 8 件  パス名「") + QDir::toNativeSeparators(files_ + "/") + "」");
  }

  void ClickingNodesListsFilesWithMemos() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ChooseTree(form, desktop);
    ClickNode(form, "c");
    QVERIFY(form.ListShown());
    QCOMPARE(form.StatusText(),
             QStringLiteral("ファイル 8 件  パス名「") + QDir::toNativeSeparators(files_ + "/") + "」");
    const auto memos = MemoByName(form);
    QCOMPARE(memos.size(), size_t(8));  // the hidden file is not listed
    QCOMPARE(memos.at("d.jww"), QStringLiteral("jww memo 図面next"));
    QCOMPARE(memos.at("c.jwc"), QStringLiteral("jwc one two"));
    QCOMPARE(memos.at("k.jwk"), QStringLiteral("jwk 面"));
    QCOMPARE(memos.at("plan.jws"), QString());
    QCOMPARE(memos.at("x.bk2"), QStringLiteral("bak jwc "));
    QCOMPARE(memos.at("y.BAK"), QStringLiteral("old drawing"));
    QCOMPARE(memos.at("z.bk1"), QString());
    QCOMPARE(memos.at("readme.txt"), QString());
    for (int r = 0; r < FileList(form)->FileRowCount(); ++r) {
      const QString name = FileList(form)->CellText(r, ColName);
      const QString kind = name.mid(name.lastIndexOf('.')).toUpper();
      QCOMPARE(FileList(form)->CellText(r, ColKind), kind);
      QCOMPARE(FileList(form)->CellText(r, ColSize).trimmed().toLongLong(), QFileInfo(files_ + "/" + name).size());
      QVERIFY(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d[02468]$")
                  .match(FileList(form)->CellText(r, ColTime))
                  .hasMatch());
    }
    // Another node lists again; a folder without files shows one empty row.
    ClickNode(form, "empty");
    QVERIFY(!form.ListShown());
    QCOMPARE(FileList(form)->rowCount(), 1);
    QCOMPARE(form.StatusText(),
             QStringLiteral("ファイル 0 件  パス名「") + QDir::toNativeSeparators(tree_ + "/empty/") + "」");

    // A folder removed after the scan lists nothing.
    MakeDir(tree_ + "/b/b2/gone");
    ChooseTree(form, desktop);
    QVERIFY(QDir(tree_ + "/b/b2/gone").removeRecursively());
    ClickNode(form, "gone");
    QCOMPARE(form.StatusText(),
             QStringLiteral("ファイル 0 件  パス名「") + QDir::toNativeSeparators(tree_ + "/b/b2/gone/") + "」");
  }

  void TheFourFilters() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ChooseTree(form, desktop);
    ClickNode(form, "c");
    auto names = [&form] {
      QStringList n = ColumnTexts(form, ColName);
      n.sort();
      return n;
    };
    tenzu::testing::KeyClick(form, Filter(form), Qt::Key_Down);  // a change of the box lists again
    QCOMPARE(Filter(form)->currentIndex(), 1);
    QCOMPARE(names(), (QStringList{"c.jwc", "d.jww", "k.jwk", "plan.jws"}));
    Choose(form, "fileTypeJwwAction");
    QCOMPARE(Filter(form)->currentIndex(), 2);
    QCOMPARE(names(), (QStringList{"d.jww"}));
    Choose(form, "fileTypeJwsAction");
    QCOMPARE(names(), (QStringList{"plan.jws"}));
    Choose(form, "fileTypeAllAction");
    QCOMPARE(names().size(), 8);
    Choose(form, "fileTypeJwAction");
    QCOMPARE(names().size(), 4);
    QCOMPARE(form.StatusText(),
             QStringLiteral("ファイル 4 件  パス名「") + QDir::toNativeSeparators(files_ + "/") + "」");
  }

  void EscStopsTheListing() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ShowActive(form);
    ChooseTree(form, desktop);
    StepGate gate(4);  // Esc before the fourth file
    FileLister(form)->OnStep = gate.Hook();
    QTreeWidget* tree = Tree(form);
    QTreeWidgetItem* node = FindNode(tree, "c");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QVERIFY(gate.HoldAndRun([&] { QTest::keyClick(&form, Qt::Key_Escape); }));
    Settle(form);
    QCOMPARE(gate.Steps(), 4);
    QCOMPARE(form.StatusText(), QStringLiteral("検索を中断しました。"));
    QCOMPARE(FileList(form)->FileRowCount(), 3);
    QVERIFY(form.ListShown());
  }

  void SortingTwiceAndTheAttributeRelist() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ChooseTree(form, desktop);
    ClickNode(form, "c");
    const QStringList listed = ColumnTexts(form, ColName);
    QStringList ascending = listed;
    std::sort(ascending.begin(), ascending.end(),
              [](const QString& a, const QString& b) { return a.toUpper().toLatin1() < b.toUpper().toLatin1(); });
    QStringList descending(ascending.rbegin(), ascending.rend());
    QHeaderView* header = List(form)->horizontalHeader();
    const auto arrow = [header] { return std::pair(header->sortIndicatorSection(), header->sortIndicatorOrder()); };

    // A column sorts ascending at its first click, the other way at the next;
    // the arrow shows the column and the direction.
    ClickHeader(form, MiddleOf(form, ColName), 2);
    QCOMPARE(ColumnTexts(form, ColName), ascending);
    QVERIFY(arrow() == std::pair(int(ColName), Qt::AscendingOrder));
    ClickHeader(form, MiddleOf(form, ColName), 2);
    QCOMPARE(ColumnTexts(form, ColName), descending);
    QVERIFY(arrow() == std::pair(int(ColName), Qt::DescendingOrder));
    // "属性" lists again in the file system's order; the arrow goes.
    ClickHeader(form, MiddleOf(form, ColAttr), 2);
    QCOMPARE(ColumnTexts(form, ColName), listed);
    QCOMPARE(header->sortIndicatorSection(), -1);

    // Sizes padded to the column sort numerically.
    ClickHeader(form, MiddleOf(form, ColSize), 2);
    QStringList sizes = ColumnTexts(form, ColSize);
    for (int i = 1; i < sizes.size(); ++i)
      QVERIFY(sizes[i - 1].trimmed().toLongLong() <= sizes[i].trimmed().toLongLong());

    // A click below the header row does nothing.
    const QStringList before = ColumnTexts(form, ColSize);
    ClickHeader(form, MiddleOf(form, ColName), header->height());
    QCOMPARE(ColumnTexts(form, ColSize), before);
    QVERIFY(arrow() == std::pair(int(ColSize), Qt::AscendingOrder));

    // With no list, a click only sets the sort the next listing takes.
    ClickNode(form, "empty");
    ClickHeader(form, MiddleOf(form, ColName), 2);
    QVERIFY(arrow() == std::pair(int(ColName), Qt::AscendingOrder));
    ClickNode(form, "c");
    QCOMPARE(ColumnTexts(form, ColName), ascending);
  }

  void SizeColumnIsPaddedToItsWidth() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ChooseTree(form, desktop);
    List(form)->setColumnWidth(ColSize, 64);
    ClickNode(form, "c");
    // The listing pads to width / 8 ...
    for (const QString& s : ColumnTexts(form, ColSize)) QCOMPARE(s.size(), 8);
    // Painting the header at any column width leaves the texts alone: the
    // view right-aligns them.
    const QStringList listed = ColumnTexts(form, ColSize);
    for (int width : {130, 100, 40}) {
      List(form)->setColumnWidth(ColSize, width);
      List(form)->horizontalHeader()->grab();
      List(form)->grab();
      QCOMPARE(ColumnTexts(form, ColSize), listed);
    }
    const QModelIndex size = FileList(form)->index(0, ColSize);
    QCOMPARE(size.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  }

  void SelectAllOpenAndTheirRefusals() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ChooseTree(form, desktop);
    ClickNode(form, "empty");
    desktop.Reset();
    Click(form, "selectAllButton");
    QCOMPARE(desktop.refusals, 1);
    QCOMPARE(desktop.boxes.size(), size_t(1));
    QCOMPARE(desktop.boxes[0].text, QStringLiteral("ファイル一覧が表示されていません。"));
    desktop.Reset();
    DoubleClickRow(form, 0);
    QCOMPARE(desktop.refusals, 1);
    QVERIFY(desktop.boxes.empty());
    QCOMPARE(form.StatusText(), QStringLiteral("図面の格納されているフォルダを指定して下さい。"));
    QVERIFY(desktop.opened.empty());

    ClickNode(form, "c");
    desktop.Reset();
    Click(form, "selectAllButton");
    QVERIFY(desktop.boxes.empty());
    const QModelIndexList rows = List(form)->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 8);

    DoubleClickRow(form, 2);
    QCOMPARE(desktop.opened.size(), size_t(1));
    QCOMPARE(desktop.opened[0], files_ + "/" + FileList(form)->CellText(2, ColName));
  }

  void ExitAsksFirst() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    desktop.answer = false;
    Choose(form, "exitAction");
    QCOMPARE(desktop.boxes.size(), size_t(1));
    QCOMPARE(desktop.boxes[0].text, QStringLiteral("終了します。よろしいですか？"));
    QVERIFY(desktop.boxes[0].asked == Question::Exit);
    QVERIFY(form.isVisible());
    desktop.answer = true;
    Choose(form, "exitAction");
    QVERIFY(!form.isVisible());
  }

  void SaveFolderChoice() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    desktop.folderAnswer = files_;
    Click(form, "chooseSaveFolderButton");
    QCOMPARE(desktop.lastTitle, QStringLiteral("保存先フォルダの指定"));
    QCOMPARE(form.SaveFolder(), files_ + "/");
    QCOMPARE(Part<QLineEdit>(form, "saveFolderEdit")->text(), QDir::toNativeSeparators(files_ + "/"));
    desktop.folderAnswer.clear();
    Click(form, "chooseSaveFolderButton");
    QCOMPARE(desktop.lastStart, files_ + "/");
    QCOMPARE(form.SaveFolder(), files_ + "/");
  }

  // The save-folder box takes a typed or pasted folder; a missing one is
  // made only when the user says so, and what cannot be used leaves the
  // folder as it was, told why.
  void TypedSaveFolders() {
    const QString base = dir_.path() + "/typed-save";
    QVERIFY(QDir().mkpath(base + "/there"));
    QFile plain(base + "/plain.txt");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
      const char* what;
      QString typed;
      bool answer;
      QString saveFolder;            // afterwards; empty: as it was
      std::optional<Severity> told;  // the last box shown, a message told; none: no message
      bool asked;
    };
    const QString before = files_ + "/";
    const Case cases[] = {
        {"an existing folder", QDir::toNativeSeparators(base + "/there"), true, base + "/there/", {}, false},
        {"in Explorer's quotes",
         "\"" + QDir::toNativeSeparators(base + "/there") + "\"",
         true,
         base + "/there/",
         {},
         false},
        {"missing, not made", base + "/new/one", false, QString(), {}, true},
        {"missing, made", base + "/new/two", true, base + "/new/two/", {}, true},
        {"a file", base + "/plain.txt", true, QString(), Severity::Warning, false},
        {"under a file: cannot be made", base + "/plain.txt/sub", true, QString(), Severity::Error, true},
    };
    for (const Case& c : cases) {
      FakeDesktop desktop;
      MainWindow form(desktop);
      form.show();
      desktop.folderAnswer = files_;
      Click(form, "chooseSaveFolderButton");
      desktop.Reset();
      desktop.answer = c.answer;
      auto* box = Part<QLineEdit>(form, "saveFolderEdit");
      QVERIFY(!box->isReadOnly());
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, c.typed);
      tenzu::testing::KeyClick(form, box, Qt::Key_Return);
      const QString expected = c.saveFolder.isEmpty() ? before : c.saveFolder;
      QVERIFY2(form.SaveFolder() == expected, c.what);
      QVERIFY2(box->text() == QDir::toNativeSeparators(expected), c.what);
      const bool question = !desktop.boxes.empty() && desktop.boxes[0].asked == Question::MakeSaveFolder;
      QVERIFY2(question == c.asked, c.what);
      if (!c.told) QVERIFY2(desktop.boxes.size() == size_t(c.asked ? 1 : 0), c.what);
      if (c.told) QVERIFY2(!desktop.boxes.empty() && desktop.boxes.back().told == c.told, c.what);
      if (c.told == Severity::Error)
        QVERIFY2(desktop.boxes.back().text.contains(QStringLiteral("を作成できません。（")), c.what);
    }
    QVERIFY(!QFileInfo::exists(base + "/new/one"));
    QVERIFY(QFileInfo(base + "/new/two").isDir());
  }

  // The name and memo columns stay readable however narrow the list: in a
  // wide window the memo takes the free width; in a narrow one the other
  // columns keep their widths, the name and the memo theirs at least, and
  // the horizontal scroll bar shows the rest. A drag of the name's border
  // stops at its minimum, and so does a narrower width saved.
  void NameAndMemoKeepAReadableWidth() {
    QTemporaryDir settings;
    const QString ini = settings.path() + "/tenzu.ini";
    WriteBytes(ini, "[Comp]\nF1S0=40\nF1S3=10\n");
    FakeDesktop desktop;
    desktop.iniFile = QFile::encodeName(ini).toStdString();
    desktop.iniWriteFile = QFile::encodeName(settings.path() + "/written.ini").toStdString();
    MainWindow form(desktop);
    form.show();
    QTableView* table = List(form);
    QHeaderView* header = table->horizontalHeader();
    const QFontMetrics metrics(table->font());
    const int name = NameColumnMinimum(metrics);
    const int memo = MemoColumnMinimum(metrics);
    QVERIFY(name >= 12 * metrics.horizontalAdvance(QChar(0x3042)));
    QVERIFY(memo >= 8 * metrics.horizontalAdvance(QChar(0x3042)));
    const auto total = [header] {
      int sum = 0;
      for (int c = 0; c < header->count(); ++c) sum += header->sectionSize(c);
      return sum;
    };
    QCOMPARE(header->sectionSize(ColName), name);  // 40 was saved
    const int others = total() - header->sectionSize(ColName) - header->sectionSize(ColMemo);

    form.resize(1600, 500);
    QTRY_COMPARE(total(), table->viewport()->width());
    QVERIFY(header->sectionSize(ColMemo) > memo);
    QTRY_VERIFY(!table->horizontalScrollBar()->isVisible());

    form.resize(form.minimumSizeHint().width(), 500);
    QTRY_VERIFY(table->viewport()->width() < others + name + memo);
    QTRY_VERIFY(table->horizontalScrollBar()->isVisible());
    QCOMPARE(header->sectionSize(ColName), name);
    QCOMPARE(header->sectionSize(ColMemo), memo);
    QCOMPARE(total(), others + name + memo);

    // A drag of the name's right border far to the left.
    table->horizontalScrollBar()->setValue(0);
    form.resize(1600, 500);
    QTRY_COMPARE(total(), table->viewport()->width());
    const int border = header->sectionViewportPosition(ColName) + header->sectionSize(ColName) - 1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, 5));
    for (const int x : {border - 60, border - 150}) {
      QMouseEvent move(QEvent::MouseMove, QPointF(x, 5), header->viewport()->mapToGlobal(QPointF(x, 5)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(header->viewport(), &move);
    }
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border - 150, 5));
    QCOMPARE(header->sectionSize(ColName), name);
    // The memo took up what the name gave.
    QCOMPARE(total(), table->viewport()->width());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
