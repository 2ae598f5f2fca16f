// The main window driven through its handlers on the off-screen platform,
// with a scripted desktop in place of dialogs, the shell and the keyboard.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <map>

#include "gui/fake_seam.h"
#include "support/jww_fixtures.h"
#include "ui/unit1.h"

using namespace tenzu;
using tenzu::testing::FakeSeam;

namespace {

// Expected both as the status text and as the text of the refusal box, so the tests share one
// copy.
const QString kAskFolder = QStringLiteral("検索フォルダを指定して下さい。");

// A failing QVERIFY in a helper records the failure and returns from the helper alone; the calling
// test goes on.
void MakeDir(const QString& path) { QVERIFY(QDir().mkpath(path)); }

// Opened without the Text flag, so line ends and non-UTF-8 bytes reach the file unchanged. An
// existing file is overwritten.
void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// A fixed-block header of the older formats: `size` bytes, the identification
// text at 0, the two 32-byte memo fields at 40 and 72, NUL elsewhere.
std::string OldHeader(size_t size, const std::string& id, const std::string& memo1,
                      const std::string& memo2) {
  // size must be at least 72, or the replace at 72 throws. A memo shorter than 32 bytes keeps its
  // NUL padding; a longer memo1 would run into the second field and be overwritten by memo2.
  std::string b(size, '\0');
  b.replace(0, id.size(), id);
  b.replace(40, memo1.size(), memo1);
  b.replace(72, memo2.size(), memo2);
  return b;
}

// memo is taken as raw bytes, not as UTF-8 text, so a test can store the encoding a drawing would
// hold. The rest of the drawing comes from the fixture.
void WriteJww(const QString& path, const std::string& memo) {
  TJwwData j = tenzu::testing::NewJwwDrawing();
  j.Header.Memo = memo;
  QVERIFY(WriteJwwFile(QFile::encodeName(path).toStdString(), 420, j));
}

// The iterator visits a parent before its children and includes collapsed items, so the result
// shows the whole tree and not just what is on view.
QStringList PreOrder(QTreeWidget* tree) {
  QStringList names;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) names << (*it)->text(0);
  return names;
}

// Gives the first match in pre-order, so a text used twice finds the upper item; null when there
// is none.
QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& text) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0) == text) return *it;
  return nullptr;
}

// Counts by FileRowCount, not rowCount: an empty grid still has one blank row, which is no file.
QStringList ColumnTexts(const TForm1& form, int column) {
  QStringList texts;
  for (int r = 0; r < form.GridModel->FileRowCount(); ++r) texts << form.GridModel->CellText(r, column);
  return texts;
}

// Keyed by name because the listing comes in the file system's order. Equal names would collapse
// into one entry, so checking the map's size also shows that the names differ.
std::map<QString, QString> MemoByName(const TForm1& form) {
  std::map<QString, QString> memos;
  for (int r = 0; r < form.GridModel->FileRowCount(); ++r)
    memos[form.GridModel->CellText(r, ColName)] = form.GridModel->CellText(r, ColMemo);
  return memos;
}

// The x of the middle of a column in header coordinates.
int MiddleOf(const TForm1& form, int column) {
  // The middle is used because a press exactly on a column border does nothing. The viewport
  // position already takes horizontal scrolling into account.
  QHeaderView* header = form.StringGrid1->horizontalHeader();
  return header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
}

}  // namespace

// The folders on disk are made once and shared by the tests, while each test builds its own seam
// and window. The seam is declared before the form because the form keeps using it: tests change
// its answers after the form is built, and it must outlive the form.
class Form1Test : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString tree_;   // a folder tree with hidden folders and a link
  QString files_;  // a folder of JW files (the node "c" of the tree)

  // A shown window with a built tree of tree_.
  void ChooseTree(TForm1& form, FakeSeam& seam) {
    // The scripted folder dialog returns this answer. The handler comes back with the scan
    // finished, so the tree can be checked right away without waiting.
    seam.folderAnswer = tree_;
    form.MnuFileSFolderClick();
    QVERIFY(form.FolderReady);
  }

  // No mouse event is sent: the item is made current first, then the click handler is called
  // directly and works on that item.
  void ClickNode(TForm1& form, const QString& text) {
    QTreeWidgetItem* node = FindNode(form.TreeView1, text);
    QVERIFY2(node, qPrintable(text));
    form.TreeView1->setCurrentItem(node);
    form.TreeView1Click();
  }

 private slots:
  // Qt Test runs this slot once before the others. A failure here skips the tests, which all rely
  // on these folders.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    tree_ = dir_.path() + "/tree";
    for (const char* sub : {"a/a1/deep", "a/.hid/inner", "b/b2", "c", ".git/objects", "empty"})
      MakeDir(tree_ + "/" + sub);
    WriteBytes(tree_ + "/file.txt", "text");
    // The link points at a sibling with subfolders, so following it would show a1 and deep a
    // second time.
    QVERIFY(QFile::link(tree_ + "/a", tree_ + "/link"));

    files_ = tree_ + "/c";
    // The memo holds two double-byte characters and a line break; the listing is expected to show
    // 図面 and to join the two lines without a gap.
    WriteJww(files_ + "/d.jww", "jww memo \x90\x7d\x96\xca\r\nnext");
    WriteBytes(files_ + "/c.jwc", OldHeader(800, "jw_cad(c)data.......", "jwc one", "two"));
    WriteBytes(files_ + "/k.jwk", OldHeader(400, "jw_cad", "jwk", "\x96\xca"));
    WriteBytes(files_ + "/plan.jws", "JwsData." + std::string(100, '\0'));
    // The three backups differ in content: x.bk2 has an older header, y.BAK a whole JWW drawing
    // and z.bk1 nothing recognisable. Their memos must therefore come from what the file holds,
    // not from its extension.
    WriteBytes(files_ + "/x.bk2", OldHeader(800, "jw_cad(c)data.......", "bak jwc", ""));
    WriteJww(files_ + "/y.BAK", "old drawing");
    WriteBytes(files_ + "/z.bk1", std::string(900, 'q'));
    WriteBytes(files_ + "/readme.txt", std::string(1234, 'r'));
    // The ninth file. Being hidden it must stay out of the list, so the expected count is 8.
    WriteBytes(files_ + "/.hidden.jww", "x");
  }

  void StartValuesWhenShown() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("JWS形式→JWW形式　変換ソフト tenzu Ver.1.03"));
    QCOMPARE(form.StatusText(), kAskFolder);
    QVERIFY(!form.FolderReady && !form.ListShown && !form.SortDescending && !form.ScanAborted);
    QCOMPARE(form.ComboBox1->currentIndex(), 0);
    QCOMPARE(form.ComboBox1->count(), 4);
    QCOMPARE(form.ComboBox1->itemText(1), QStringLiteral("*.JW?"));
    // Folder paths are kept with a trailing slash, and the tests build expected paths by appending
    // names straight to them.
    QVERIFY(form.SearchFolder.endsWith('/'));
    // The edit box stays empty until a folder is chosen, although SearchFolder already holds a
    // start value.
    QCOMPARE(form.Edit1->text(), QString());
    QCOMPARE(form.TreeView1->topLevelItemCount(), 0);
    // One blank row stands for an empty list; the grid does not shrink to zero rows.
    QCOMPARE(form.GridModel->rowCount(), 1);
    QCOMPARE(form.GridModel->headerData(3, Qt::Horizontal).toString(), QStringLiteral("図面メモ"));
    // Menus with their accelerators, in order.
    QStringList top;
    for (QAction* a : form.menuBar()->actions()) top << a->text();
    QCOMPARE(top, (QStringList{"ファイル (&F)", "設定 (&S)"}));
    QStringList file;
    for (QAction* a : form.MnuFile->actions()) file << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(file, (QStringList{"検索フォルダの指定 (&S)", "ファイルの種類 (&T)", "保存先フォルダの指定 (&H)", "-",
                                "終了 (&X)"}));
    QCOMPARE(form.MnuFileType3->text(), QStringLiteral("(*.jws) (&3)"));
    QCOMPARE(form.MnuSetJWW->text(), QStringLiteral("変換設定 (&1)"));
    QCOMPARE(form.Button4->text(), QStringLiteral("変換"));
    QCOMPARE(form.Button4->geometry(), QRect(408, 2, 75, 44));
  }

  void CommandsRefuseWithoutAFolder() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    using Handler = void (TForm1::*)();
    for (Handler handler : {&TForm1::TreeView1Click, &TForm1::Button2Click, &TForm1::StringGrid1DblClick}) {
      // Clearing the record and the status text in each round makes every handler prove on its own
      // that it beeps, shows the box and sets the status.
      seam.Reset();
      form.SetStatusText(QString());
      (form.*handler)();
      QCOMPARE(seam.beeps, 1);
      QCOMPARE(seam.boxes.size(), size_t(1));
      QCOMPARE(seam.boxes[0].text, kAskFolder);
      QVERIFY(seam.boxes[0].symbol == TMsgSymbol::Error);
      QCOMPARE(form.StatusText(), kAskFolder);
    }
    // A filter chosen from the menu only changes the box.
    seam.Reset();
    form.MnuFileType2Click();
    // With no folder chosen, changing the filter must not try to list, which would bring up the
    // refusal tested above.
    QCOMPARE(form.ComboBox1->currentIndex(), 2);
    QVERIFY(seam.boxes.empty());
    QCOMPARE(seam.beeps, 0);
  }

  void ChoosingAFolderBuildsTheTreeInPreOrder() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    // Saved first because choosing a folder overwrites SearchFolder; the dialog must have opened
    // at the old value.
    const QString start = form.SearchFolder;
    ChooseTree(form, seam);
    QCOMPARE(seam.lastTitle, QStringLiteral("検索フォルダの指定"));
    QCOMPARE(seam.lastStart, start);
    QCOMPARE(form.SearchFolder, tree_ + "/");
    QCOMPARE(form.Edit1->text(), tree_ + "/");
    QCOMPARE(form.StatusText(), QString());
    QVERIFY(!form.ScanAborted && !form.Scanning());
    // Hidden folders, the file and the symbolic link never appear; children sorted.
    QCOMPARE(PreOrder(form.TreeView1),
             (QStringList{tree_ + "/", "a", "a1", "deep", "b", "b2", "c", "empty"}));
    // Node numbers are pre-order positions counted from the root: 0 is the root, 3 is deep and 5
    // is b2.
    QCOMPARE(QString::fromStdString(form.GetNodePath(0)), tree_ + "/");
    QCOMPARE(QString::fromStdString(form.GetNodePath(3)), tree_ + "/a/a1/deep/");
    QCOMPARE(QString::fromStdString(form.GetNodePath(5)), tree_ + "/b/b2/");
    // The eight nodes are numbered 0 to 7, so 8 is just past the end and gives an empty path.
    QCOMPARE(form.GetNodePath(8), std::string());
    // AbsoluteIndex goes the other way, from item to pre-order number: root 0, a 1, a1 2, deep 3,
    // b 4, b2 5, c 6.
    QCOMPARE(form.AbsoluteIndex(FindNode(form.TreeView1, "c")), 6);
    QVERIFY(form.TreeView1->isEnabled());
    QCOMPARE(seam.escReported, 0);

    // A folder without subfolders: the root alone.
    seam.folderAnswer = tree_ + "/a/a1/deep";
    form.MnuFileSFolderClick();
    QCOMPARE(PreOrder(form.TreeView1), (QStringList{tree_ + "/a/a1/deep/"}));
    QVERIFY(form.FolderReady);
    QCOMPARE(form.StatusText(), QString());
  }

  void CancelAndMissingFolderKeepTheTree() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    ChooseTree(form, seam);
    // A list must be on show before the cancel, or the test could not tell that cancelling leaves
    // it alone.
    ClickNode(form, "c");
    QVERIFY(form.ListShown);
    const QStringList before = PreOrder(form.TreeView1);

    seam.folderAnswer.clear();  // cancel
    form.MnuFileSFolderClick();
    QCOMPARE(form.SearchFolder, tree_ + "/");
    QCOMPARE(PreOrder(form.TreeView1), before);
    QVERIFY(form.ListShown);

    seam.Reset();
    seam.folderAnswer = dir_.path() + "/gone";
    form.MnuFileSFolderClick();
    QCOMPARE(seam.beeps, 1);
    QCOMPARE(seam.boxes.size(), size_t(1));
    QVERIFY(seam.boxes[0].symbol == TMsgSymbol::Information);
    QCOMPARE(seam.boxes[0].text, QStringLiteral("検索フォルダのディスクドライブの準備が出来ていません。"));
    // The status asks for a folder again, yet the old tree and list stay usable: a failed choice
    // replaces nothing but this text.
    QCOMPARE(form.StatusText(), kAskFolder);
    QCOMPARE(PreOrder(form.TreeView1), before);
    QVERIFY(form.FolderReady && form.ListShown);
  }

  void EscStopsTheScanWithinOneEntry() {
    // A chain x1/x2/x3/x4/x5: one entry per folder, so the only polls are the
    // one before each node: the third poll stops before x3 is scanned.
    const QString chain = dir_.path() + "/chain";
    MakeDir(chain + "/x1/x2/x3/x4/x5");
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    seam.folderAnswer = chain;
    // The first two polls report no key and the third reports Esc.
    seam.escAfterPolls = 2;
    form.MnuFileSFolderClick();
    QVERIFY(form.ScanAborted);
    QVERIFY(form.FolderReady);
    QCOMPARE(form.StatusText(), QStringLiteral("フォルダ検索を中断しました。"));
    // x3 was already added when x2 was read, so it appears although its own subfolder x4 does not.
    QCOMPARE(PreOrder(form.TreeView1), (QStringList{chain + "/", "x1", "x2", "x3"}));
    QCOMPARE(seam.escReported, 1);  // nothing polled after the stop

    // Among the entries of one folder: the fourth entry sees Esc (the first
    // entry is not polled), so three of six subfolders are in the tree.
    const QString wide = dir_.path() + "/wide";
    // Six siblings in one folder make the stop fall among the entries of a single folder instead
    // of between folders.
    for (int i = 0; i < 6; ++i) MakeDir(wide + "/w" + QString::number(i));
    seam.Reset();
    seam.folderAnswer = wide;
    seam.escAfterPolls = 2;
    form.MnuFileSFolderClick();
    QVERIFY(form.ScanAborted);
    QCOMPARE(form.TreeView1->topLevelItem(0)->childCount(), 3);
    QCOMPARE(seam.escReported, 1);
    // The partial tree is sorted and usable.
    QTreeWidgetItem* root = form.TreeView1->topLevelItem(0);
    // Which three folders were read depends on the file system's order, so their order is compared
    // and not their names.
    QVERIFY(root->child(0)->text(0) < root->child(1)->text(0));
    QVERIFY(root->child(1)->text(0) < root->child(2)->text(0));
    form.TreeView1->setCurrentItem(root->child(1));
    form.TreeView1Click();
    // The chosen folder is empty, hence 0 files; its path is rebuilt from the item's text to match
    // whichever folder came second.
    QCOMPARE(form.StatusText(), QStringLiteral("0 Files  パス名「") + wide + "/" + root->child(1)->text(0) + "/」");

    // A new scan starts clean.
    seam.Reset();
    // The reset before this also drops the scripted Esc, which would otherwise stop this scan too.
    seam.folderAnswer = wide;
    form.MnuFileSFolderClick();
    QVERIFY(!form.ScanAborted);
    QCOMPARE(form.TreeView1->topLevelItem(0)->childCount(), 6);
  }

  void NoSecondScanWhileOneRuns() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    int nested = 0;
    // Runs inside the running scan, where the window would handle a user's clicks. Outside a scan
    // the hook does nothing, so it cannot start one itself.
    seam.onPoll = [&] {
      // The user picks the menu command again while the scan processes events.
      if (!form.Scanning()) return;
      ++nested;
      form.MnuFileSFolderClick();
      // The build is also called directly, past the menu handler, so it must refuse by itself
      // while a scan runs.
      form.BuildFolderTree();
    };
    ChooseTree(form, seam);
    // Without this the test would pass even if the hook had not run during a scan.
    QVERIFY(nested > 0);
    // One choice in all: the nested menu command must return before it opens the folder dialog.
    QCOMPARE(seam.folderChoices, 1);
    QCOMPARE(PreOrder(form.TreeView1), (QStringList{tree_ + "/", "a", "a1", "deep", "b", "b2", "c", "empty"}));
  }

  void ClickingNodesListsFilesWithMemos() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    ChooseTree(form, seam);
    ClickNode(form, "c");
    QVERIFY(form.ListShown);
    QCOMPARE(form.StatusText(), QStringLiteral("8 Files  パス名「") + files_ + "/」");
    const auto memos = MemoByName(form);
    QCOMPARE(memos.size(), size_t(8));  // the hidden file is not listed
    QCOMPARE(memos.at("d.jww"), QStringLiteral("jww memo 図面next"));
    // The two memo fields are joined by one space, with their NUL padding removed.
    QCOMPARE(memos.at("c.jwc"), QStringLiteral("jwc one two"));
    QCOMPARE(memos.at("k.jwk"), QStringLiteral("jwk 面"));
    QCOMPARE(memos.at("plan.jws"), QString());
    // The second field is empty but the joining space stays, so the text ends in a space.
    QCOMPARE(memos.at("x.bk2"), QStringLiteral("bak jwc "));
    QCOMPARE(memos.at("y.BAK"), QStringLiteral("old drawing"));
    QCOMPARE(memos.at("z.bk1"), QString());
    QCOMPARE(memos.at("readme.txt"), QString());
    for (int r = 0; r < form.GridModel->FileRowCount(); ++r) {
      const QString name = form.GridModel->CellText(r, ColName);
      // The kind is the extension with its dot in upper case: "d.jww" gives ".JWW".
      const QString kind = name.mid(name.lastIndexOf('.')).toUpper();
      QCOMPARE(form.GridModel->CellText(r, ColKind), kind);
      // The size text is padded with spaces to the column, so it is trimmed before being read as a
      // number.
      QCOMPARE(form.GridModel->CellText(r, ColSize).trimmed().toLongLong(), QFileInfo(files_ + "/" + name).size());
      // The last digit of the seconds must be even: a time ending in :30 matches, one ending in
      // :31 does not.
      QVERIFY(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d[02468]$")
                  .match(form.GridModel->CellText(r, ColTime))
                  .hasMatch());
    }
    // Another node lists again; a folder without files shows one empty row.
    ClickNode(form, "empty");
    // An empty folder counts as no list, so commands that need one refuse afterwards.
    QVERIFY(!form.ListShown);
    QCOMPARE(form.GridModel->rowCount(), 1);
    QCOMPARE(form.StatusText(), QStringLiteral("0 Files  パス名「") + tree_ + "/empty/」");

    // A folder removed after the scan lists nothing.
    MakeDir(tree_ + "/b/b2/gone");
    // The scan is repeated so that the tree knows the folder before it is deleted; the click then
    // meets a node whose folder no longer exists.
    ChooseTree(form, seam);
    QVERIFY(QDir(tree_ + "/b/b2/gone").removeRecursively());
    ClickNode(form, "gone");
    QCOMPARE(form.StatusText(), QStringLiteral("0 Files  パス名「") + tree_ + "/b/b2/gone/」");
  }

  void TheFourFilters() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    ChooseTree(form, seam);
    ClickNode(form, "c");
    // Sorted because the listing follows the file system's order, which differs between machines.
    auto names = [&form] {
      QStringList n = ColumnTexts(form, ColName);
      n.sort();
      return n;
    };
    form.ComboBox1->setCurrentIndex(1);  // a change of the box lists again
    // The pattern takes one character after JW and ignores case, so four files match; the backups
    // and the text file do not.
    QCOMPARE(names(), (QStringList{"c.jwc", "d.jww", "k.jwk", "plan.jws"}));
    // The menu commands set the box, and the change of the box does the listing, so both ways give
    // the same result.
    form.MnuFileType2Click();
    QCOMPARE(form.ComboBox1->currentIndex(), 2);
    QCOMPARE(names(), (QStringList{"d.jww"}));
    form.MnuFileType3Click();
    QCOMPARE(names(), (QStringList{"plan.jws"}));
    form.MnuFileType0Click();
    QCOMPARE(names().size(), 8);
    form.MnuFileType1Click();
    QCOMPARE(names().size(), 4);
    QCOMPARE(form.StatusText(), QStringLiteral("4 Files  パス名「") + files_ + "/」");
  }

  void EscStopsTheListing() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    ChooseTree(form, seam);
    // The seam counts polls from its start, and building the tree has already used some. Adding 3
    // to the current count lets three polls of the listing pass and makes the fourth report Esc.
    seam.escAfterPolls = seam.polls + 3;
    ClickNode(form, "c");
    QCOMPARE(form.StatusText(), QStringLiteral("検索を中断しました。"));
    QCOMPARE(form.GridModel->FileRowCount(), 3);
    // A stopped listing still counts as a list: the three rows read so far can be used.
    QVERIFY(form.ListShown);
  }

  void SortingTwiceAndTheAttributeRelist() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    ChooseTree(form, seam);
    ClickNode(form, "c");
    // Kept as the reference for the file system's order, which the attribute column must bring
    // back later.
    const QStringList listed = ColumnTexts(form, ColName);
    QStringList ascending = listed;
    std::sort(ascending.begin(), ascending.end(),
              [](const QString& a, const QString& b) { return a.toUpper().toLatin1() < b.toUpper().toLatin1(); });
    QStringList descending(ascending.rbegin(), ascending.rend());

    form.StringGrid1MouseDown(MiddleOf(form, ColName), 2);
    QCOMPARE(ColumnTexts(form, ColName), ascending);
    // The flag holds the direction of the next sort, not of the last one: after an ascending sort
    // it is true.
    QVERIFY(form.SortDescending);
    // "属性" lists again in the file system's order; the direction stays.
    form.StringGrid1MouseDown(MiddleOf(form, ColAttr), 2);
    QCOMPARE(ColumnTexts(form, ColName), listed);
    QVERIFY(form.SortDescending);
    form.StringGrid1MouseDown(MiddleOf(form, ColName), 2);
    // The flag was left at descending by the first press and untouched by the relisting, so this
    // press sorts downwards and flips it back.
    QCOMPARE(ColumnTexts(form, ColName), descending);
    QVERIFY(!form.SortDescending);

    // Sizes padded to the column sort numerically.
    form.StringGrid1MouseDown(MiddleOf(form, ColSize), 2);
    QStringList sizes = ColumnTexts(form, ColSize);
    // The texts are padded on the left to one width, so comparing them as text gives numeric
    // order: "     900" comes before "    1234".
    for (int i = 1; i < sizes.size(); ++i) QVERIFY(sizes[i - 1].trimmed().toLongLong() <= sizes[i].trimmed().toLongLong());

    // A press below the header row or exactly on a border does nothing.
    const QStringList before = ColumnTexts(form, ColSize);
    const bool direction = form.SortDescending;
    QHeaderView* header = form.StringGrid1->horizontalHeader();
    // The right edge of the name column and the left edge of the size column are both borders; the
    // third press has an x inside a column, but its y equals the header's height and so lies just
    // below it.
    form.StringGrid1MouseDown(header->sectionViewportPosition(ColName) + header->sectionSize(ColName), 2);
    form.StringGrid1MouseDown(header->sectionViewportPosition(ColSize), 2);
    form.StringGrid1MouseDown(MiddleOf(form, ColName), header->height());
    QCOMPARE(ColumnTexts(form, ColSize), before);
    QCOMPARE(form.SortDescending, direction);

    // Sorting keeps the selection at its row numbers.
    form.StringGrid1->selectRow(1);
    form.StringGrid1MouseDown(MiddleOf(form, ColName), 2);
    // The selection belongs to the row number, not to the file: after sorting, row 1 is still
    // selected but may show another file.
    QCOMPARE(form.StringGrid1->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(form.StringGrid1->selectionModel()->selectedRows().first().row(), 1);

    // With no list, a header press does nothing at all.
    ClickNode(form, "empty");
    // The direction must not flip either, or the next list would start sorting the other way
    // round.
    const bool now = form.SortDescending;
    form.StringGrid1MouseDown(MiddleOf(form, ColName), 2);
    QCOMPARE(form.SortDescending, now);
  }

  void SizeColumnIsPaddedToItsWidth() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    ChooseTree(form, seam);
    // Set before the click because the padding is worked out while listing: 64 / 8 = 8 characters.
    form.StringGrid1->setColumnWidth(ColSize, 64);
    ClickNode(form, "c");
    // The listing pads to width / 8 ...
    for (const QString& s : ColumnTexts(form, ColSize)) QCOMPARE(s.size(), 8);
    // Painting the header at any column width leaves the texts alone: the
    // view right-aligns them.
    const QStringList listed = ColumnTexts(form, ColSize);
    for (int width : {130, 100, 40}) {
      form.StringGrid1->setColumnWidth(ColSize, width);
      form.StringGrid1->horizontalHeader()->grab();
      form.StringGrid1->grab();
      // Padding again while painting would show here: at a width of 130 the texts would grow to
      // 130 / 8 = 16 characters.
      QCOMPARE(ColumnTexts(form, ColSize), listed);
    }
    const QModelIndex size = form.GridModel->index(0, ColSize);
    QCOMPARE(size.data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  }

  void SelectAllOpenAndTheirRefusals() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    ChooseTree(form, seam);
    // A folder is chosen but has no files, so these refusals differ from the ones given before a
    // folder is picked.
    ClickNode(form, "empty");
    seam.Reset();
    form.Button2Click();
    QCOMPARE(seam.beeps, 1);
    QCOMPARE(seam.boxes.size(), size_t(1));
    QCOMPARE(seam.boxes[0].text, QStringLiteral("ファイル一覧が表示されていません。"));
    seam.Reset();
    form.StringGrid1DblClick();
    QCOMPARE(seam.beeps, 1);
    // A double click refuses with a beep and the status text alone, whereas selecting all also
    // opens a message box.
    QVERIFY(seam.boxes.empty());
    QCOMPARE(form.StatusText(), QStringLiteral("図面の格納されているフォルダを指定して下さい。"));
    QVERIFY(seam.opened.empty());

    ClickNode(form, "c");
    seam.Reset();
    form.Button2Click();
    QVERIFY(seam.boxes.empty());
    const QModelIndexList rows = form.StringGrid1->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 8);

    // The double-click handler takes the current row, so the row is set first. Row 2 is arbitrary:
    // the name is read back from the grid because the order is not fixed.
    form.StringGrid1->setCurrentIndex(form.GridModel->index(2, 0));
    form.StringGrid1DblClick();
    QCOMPARE(seam.opened.size(), size_t(1));
    QCOMPARE(seam.opened[0], files_ + "/" + form.GridModel->CellText(2, ColName));
  }

  void ExitAsksFirst() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    // The scripted answer to the question. With No the window must stay open, which lets the same
    // form be asked again with Yes.
    seam.answer = TMsgAnswer::No;
    form.MnuExitClick();
    QCOMPARE(seam.boxes.size(), size_t(1));
    QCOMPARE(seam.boxes[0].text, QStringLiteral("終了します。よろしいですか？"));
    QVERIFY(seam.boxes[0].buttons == TMsgButtons::YesNo);
    QVERIFY(form.isVisible());
    seam.answer = TMsgAnswer::Yes;
    form.MnuExitClick();
    QVERIFY(!form.isVisible());
  }

  void SaveFolderChoice() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    seam.folderAnswer = files_;
    form.Button3Click();
    QCOMPARE(seam.lastTitle, QStringLiteral("保存先フォルダの指定"));
    // The dialog's answer has no trailing slash; the handler adds it before storing the folder and
    // showing it in the edit box.
    QCOMPARE(form.SaveFolder, files_ + "/");
    QCOMPARE(form.Edit2->text(), files_ + "/");
    // An empty answer stands for cancel. The second dialog must open at the folder chosen before,
    // and cancelling must keep that folder.
    seam.folderAnswer.clear();
    form.Button3Click();
    QCOMPARE(seam.lastStart, files_ + "/");
    QCOMPARE(form.SaveFolder, files_ + "/");
  }
};

// Creates the application object before the tests run; Qt widgets cannot be constructed without
// one.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
