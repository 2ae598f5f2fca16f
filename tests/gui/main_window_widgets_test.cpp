// The main window's widgets built on a bare window, without its behaviour:
// names and texts, the menus in order, the event filter on the
// watched widgets, and the batch progress shown and taken down.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "ui/file_columns.h"
#include "ui/file_list_model.h"
#include "ui/main_window_widgets.h"

using namespace tenzu;

namespace {

// Records every object it sees an event for.
class Recorder : public QObject {
 public:
  // A set, so an object that gets many events is recorded once and the order of events does not
  // matter. The pointers serve only to tell objects apart and are not dereferenced.
  QSet<QObject*> seen;
  bool eventFilter(QObject* watched, QEvent*) override {
    seen.insert(watched);
    // Returning false lets the event go on to its target, so the widgets behave as they would
    // without the recorder.
    return false;
  }
};

// Gives a menu's entries in their order on screen, with "-" for a separator so its place shows in
// the comparison. A submenu appears under its title, because actions() holds its menu action.
QStringList ActionTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return texts;
}

}  // namespace

// Qt Test runs the private slots one by one. The widget tests each build their own window and
// their own MainWindowWidgets, so no state passes between them. A failed QCOMPARE or QVERIFY
// returns from its slot at once, and the checks after it in that slot do not run.
class MainWindowWidgetsTest : public QObject {
  Q_OBJECT
 private slots:
  // The first window fills three fifths of a large screen, keeps its
  // default size on a small one, and never outgrows the screen's room.
  void FirstWindowTakesAShareOfTheScreen() {
    // The cases follow one rule for each direction: the larger of the default and three fifths of
    // the room, then cut to the room. For the upright screen, 1000 gives 600, so the default 700
    // wins, while 1600 gives 960, which beats 478. For 640 x 400 the default wins both times and
    // is then cut to the room.
    const QSize defaults(700, 478);
    const struct {
      QSize room, size;
    } cases[] = {
        {{800, 600}, {700, 478}},      // small: the default
        {{1920, 1040}, {1152, 624}},   // three fifths
        {{3840, 2120}, {2304, 1272}},  // a 4K screen
        {{1000, 1600}, {700, 960}},    // upright: the wider of the two in each direction
        {{640, 400}, {640, 400}},      // smaller than the default: the room
    };
    for (const auto& c : cases) QCOMPARE(FirstWindowSize(defaults, c.room), c.size);
  }
  // The first window and the settings dialog open in the middle of their room.
  void CentredInTheRoom() {
    const struct {
      QRect room;
      QSize size;
      QPoint at;
    } cases[] = {
        {{0, 0, 1920, 1040}, {1152, 624}, {384, 208}},
        {{100, 30, 800, 600}, {401, 201}, {299, 229}},       // odd leftovers: the half rounded down
        {{-1920, 0, 1920, 1080}, {600, 400}, {-1260, 340}},  // a screen left of the first
        {{0, 0, 640, 400}, {700, 478}, {0, 0}},              // larger than the room: its top left
    };
    // Each coordinate is the room's edge plus half of what is left over. In the second case that
    // is 100 + (800 - 401) / 2 = 299 and 30 + (600 - 201) / 2 = 229. In the last case the
    // leftovers are negative, -60 and -78, and the position stays at the room's corner so that the
    // title bar is not pushed off the screen.
    for (const auto& c : cases) QCOMPARE(CentredIn(c.room, c.size), c.at);
  }
  void NamesTextsAndPlaces() {
    QMainWindow window;
    MainWindowWidgets w;
    Recorder watcher;
    BuildMainWindowWidgets(window, w, &watcher);
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.windowTitle(), QStringLiteral("JWS形式→JWW形式　変換ソフト tenzu Ver.1.03"));
    // The tree and every column at its default width fit the default size.
    int columns = 0;
    // The memo column counts as 130, its entry in the widths table further down, because its real
    // width depends on the room left over. The other columns count at the width they were built
    // with.
    for (int c = 0; c < kFileColumnCount; ++c) columns += c == ColMemo ? 130 : w.fileTable->columnWidth(c);
    // The scroll bar counts by its size hint, since the window is not shown and the bar has no
    // settled width yet. The frame counts twice, for the left and the right edge.
    QVERIFY(160 + 3 + columns + w.fileTable->verticalScrollBar()->sizeHint().width() + 2 * w.fileTable->frameWidth() <=
            window.width());
    // QMainWindow makes an empty status bar or menu bar when asked for one it lacks. Comparing
    // pointers therefore shows that the built ones are installed, which a null check would not.
    QCOMPARE(window.centralWidget(), w.splitter);
    QCOMPARE(window.statusBar(), w.statusLine);
    QCOMPARE(window.menuBar(), w.mainMenu);

    struct Shown {
      QWidget* widget;
      const char* name;
      QString text;
    };
    const Shown parts[] = {
        {w.searchFolderEdit, "searchFolderEdit", QString()},
        {w.fileTypeLabel, "fileTypeLabel", QStringLiteral("ファイルの種類")},
        {w.selectAllButton, "selectAllButton", QStringLiteral("全選択")},
        {w.settingsButton, "settingsButton", QStringLiteral("変換設定")},
        {w.convertButton, "convertButton", QStringLiteral("変換")},
        {w.saveFolderLabel, "saveFolderLabel", QStringLiteral("保存先フォルダ")},
        {w.saveFolderEdit, "saveFolderEdit", QString()},
        {w.chooseSaveFolderButton, "chooseSaveFolderButton", QStringLiteral("参照")},
        {w.cancelButton, "cancelButton", QStringLiteral("キャンセル")},
        {w.leftPanel, "leftPanel", QString()},
        {w.searchFolderBar, "searchFolderBar", QString()},
        {w.rightPanel, "rightPanel", QString()},
        {w.commandBar, "commandBar", QString()},
        {w.folderTree, "folderTree", QString()},
        {w.fileTable, "fileTable", QString()},
        {w.batchProgressBar, "batchProgressBar", QString()},
    };
    for (const Shown& part : parts) {
      // The pointer is checked before it is used below, and the name in the message tells which
      // part is missing.
      QVERIFY2(part.widget, part.name);
      QCOMPARE(part.widget->objectName(), QString::fromLatin1(part.name));
      // window() climbs the parents to the top-level widget. A part built without a parent would
      // return itself and fail here.
      QCOMPARE(part.widget->window(), &window);
      // Only labels and push buttons fill this in. For other kinds it stays empty, which is why
      // they are listed with an empty QString.
      QString text;
      if (auto* label = qobject_cast<QLabel*>(part.widget)) text = label->text();
      if (auto* button = qobject_cast<QPushButton*>(part.widget)) text = button->text();
      QCOMPARE(text, part.text);
    }
    // pixelSize() returns -1 for a font sized in points, so the button's font has to be set in
    // pixels.
    QCOMPARE(w.convertButton->font().pixelSize(), 19);
    // The search folder box takes a typed path; the save folder comes from its chooser.
    QVERIFY(!w.searchFolderEdit->isReadOnly() && !w.saveFolderEdit->isReadOnly());

    QCOMPARE(w.fileTypeCombo->count(), 4);
    const QStringList filters = {QStringLiteral("全てのファイル(*.*)"), QStringLiteral("*.JW?"),
                                 QStringLiteral("*.JWW"), QStringLiteral("*.JWS")};
    // The order matters as well as the texts: these are the same four choices, in the same order,
    // as the file type menu's entries in MenusInOrder.
    for (int i = 0; i < 4; ++i) QCOMPARE(w.fileTypeCombo->itemText(i), filters[i]);

    // The table shows the list model directly. With a proxy model in between, model() would return
    // the proxy.
    QCOMPARE(w.fileTable->model(), w.fileListModel);
    QCOMPARE(w.fileTable->horizontalHeader(), w.fileTableHeader);
    // Indexed by the column constants. Size, kind and attribute must match exactly, while the name
    // and time columns may be wider, depending on the font.
    const int widths[kFileColumnCount] = {130, 64, 40, 130, 128, 36};
    for (int c : {ColSize, ColKind, ColAttr}) QCOMPARE(w.fileTable->columnWidth(c), widths[c]);
    // The name shows at least 12 full-width characters.
    QCOMPARE(w.fileTable->columnWidth(ColName),
             std::max(widths[ColName], NameColumnMinimum(w.fileTable->fontMetrics())));
    // The update time shows whole.
    QVERIFY(w.fileTable->columnWidth(ColTime) >= 128);
    // Strictly wider than a sample time in the table's own font, so a large font has to push the
    // column past 128.
    QVERIFY(w.fileTable->columnWidth(ColTime) >
            w.fileTable->fontMetrics().horizontalAdvance(QStringLiteral("2024/01/31 12:34:56")));
    // The memo column takes the free width (main_window_test's
    // NameAndMemoKeepAReadableWidth); its own border is not dragged.
    QCOMPARE(w.fileTableHeader->sectionResizeMode(ColMemo), QHeaderView::Fixed);
    QCOMPARE(w.splitter->count(), 2);
    QCOMPARE(w.splitter->widget(0), w.leftPanel);
    QCOMPARE(w.splitter->widget(1), w.rightPanel);
    // This window is never shown, so isVisible() would be false for every part of it. isHidden()
    // reads the widget's own state instead.
    QVERIFY(w.batchProgressBar->isHidden());
    QVERIFY(w.cancelButton->isHidden());
    QCOMPARE(w.cancelAction->shortcut(), QKeySequence(Qt::Key_Escape));
  }

  void MenusInOrder() {
    QMainWindow window;
    MainWindowWidgets w;
    // The menus need no watcher, so the builder has to accept null here.
    BuildMainWindowWidgets(window, w, nullptr);
    struct Menu {
      QMenu* menu;
      const char* name;
      QString title;
      QStringList entries;
    };
    const Menu menus[] = {
        {w.fileMenu,
         "fileMenu",
         QStringLiteral("ファイル (&F)"),
         {QStringLiteral("検索フォルダの指定 (&S)"), QStringLiteral("最新の情報に更新 (&R)"),
          QStringLiteral("ファイルの種類 (&T)"), QStringLiteral("保存先フォルダの指定 (&H)"), QStringLiteral("-"),
          QStringLiteral("終了 (&X)")}},
        {w.fileTypeMenu,
         "fileTypeMenu",
         QStringLiteral("ファイルの種類 (&T)"),
         {QStringLiteral("全てのファイル(*.*) (&0)"), QStringLiteral("(*.jw?) (&1)"), QStringLiteral("(*.jww) (&2)"),
          QStringLiteral("(*.jws) (&3)")}},
        {w.exportMenu,
         "exportMenu",
         QStringLiteral("書き出し (&E)"),
         {QStringLiteral("DXF に書き出し… (&D)"), QStringLiteral("PDF に書き出し… (&P)")}},
        {w.viewMenu,
         "viewMenu",
         QStringLiteral("表示 (&V)"),
         {QStringLiteral("プレビュー (&P)"), QStringLiteral("-"), QStringLiteral("詳細 (&D)"),
          QStringLiteral("縮小版 (&T)")}},
        {w.settingsMenu, "settingsMenu", QStringLiteral("設定 (&S)"), {QStringLiteral("変換設定 (&1)")}},
    };
    for (const Menu& m : menus) {
      QCOMPARE(m.menu->objectName(), QString::fromLatin1(m.name));
      QCOMPARE(m.menu->title(), m.title);
      // Comparing whole lists catches an added, missing or moved entry, not just a changed text.
      QCOMPARE(ActionTexts(m.menu), m.entries);
    }
    // The file type menu is absent here because it hangs inside the file menu, as checked further
    // down.
    QCOMPARE(w.mainMenu->actions(), (QList<QAction*>{w.fileMenu->menuAction(), w.exportMenu->menuAction(),
                                                     w.viewMenu->menuAction(), w.settingsMenu->menuAction()}));
    QVERIFY(ActionTexts(w.viewMenu).contains(QStringLiteral("プレビュー (&P)")));
    QVERIFY(w.previewAction->isCheckable() && w.previewAction->isChecked());
    QCOMPARE(w.previewAction->shortcut(), QKeySequence(Qt::Key_F3));
    const std::pair<QAction*, const char*> named[] = {{w.chooseSearchFolderAction, "chooseSearchFolderAction"},
                                                      {w.fileTypeAllAction, "fileTypeAllAction"},
                                                      {w.fileTypeJwAction, "fileTypeJwAction"},
                                                      {w.fileTypeJwwAction, "fileTypeJwwAction"},
                                                      {w.fileTypeJwsAction, "fileTypeJwsAction"},
                                                      {w.chooseSaveFolderAction, "chooseSaveFolderAction"},
                                                      {w.exitAction, "exitAction"},
                                                      {w.conversionSettingsAction, "conversionSettingsAction"},
                                                      {w.refreshAction, "refreshAction"},
                                                      {w.openFileAction, "openFileAction"},
                                                      {w.showFolderAction, "showFolderAction"},
                                                      {w.copyPathAction, "copyPathAction"},
                                                      {w.detailViewAction, "detailViewAction"},
                                                      {w.thumbnailViewAction, "thumbnailViewAction"},
                                                      {w.exportDxfAction, "exportDxfAction"},
                                                      {w.exportPdfAction, "exportPdfAction"}};
    for (const auto& [action, name] : named) QCOMPARE(action->objectName(), QString::fromLatin1(name));
    QCOMPARE(w.fileMenu->actions().value(2), w.fileTypeMenu->menuAction());
    // The entries compared above already fix six items with the separator at index 4, so value(4)
    // is not null here.
    QCOMPARE(w.fileMenu->actions().value(4)->objectName(), QStringLiteral("fileMenuSeparator"));
    // The views are one checked choice of two, with keys of their own.
    QVERIFY(w.detailViewAction->isChecked() && !w.thumbnailViewAction->isChecked());
    // The group is checked for null first, since two actions without a group would both return
    // null and compare equal.
    QVERIFY(w.detailViewAction->actionGroup() &&
            w.detailViewAction->actionGroup() == w.thumbnailViewAction->actionGroup());
    QVERIFY(w.detailViewAction->actionGroup()->isExclusive());
    QCOMPARE(w.detailViewAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    QCOMPARE(w.thumbnailViewAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
    QCOMPARE(ActionTexts(w.fileContextMenu),
             (QStringList{QStringLiteral("開く (&O)"), QStringLiteral("ファイルの場所を開く (&I)"),
                          QStringLiteral("パスをコピー (&A)"), QStringLiteral("-"),
                          QStringLiteral("DXF に書き出し… (&D)"), QStringLiteral("PDF に書き出し… (&P)")}));
    // The right-click menu gives the menu bar's own export commands.
    QCOMPARE(w.fileContextMenu->actions().value(4), w.exportDxfAction);
  }

  void WatcherSeesTheWatchedWidgets() {
    QMainWindow window;
    MainWindowWidgets w;
    Recorder watcher;
    BuildMainWindowWidgets(window, w, &watcher);
    // An item view gets its mouse events on its viewport, not on the view itself, so the viewports
    // are what must be watched.
    QObject* const watched[] = {w.folderTree->viewport(), w.fileTable->viewport()};
    for (QObject* object : watched) {
      // A plain user event has no meaning of its own to the widgets. sendEvent delivers it before
      // returning and does not take ownership, so it can live on the stack.
      QEvent event(QEvent::User);
      QCoreApplication::sendEvent(object, &event);
    }
    QEvent other(QEvent::User);
    QCoreApplication::sendEvent(w.saveFolderEdit, &other);
    QCoreApplication::sendEvent(w.folderTree, &other);
    QCoreApplication::sendEvent(w.searchFolderEdit, &other);
    QCoreApplication::sendEvent(w.leftPanel, &other);  // the layout keeps the search folder box as wide
    // Equality works both ways: a watched viewport that was missed fails, and so does an extra
    // object. The recorder was already installed while the window was being built, so events from
    // that time count too.
    QCOMPARE(watcher.seen, QSet<QObject*>(std::begin(watched), std::end(watched)));
  }

  void BatchProgressBeginsAndEnds() {
    QMainWindow window;
    MainWindowWidgets w;
    BuildMainWindowWidgets(window, w, nullptr);
    // isVisible() is true only inside a shown window, and the widths compared below need a real
    // layout.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int bar = w.statusLine->width();
    QCOMPARE(w.StatusTextRoom(), bar - 16);

    // A leftover value, so that the 0 checked below proves that BeginBatchProgress resets it.
    w.batchProgressBar->setValue(3);
    w.cancelButton->setEnabled(false);  // as a cancelled earlier batch leaves it
    w.BeginBatchProgress(7);
    QCOMPARE(w.batchProgressBar->minimum(), 0);
    QCOMPARE(w.batchProgressBar->maximum(), 7);
    QCOMPARE(w.batchProgressBar->value(), 0);
    QVERIFY(w.batchProgressBar->isVisible());
    QVERIFY(w.cancelButton->isVisible() && w.cancelButton->isEnabled());
    // Disabling the splitter also disables both panels and everything in them, so no setting or
    // second batch can be started from there. The cancel button has to stay usable.
    QVERIFY(!w.splitter->isEnabled() && !w.mainMenu->isEnabled());
    QVERIFY(w.statusLine->isEnabled());
    // The progress bar and the cancel button each take their width plus a gap of 6. With a bar of
    // 700, a progress bar of 150 and a button of 80, the text would get 700 - 16 - 156 - 86 = 442.
    QCOMPARE(w.StatusTextRoom(), bar - 16 - (w.batchProgressBar->width() + 6) - (w.cancelButton->width() + 6));

    w.EndBatchProgress();
    QVERIFY(w.batchProgressBar->isHidden() && w.cancelButton->isHidden());
    QVERIFY(w.splitter->isEnabled() && w.mainMenu->isEnabled());
    QCOMPARE(w.StatusTextRoom(), bar - 16);

    // A narrow bar still leaves some room for the text.
    w.BeginBatchProgress(1);
    // A width of 200 leaves 184 after the fixed 16. Once the two widgets and their gaps take 144
    // or more, the result stops at 40 instead of shrinking further or going negative. The check
    // follows at once, before a later layout pass can widen the bar again.
    w.statusLine->resize(200, w.statusLine->height());
    QCOMPARE(w.StatusTextRoom(), 40);
  }
};

// Supplies a main() that creates the application object before any test runs, which widgets need.
// The moc output is included after it because the Q_OBJECT class is defined in this source file,
// not in a header.
QTEST_MAIN(MainWindowWidgetsTest)
#include "main_window_widgets_test.moc"
