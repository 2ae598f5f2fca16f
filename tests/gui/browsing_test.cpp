// The window as a user browses with it: selection that belongs to files,
// column borders that only resize, tooltips on cut texts, the file list's
// menu, refreshing, reopening at start, typed and dropped folders.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>

#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "settings/window_settings.h"
#include "ui/dropped_paths.h"
#include "ui/main_window.h"

using namespace tenzu;
using tenzu::testing::Choose;
using tenzu::testing::ClickHeader;
using tenzu::testing::ClickRow;
using tenzu::testing::DoubleClickRow;
using tenzu::testing::FakeDesktop;
using tenzu::testing::FileList;
using tenzu::testing::FindNode;
using tenzu::testing::Part;
using tenzu::testing::RowOf;
using tenzu::testing::SelectedNames;

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QTableView* List(const QWidget& form) { return Part<QTableView>(form, "fileTable"); }
QHeaderView* Header(const QWidget& form) { return List(form)->horizontalHeader(); }

void ClickFile(const QWidget& form, const QString& name, Qt::KeyboardModifiers modifiers = {}) {
  const int row = RowOf(form, name);
  QVERIFY2(row >= 0, qPrintable(name));
  ClickRow(form, row, modifiers);
}

void ClickHeaderOf(const QWidget& form, int column) {
  ClickHeader(form, Header(form)->sectionViewportPosition(column) + Header(form)->sectionSize(column) / 2, 2);
}

QStringList Names(const QWidget& form) {
  QStringList names;
  for (int r = 0; r < FileList(form)->FileRowCount(); ++r) names << FileList(form)->CellText(r, ColName);
  return names;
}

QString CurrentNode(const QWidget& form) {
  QTreeWidgetItem* item = Part<QTreeWidget>(form, "folderTree")->currentItem();
  return item ? item->text(0) : QString();
}

// A drop of local paths on the window, as a file manager's drag delivers it.
void DropOn(QWidget& form, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  tenzu::testing::DropData(form, data);
}

}  // namespace

class BrowsingTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString root_, parts_;  // a search folder and its sub-folder "parts" of drawings

  void OpenParts(MainWindow& form, FakeDesktop& desktop) {
    form.show();
    desktop.folderAnswer = root_;
    Choose(form, "chooseSearchFolderAction");
    QVERIFY(form.FolderReady());
    QVERIFY(tenzu::testing::ClickNode(form, QStringLiteral("parts")));
    QVERIFY(form.ListShown());
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    root_ = dir_.path() + "/drawings";
    parts_ = root_ + "/parts";
    QVERIFY(QDir().mkpath(parts_));
    QVERIFY(QDir().mkpath(root_ + "/other"));
    // Files listed in the file system's order, not by name; sizes unlike names.
    const char* names[] = {"c.jws", "a.jws", "e.jww", "b.jws", "d.jws"};
    int size = 50;
    for (const char* name : names) WriteBytes(parts_ + "/" + name, QByteArray(size -= 7, 'x'));
    QVERIFY(QDir().mkpath(dir_.path() + "/outside"));
    WriteBytes(dir_.path() + "/outside/far.jws", QByteArray(10, 'x'));
  }

  void WhatADropAsksFor() {
    const auto isFolder = [](const std::string& path) { return path == "/d" || path == "/d/sub"; };
    using K = DropRequest::Kind;
    struct Case {
      const char* name;
      std::vector<std::string> paths;
      K what;
      std::string folder;
      std::vector<std::string> names;
    };
    const Case cases[] = {
        {"one folder", {"/d/sub"}, K::SearchFolder, "/d/sub/", {}},
        {"JWS files of one folder, any case", {"/d/a.jws", "/d/B.JWS"}, K::SelectFiles, "/d/", {"a.jws", "B.JWS"}},
        {"every JW kind, other kinds passed over",
         {"/d/a.jww", "/d/b.jws", "/d/c.JWK", "/d/n.txt"},
         K::SelectFiles,
         "/d/",
         {"a.jww", "b.jws", "c.JWK"}},
        {"only the first file's folder",
         {"/e/x.jws", "/d/a.jws", "/e/y.jws"},
         K::SelectFiles,
         "/e/",
         {"x.jws", "y.jws"}},
        {"two folders ask for nothing", {"/d", "/d/sub"}, K::Nothing, "", {}},
        {"no JW file", {"/d/n.txt", "/d/a.bmp"}, K::Nothing, "", {}},
        {"nothing dropped", {}, K::Nothing, "", {}},
    };
    for (const Case& c : cases) {
      const DropRequest drop = ReadDrop(c.paths, isFolder);
      QVERIFY2(drop.What == c.what, c.name);
      QVERIFY2(drop.Folder == c.folder && drop.Names == c.names, c.name);
    }
  }

  void SelectionFollowsItsFilesThroughSortsAndResizes() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    OpenParts(form, desktop);
    // Ctrl+click picks files that are not next to each other.
    ClickFile(form, "b.jws");
    ClickFile(form, "d.jws", Qt::ControlModifier);
    // In the file system's order, which the unsorted list shows.
    QStringList listed = Names(form);
    listed.removeIf([](const QString& name) { return name != "b.jws" && name != "d.jws"; });
    QCOMPARE(SelectedNames(form), listed);

    ClickHeaderOf(form, ColName);
    QCOMPARE(Names(form), (QStringList{"a.jws", "b.jws", "c.jws", "d.jws", "e.jww"}));
    QCOMPARE(SelectedNames(form), (QStringList{"b.jws", "d.jws"}));
    ClickHeaderOf(form, ColSize);
    QCOMPARE(SelectedNames(form).size(), 2);
    QVERIFY(SelectedNames(form).contains("b.jws") && SelectedNames(form).contains("d.jws"));

    // A drag on the border between two headers resizes the column and
    // nothing else: no sort, the same arrow, the same selection.
    const QStringList order = Names(form);
    QHeaderView* header = Header(form);
    const int width = header->sectionSize(ColName);
    const int border = header->sectionViewportPosition(ColName) + width - 1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(border + 40, 5),
                     header->viewport()->mapToGlobal(QPointF(border + 40, 5)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border + 40, 5));
    QCOMPARE(header->sectionSize(ColName), width + 40);
    QCOMPARE(Names(form), order);
    QCOMPARE(header->sortIndicatorSection(), int(ColSize));
    QCOMPARE(SelectedNames(form).size(), 2);

    // Shift+click extends from the current file; Ctrl+click takes one away.
    ClickHeaderOf(form, ColName);
    ClickHeaderOf(form, ColName);  // descending now
    QCOMPARE(Names(form), (QStringList{"e.jww", "d.jws", "c.jws", "b.jws", "a.jws"}));
    ClickFile(form, "d.jws");
    ClickFile(form, "b.jws", Qt::ShiftModifier);
    QCOMPARE(SelectedNames(form), (QStringList{"d.jws", "c.jws", "b.jws"}));
    ClickFile(form, "c.jws", Qt::ControlModifier);
    QCOMPARE(SelectedNames(form), (QStringList{"d.jws", "b.jws"}));
    // Ctrl+A selects every file.
    QTest::keyClick(List(form), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(SelectedNames(form).size(), 5);
  }

  void SortAndSelectionHoldAcrossFoldersAndFilters() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    OpenParts(form, desktop);
    ClickHeaderOf(form, ColName);
    ClickHeaderOf(form, ColName);
    QVERIFY(tenzu::testing::ClickNode(form, QStringLiteral("other")));
    QVERIFY(tenzu::testing::ClickNode(form, QStringLiteral("parts")));
    // The sort chosen before holds for the next folder listed.
    QCOMPARE(Names(form), (QStringList{"e.jww", "d.jws", "c.jws", "b.jws", "a.jws"}));
    QCOMPARE(Header(form)->sortIndicatorOrder(), Qt::DescendingOrder);

    ClickFile(form, "e.jww");
    ClickFile(form, "a.jws", Qt::ControlModifier);
    // "*.JWS" hides the JWW file; the JWS file stays selected.
    tenzu::testing::AndWait(form, [&] { Part<QComboBox>(form, "fileTypeCombo")->setCurrentIndex(3); });
    QCOMPARE(Names(form), (QStringList{"d.jws", "c.jws", "b.jws", "a.jws"}));
    QCOMPARE(SelectedNames(form), (QStringList{"a.jws"}));
  }

  void CutTextsShowWholeInTheirTooltip() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    const QString longName = QStringLiteral("とても長い名前の部品図面ファイル_第二版_修正済み.jws");
    WriteBytes(parts_ + "/" + longName, "x");
    const auto removeLongName = qScopeGuard([&] { QFile::remove(parts_ + "/" + longName); });
    OpenParts(form, desktop);
    form.resize(900, 500);
    List(form)->setColumnWidth(ColName, 60);
    const auto tipAt = [&form](const QString& name) {
      QToolTip::hideText();
      for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) QTest::qWait(20);
      const QRect cell = List(form)->visualRect(FileList(form)->index(RowOf(form, name), ColName));
      QHelpEvent help(QEvent::ToolTip, cell.center(), List(form)->viewport()->mapToGlobal(cell.center()));
      QApplication::sendEvent(List(form)->viewport(), &help);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(longName), longName);
    QCOMPARE(tipAt(QStringLiteral("a.jws")), QString());  // it fits: no tooltip
  }

  void TheFileMenuOpensShowsAndCopies() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    OpenParts(form, desktop);
    auto* menu = Part<QMenu>(form, "fileContextMenu");
    const auto choose = [&](const QString& name, const char* action) {
      const QRect cell = List(form)->visualRect(FileList(form)->index(RowOf(form, name), ColName));
      QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                              List(form)->viewport()->mapToGlobal(cell.center()));
      QApplication::sendEvent(List(form)->viewport(), &event);
      QTRY_VERIFY(menu->isVisible());
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Part<QAction>(form, action)).center());
      QTRY_VERIFY(!menu->isVisible());
    };
    choose("b.jws", "openFileAction");
    QCOMPARE(desktop.opened, (std::vector<QString>{parts_ + "/b.jws"}));
    QCOMPARE(SelectedNames(form), (QStringList{"b.jws"}));  // the file under the pointer
    choose("c.jws", "showFolderAction");
    QCOMPARE(desktop.shownFiles, (std::vector<QString>{parts_ + "/c.jws"}));
    choose("d.jws", "copyPathAction");
    QCOMPARE(QApplication::clipboard()->text(), QDir::toNativeSeparators(parts_ + "/d.jws"));
    QVERIFY(desktop.boxes.empty());

    // With no program for the file, the double click says so in a box.
    desktop.openSucceeds = false;
    DoubleClickRow(form, RowOf(form, "a.jws"));
    QCOMPARE(desktop.boxes.size(), size_t(1));
    QVERIFY(desktop.boxes[0].told == Severity::Warning);
    QVERIFY(desktop.boxes[0].text.contains("a.jws"));
    choose("c.jws", "showFolderAction");
    QCOMPARE(desktop.boxes.size(), size_t(2));
    QVERIFY(desktop.boxes[1].text.contains(QDir::toNativeSeparators(parts_)));
  }

  void F5RefreshesTheTreeAndTheList() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    OpenParts(form, desktop);
    ClickFile(form, "b.jws");
    QVERIFY(QDir().mkpath(root_ + "/new folder"));
    WriteBytes(parts_ + "/f.jws", "new");
    const auto cleanUp = qScopeGuard([&] {
      QDir(root_ + "/new folder").removeRecursively();
      QFile::remove(parts_ + "/f.jws");
    });
    QVERIFY(!FindNode(Part<QTreeWidget>(form, "folderTree"), "new folder"));
    // F5 is the window's shortcut: the window must be the active one.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    tenzu::testing::KeyClick(form, &form, Qt::Key_F5);
    QVERIFY(FindNode(Part<QTreeWidget>(form, "folderTree"), "new folder"));
    QCOMPARE(CurrentNode(form), QStringLiteral("parts"));
    QVERIFY(Names(form).contains("f.jws"));
    QCOMPARE(SelectedNames(form), (QStringList{"b.jws"}));
  }

  void TheLastFolderIsReopenedAtStart() {
    QTemporaryDir settings;
    FakeDesktop desktop;
    desktop.iniFile = QFile::encodeName(settings.path() + "/tenzu.ini").toStdString();
    const QStringList bySize{"d.jws", "b.jws", "e.jww", "a.jws", "c.jws"};
    {
      MainWindow form(desktop);
      OpenParts(form, desktop);
      ClickHeaderOf(form, ColSize);
      QCOMPARE(Names(form), bySize);
      form.close();
    }
    {
      MainWindow form(desktop);
      form.show();
      // The saved search folder's tree is scanned once the window shows, and
      // the folder listed last is selected and listed again, in the order
      // it was sorted in.
      QTRY_VERIFY(form.FolderReady());
      QTRY_VERIFY(form.ListShown());
      QCOMPARE(form.SearchFolder(), root_ + "/");
      QCOMPARE(CurrentNode(form), QStringLiteral("parts"));
      QCOMPARE(Names(form), bySize);
      QCOMPARE(Header(form)->sortIndicatorSection(), int(ColSize));
      QCOMPARE(Header(form)->sortIndicatorOrder(), Qt::AscendingOrder);
      QCOMPARE(Part<QLineEdit>(form, "searchFolderEdit")->text(), QDir::toNativeSeparators(root_ + "/"));
      // The folder chooser now starts at the saved search folder.
      desktop.folderAnswer.clear();
      Choose(form, "chooseSearchFolderAction");
      QCOMPARE(desktop.lastStart, root_ + "/");
    }
  }

  void NoSavedSearchFolderNoScanAtStart() {
    // A settings file without a search folder, and one written by a window
    // where none was chosen, start with an empty tree: the program's own
    // folder is not scanned.
    QTemporaryDir settings;
    FakeDesktop desktop;
    desktop.iniFile = QFile::encodeName(settings.path() + "/tenzu.ini").toStdString();
    WriteBytes(settings.path() + "/tenzu.ini", "[Set]\nFTYP=1\n");
    for (int start = 0; start < 2; ++start) {
      MainWindow form(desktop);
      form.show();
      QTest::qWait(50);
      QVERIFY(!form.FolderReady());
      QCOMPARE(Part<QTreeWidget>(form, "folderTree")->topLevelItemCount(), 0);
      form.close();
    }
    QFile written(settings.path() + "/tenzu.ini");
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("FLD1=\"\""));
  }

  void ATypedPathBecomesTheSearchFolder() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    auto* box = Part<QLineEdit>(form, "searchFolderEdit");
    QVERIFY(!box->isReadOnly());
    box->setFocus();
    QTest::keyClicks(box, root_ + "/missing");
    tenzu::testing::KeyClick(form, box, Qt::Key_Return);
    QCOMPARE(desktop.boxes.size(), size_t(1));
    QVERIFY(desktop.boxes[0].told == Severity::Warning);
    QVERIFY(!form.FolderReady());
    box->selectAll();
    QTest::keyClicks(box, root_);
    tenzu::testing::KeyClick(form, box, Qt::Key_Return);
    QVERIFY(form.FolderReady());
    QCOMPARE(form.SearchFolder(), root_ + "/");
    // Its own files are listed at once, its node selected.
    QVERIFY2(form.StatusText().endsWith(QStringLiteral(" 件  パス名「") + QDir::toNativeSeparators(root_ + "/") + "」"),
             qPrintable(form.StatusText()));
    QCOMPARE(CurrentNode(form), QDir::toNativeSeparators(root_ + "/"));
    QVERIFY(FindNode(Part<QTreeWidget>(form, "folderTree"), "parts"));
    // The box shows the path with the system's separators; Enter on what it
    // shows, or on a path typed that way, names the same folder.
    QCOMPARE(box->text(), QDir::toNativeSeparators(root_ + "/"));
    tenzu::testing::KeyClick(form, box, Qt::Key_Return);
    QCOMPARE(desktop.boxes.size(), size_t(1));
    QCOMPARE(form.SearchFolder(), root_ + "/");
    box->selectAll();
    QTest::keyClicks(box, QDir::toNativeSeparators(root_ + "/parts"));
    tenzu::testing::KeyClick(form, box, Qt::Key_Return);
    QCOMPARE(desktop.boxes.size(), size_t(1));
    QCOMPARE(form.SearchFolder(), root_ + "/parts/");
    // A file's path, as "パスをコピー" gives it or in Explorer's quotes: its
    // folder is listed with the file selected.
    for (const QString& path :
         {QDir::toNativeSeparators(parts_ + "/b.jws"), "\"" + QDir::toNativeSeparators(parts_ + "/d.jws") + "\""}) {
      box->selectAll();
      QTest::keyClicks(box, path);
      tenzu::testing::KeyClick(form, box, Qt::Key_Return);
      QCOMPARE(desktop.boxes.size(), size_t(1));
      QCOMPARE(CurrentNode(form), QDir::toNativeSeparators(root_ + "/parts/"));
      QCOMPARE(SelectedNames(form), QStringList{path.contains("b.jws") ? "b.jws" : "d.jws"});
    }
    // The button at the box's end opens the folder chooser.
    QToolButton* browse = box->findChild<QToolButton*>();
    QVERIFY(browse);
    desktop.folderAnswer.clear();
    QTest::mouseClick(browse, Qt::LeftButton);
    QCOMPARE(desktop.folderChoices, 1);
  }

  void DroppedFoldersAndFiles() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    DropOn(form, {root_});
    QVERIFY(form.FolderReady());
    QCOMPARE(form.SearchFolder(), root_ + "/");
    // The dropped folder is listed too: its node is the current one.
    QCOMPARE(CurrentNode(form), QDir::toNativeSeparators(form.SearchFolder()));
    // JW files dropped are listed in their folder and selected.
    DropOn(form, {parts_ + "/d.jws", parts_ + "/a.jws", parts_ + "/e.jww"});
    QCOMPARE(CurrentNode(form), QStringLiteral("parts"));
    QCOMPARE(SelectedNames(form).size(), 3);
    QVERIFY(SelectedNames(form).contains("a.jws") && SelectedNames(form).contains("d.jws") &&
            SelectedNames(form).contains("e.jww"));
    // Files from outside the tree: their folder becomes the search folder.
    DropOn(form, {dir_.path() + "/outside/far.jws"});
    QCOMPARE(form.SearchFolder(), dir_.path() + "/outside/");
    QCOMPARE(SelectedNames(form), (QStringList{"far.jws"}));
  }
};

QTEST_MAIN(BrowsingTest)
#include "browsing_test.moc"
