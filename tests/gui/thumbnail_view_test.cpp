// The thumbnail grid in the real window, driven with keys and the mouse: the
// view menu and its keys switch between the list and the grid, the pictures
// of a folder of real drawings arrive (a placeholder for a broken file), the
// selection made in either view is the other's and is what "変換" converts,
// a double click and the right-click menu act on the tile under the pointer,
// another folder gets its own pictures, and the chosen view comes back at the
// next start.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "support/scratchdir.h"
#include "thumbnail/thumbnail_names.h"
#include "ui/main_window.h"
#include "ui/path_names.h"
#include "ui/thumbnail_cache.h"
#include "ui/thumbnail_generator.h"

using namespace tenzu;
using tenzu::testing::Click;
using tenzu::testing::FakeDesktop;
using tenzu::testing::FileList;
using tenzu::testing::Part;
using tenzu::testing::RowOf;
using tenzu::testing::SelectedNames;

namespace {

const QString kSamples = QStringLiteral(TENZU_TEST_DATA "/samples");

QListView* Grid(const QWidget& form) { return Part<QListView>(form, "thumbnailView"); }
QTableView* List(const QWidget& form) { return Part<QTableView>(form, "fileTable"); }

// A click on a file's tile, with `modifiers`.
void ClickTile(const QWidget& form, const QString& name, Qt::KeyboardModifiers modifiers = {}) {
  const int row = RowOf(form, name);
  QVERIFY2(row >= 0, qPrintable(name));
  QListView* grid = Grid(form);
  grid->scrollTo(grid->model()->index(row, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                    grid->visualRect(grid->model()->index(row, 0)).center());
}

// The files the grid shows selected, by name.
QStringList SelectedTiles(const QWidget& form) {
  QStringList names;
  QListView* grid = Grid(form);
  for (int r = 0; r < FileList(form)->FileRowCount(); ++r)
    if (grid->selectionModel()->isSelected(grid->model()->index(r, grid->modelColumn())))
      names << FileList(form)->CellText(r, ColName);
  return names;
}

bool AllPicturesArrived(const QWidget& form) {
  for (int r = 0; r < FileList(form)->FileRowCount(); ++r)
    if (!FileList(form)->HasThumbnail(r)) return false;
  return FileList(form)->FileRowCount() > 0;
}

QImage PictureOf(const QWidget& form, const QString& name) {
  const QModelIndex cell = FileList(form)->index(RowOf(form, name), ColName);
  return FileList(form)
      ->data(cell, FileListModel::kThumbnailRole)
      .value<QImage>()
      .convertToFormat(QImage::Format_RGB32);
}

bool IsPlaceholder(const QImage& picture) {
  return picture == ThumbnailGenerator::Placeholder(picture.width()).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class ThumbnailViewTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString root_, parts_, other_, save_, cache_, thumbs_;
  QStringList drawings_;  // the real samples copied into parts

  void Copy(const QString& from, const QString& to) { QVERIFY2(QFile::copy(from, to), qPrintable(to)); }

  void OpenFolder(MainWindow& form, FakeDesktop& desktop, const QString& node) {
    desktop.folderAnswer = root_;
    testing::Choose(form, "chooseSearchFolderAction");
    QVERIFY(form.FolderReady());
    QVERIFY(testing::ClickNode(form, node));
    QVERIFY(form.ListShown());
  }

  // Ctrl with a digit, as a person switches the view; the keys are the
  // window's shortcuts, so the window must be the active one.
  static void SwitchWithKeys(MainWindow& form, Qt::Key digit) {
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, digit, Qt::ControlModifier);
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // The shared cache of this test's own: the window uses the desktop's
    // cache folder, which follows XDG_CACHE_HOME.
    cache_ = dir_.path() + "/cache";
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_));
    // Where the window keeps its thumbnails: in that cache on Linux, in the
    // user's local application data on Windows (emptied first there).
    thumbs_ = DefaultThumbnailRoot();
#ifdef _WIN32
    QDir(thumbs_).removeRecursively();
#endif
    root_ = dir_.path() + "/drawings";
    parts_ = root_ + "/parts";
    other_ = root_ + "/other";
    save_ = dir_.path() + "/save";
    for (const QString& folder : {parts_, other_, save_}) QVERIFY(QDir().mkpath(folder));
    for (const char* kind : {"jws", "jww"})
      for (const QFileInfo& info : QDir(kSamples + "/" + kind).entryInfoList(QDir::Files)) {
        Copy(info.filePath(), parts_ + "/" + info.fileName());
        drawings_ << info.fileName();
      }
    QFile broken(parts_ + "/broken.jws");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("JwsData, then nothing a drawing holds");
    broken.close();
    Copy(kSamples + "/jws/CLOCKSP.jws", other_ + "/clock-a.jws");
    Copy(kSamples + "/jww/Test2.jww", other_ + "/test-b.jww");
  }

  void TheViewMenuSwitchesBetweenListAndGrid() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    QMenu* view = Part<QMenu>(form, "viewMenu");
    QCOMPARE(view->title(), QStringLiteral("表示 (&V)"));
    auto* details = Part<QAction>(form, "detailViewAction");
    auto* thumbnails = Part<QAction>(form, "thumbnailViewAction");
    const QList<QAction*> entries = view->actions();
    QCOMPARE(entries.size(), 4);  // the preview pane's entry, a separator, the two views
    QCOMPARE(entries.mid(2), (QList<QAction*>{details, thumbnails}));
    QCOMPARE(details->text(), QStringLiteral("詳細 (&D)"));
    QCOMPARE(thumbnails->text(), QStringLiteral("縮小版 (&T)"));
    QVERIFY(details->isCheckable() && thumbnails->isCheckable());
    // The list shows at first; both views show the same model.
    QVERIFY(details->isChecked() && !thumbnails->isChecked());
    QVERIFY(List(form)->isVisible() && !Grid(form)->isVisible());
    QCOMPARE(Grid(form)->model(), List(form)->model());
    QCOMPARE(Grid(form)->selectionModel(), List(form)->selectionModel());
    struct Step {
      const char* what;
      std::function<void()> act;
      bool grid;
    };
    const Step steps[] = {
        {"Ctrl+2", [&] { SwitchWithKeys(form, Qt::Key_2); }, true},
        {"Ctrl+2 again", [&] { SwitchWithKeys(form, Qt::Key_2); }, true},
        {"Ctrl+1", [&] { SwitchWithKeys(form, Qt::Key_1); }, false},
        {"the menu's 縮小版", [&] { thumbnails->trigger(); }, true},
        {"the menu's 詳細", [&] { details->trigger(); }, false},
    };
    for (const Step& step : steps) {
      step.act();
      QVERIFY2(Grid(form)->isVisible() == step.grid && List(form)->isVisible() == !step.grid, step.what);
      QVERIFY2(thumbnails->isChecked() == step.grid && details->isChecked() == !step.grid, step.what);
    }
    form.close();
  }

  void PicturesArriveAndTheSelectionIsShared() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    OpenFolder(form, desktop, "parts");
    QCOMPARE(FileList(form)->FileRowCount(), drawings_.size() + 1);
    // No pictures are made while the list shows.
    QTest::qWait(50);
    QVERIFY(!QFileInfo::exists(thumbs_));

    SwitchWithKeys(form, Qt::Key_2);
    QTRY_VERIFY_WITH_TIMEOUT(AllPicturesArrived(form), 60000);
    for (const QString& name : drawings_) {
      const QImage picture = PictureOf(form, name);
      QCOMPARE(picture.size(), QSize(128, 128));
      QVERIFY2(!IsPlaceholder(picture), qPrintable(name));
      // The picture is the one kept in the shared cache.
      ThumbnailStamp stamp;
      QVERIFY(StampOfFile(PathBytes(parts_ + "/" + name), stamp));
      const QImage kept = ThumbnailCache(thumbs_).Find(stamp, ThumbnailSize::Normal);
      QVERIFY2(kept.convertToFormat(QImage::Format_RGB32) == picture, qPrintable(name));
    }
    QVERIFY(IsPlaceholder(PictureOf(form, "broken.jws")));
    QCOMPARE(QDir(thumbs_ + "/normal").entryList(QDir::Files).size(), drawings_.size());
    QCOMPARE(QDir(thumbs_ + "/fail/tenzu-" TENZU_VERSION).entryList(QDir::Files).size(), 1);

    // A click, Ctrl+clicks and a Shift+click in the grid select files, and the list has the same.
    const QString first = "2blocks.jww", second = "CLOCKSP.jws", third = "Test2.jww";
    ClickTile(form, first);
    QCOMPARE(SelectedNames(form), QStringList{first});
    ClickTile(form, second, Qt::ControlModifier);
    ClickTile(form, third, Qt::ControlModifier);
    QStringList expected{first, second, third};
    std::sort(expected.begin(), expected.end(),
              [&](const QString& a, const QString& b) { return RowOf(form, a) < RowOf(form, b); });
    QCOMPARE(SelectedNames(form), expected);
    QCOMPARE(SelectedTiles(form), expected);
    ClickTile(form, second, Qt::ControlModifier);  // taken away again
    expected.removeAll(second);
    QCOMPARE(SelectedNames(form), expected);

    // Back in the list the same files are selected; a Ctrl+click there shows in the grid.
    SwitchWithKeys(form, Qt::Key_1);
    QVERIFY(List(form)->isVisible());
    QCOMPARE(SelectedNames(form), expected);
    List(form)->scrollTo(FileList(form)->index(RowOf(form, "CLOCKSP.jws"), 0));
    testing::ClickRow(form, RowOf(form, "CLOCKSP.jws"), Qt::ControlModifier);
    SwitchWithKeys(form, Qt::Key_2);
    expected << second;
    std::sort(expected.begin(), expected.end(),
              [&](const QString& a, const QString& b) { return RowOf(form, a) < RowOf(form, b); });
    QCOMPARE(SelectedTiles(form), expected);
    // The pictures stayed: none is made again.
    QVERIFY(AllPicturesArrived(form));

    // "変換" converts what the grid selects: its JWS files.
    ClickTile(form, "31一本引.jws");
    ClickTile(form, "女性-05.jws", Qt::ControlModifier);
    desktop.folderAnswer = save_;
    Click(form, "chooseSaveFolderButton");
    desktop.answer = true;
    Click(form, "convertButton");
    QStringList made = QDir(save_).entryList(QDir::Files);
    made.sort();
    QStringList converted{"31一本引.jww", "女性-05.jww"};
    converted.sort();
    QCOMPARE(made, converted);

    // A double click on a tile opens its file.
    const QModelIndex tile = Grid(form)->model()->index(RowOf(form, "CLOCKSP.jws"), 0);
    const QPoint at = Grid(form)->visualRect(tile).center();
    QTest::mouseClick(Grid(form)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Grid(form)->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(desktop.opened, std::vector<QString>{parts_ + "/CLOCKSP.jws"});

    // The right-click menu acts on the tile under the pointer: one outside the
    // selection becomes the selection, one inside keeps it.
    QMenu* menu = Part<QMenu>(form, "fileContextMenu");
    const auto choose = [&](const QString& name, const char* action) {
      const QRect cell = Grid(form)->visualRect(Grid(form)->model()->index(RowOf(form, name), 0));
      QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                              Grid(form)->viewport()->mapToGlobal(cell.center()));
      QApplication::sendEvent(Grid(form)->viewport(), &event);
      QTRY_VERIFY(menu->isVisible());
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Part<QAction>(form, action)).center());
      QTRY_VERIFY(!menu->isVisible());
    };
    ClickTile(form, "Test2.jww");
    ClickTile(form, "敷地図.jww", Qt::ControlModifier);
    choose("敷地図.jww", "copyPathAction");
    QCOMPARE(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(parts_ + "/敷地図.jww"));
    QCOMPARE(SelectedNames(form).size(), 2);
    choose("男性-03.jws", "openFileAction");
    QCOMPARE(desktop.opened.back(), parts_ + "/男性-03.jws");
    QCOMPARE(SelectedNames(form), QStringList{"男性-03.jws"});

    // Ctrl+A in the grid selects every file.
    Grid(form)->setFocus();
    QTest::keyClick(Grid(form), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(SelectedNames(form).size(), FileList(form)->FileRowCount());
    form.close();
  }

  void AnotherFolderGetsItsOwnPicturesAndTheViewIsKept() {
    testing::ScratchDir ini;
    FakeDesktop desktop;
    desktop.iniFile = ini.File("tenzu.ini");
    {
      MainWindow form(desktop);
      form.show();
      SwitchWithKeys(form, Qt::Key_2);
      OpenFolder(form, desktop, "parts");
      QTRY_VERIFY_WITH_TIMEOUT(AllPicturesArrived(form), 60000);
      // Another folder: its two files get their own pictures.
      OpenFolder(form, desktop, "other");
      QCOMPARE(FileList(form)->FileRowCount(), 2);
      QTRY_VERIFY_WITH_TIMEOUT(AllPicturesArrived(form), 60000);
      for (const QString& name : {QStringLiteral("clock-a.jws"), QStringLiteral("test-b.jww")}) {
        ThumbnailStamp stamp;
        QVERIFY(StampOfFile(PathBytes(other_ + "/" + name), stamp));
        const QImage kept = ThumbnailCache(thumbs_).Find(stamp, ThumbnailSize::Normal);
        QVERIFY2(kept.convertToFormat(QImage::Format_RGB32) == PictureOf(form, name), qPrintable(name));
      }
      form.close();
    }
    QVERIFY(QString::fromStdString(testing::ReadText(desktop.iniFile)).contains("VIEW=1"));
    {
      MainWindow again(desktop);
      again.show();
      QVERIFY(Grid(again)->isVisible() && !List(again)->isVisible());
      QVERIFY(Part<QAction>(again, "thumbnailViewAction")->isChecked());
      SwitchWithKeys(again, Qt::Key_1);
      again.close();
    }
    QVERIFY(QString::fromStdString(testing::ReadText(desktop.iniFile)).contains("VIEW=0"));
    desktop.iniFile.clear();
  }
};

QTEST_MAIN(ThumbnailViewTest)
#include "thumbnail_view_test.moc"
