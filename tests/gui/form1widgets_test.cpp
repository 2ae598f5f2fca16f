// The main window's widgets built on a bare window, without its behaviour:
// names, texts and places, the menus in order, the event filter on the
// watched widgets, and the batch progress shown and taken down.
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
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "ui/filegrid.h"
#include "ui/form1widgets.h"

using namespace tenzu;

namespace {

// Records every object it sees an event for.
class Recorder : public QObject {
 public:
  // Being a set, it keeps an object once however many events it gets, so tests compare which
  // objects were watched and not how often or in what order.
  QSet<QObject*> seen;
  bool eventFilter(QObject* watched, QEvent*) override {
    seen.insert(watched);
    // Returning false lets the event go on to its widget, so recording does not change how the
    // widgets behave.
    return false;
  }
};

// A separator becomes "-", so one list comparison checks the texts, their order and the place of
// each separator.
QStringList ActionTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return texts;
}

}  // namespace

// Each slot builds its own window and widgets, so no test depends on what another left behind.
class Form1WidgetsTest : public QObject {
  Q_OBJECT
 private slots:
  void NamesTextsAndPlaces() {
    QMainWindow window;
    TForm1Widgets w;
    // Declared after the window, the watcher is destroyed before it; Qt drops an event filter when
    // the filter object dies, so the window's teardown does not reach it.
    Recorder watcher;
    BuildForm1Widgets(window, w, &watcher);
    QCOMPARE(window.objectName(), QStringLiteral("Form1"));
    QCOMPARE(window.windowTitle(), QStringLiteral("JWS形式→JWW形式　変換ソフト tenzu Ver.1.03"));
    QCOMPARE(window.pos(), QPoint(192, 107));
    QCOMPARE(window.size(), QSize(696, 478));
    QCOMPARE(window.centralWidget(), w.Splitter1);
    QCOMPARE(window.statusBar(), w.StatusBar1);
    QCOMPARE(window.menuBar(), w.MainMenu1);

    struct Shown {
      QWidget* widget;
      const char* name;
      QString text;
      QRect geometry;  // null: not fixed by the layout
    };
    const Shown parts[] = {
        {w.Edit1, "Edit1", QString(), QRect(0, 0, 161, 20)},
        {w.Label1, "Label1", QStringLiteral("ファイルの種類"), QRect()},
        {w.Button2, "Button2", QStringLiteral("全選択"), QRect(216, 2, 67, 20)},
        {w.Button1, "Button1", QStringLiteral("変換設定"), QRect(304, 2, 97, 20)},
        {w.Button4, "Button4", QStringLiteral("変換"), QRect(408, 2, 75, 44)},
        {w.Label2, "Label2", QStringLiteral("保存先フォルダ"), QRect()},
        {w.Edit2, "Edit2", QString(), QRect(88, 24, 273, 20)},
        {w.Button3, "Button3", QStringLiteral("参照"), QRect(368, 24, 33, 22)},
        {w.CancelButton, "CancelButton", QStringLiteral("キャンセル"), QRect()},
        {w.Panel1, "Panel1", QString(), QRect()},
        {w.Panel2, "Panel2", QString(), QRect()},
        {w.Panel3, "Panel3", QString(), QRect()},
        {w.Panel4, "Panel4", QString(), QRect()},
        {w.TreeView1, "TreeView1", QString(), QRect()},
        {w.StringGrid1, "StringGrid1", QString(), QRect()},
        {w.ProgressBar1, "ProgressBar1", QString(), QRect()},
    };
    for (const Shown& part : parts) {
      // Checked first because the following lines dereference the pointer; the name tells which
      // widget was not built.
      QVERIFY2(part.widget, part.name);
      QCOMPARE(part.widget->objectName(), QString::fromLatin1(part.name));
      // window() climbs to the top-level ancestor, so a widget left without a parent would return
      // itself and fail here.
      QCOMPARE(part.widget->window(), &window);
      // Only labels and buttons are read. For other widgets the text stays empty and matches the
      // QString() in their rows.
      QString text;
      if (auto* label = qobject_cast<QLabel*>(part.widget)) text = label->text();
      if (auto* button = qobject_cast<QPushButton*>(part.widget)) text = button->text();
      QCOMPARE(text, part.text);
      // QRect() has zero width and height and so is null, which leaves that row's geometry
      // unchecked.
      if (!part.geometry.isNull()) QCOMPARE(part.widget->geometry(), part.geometry);
    }
    QCOMPARE(w.Label1->pos(), QPoint(4, 4));
    QCOMPARE(w.Label2->pos(), QPoint(4, 28));
    // pixelSize() is -1 for a font sized in points, so this holds only when the size was set in
    // pixels.
    QCOMPARE(w.Button4->font().pixelSize(), 19);
    QVERIFY(w.Edit1->isReadOnly() && w.Edit2->isReadOnly());

    QCOMPARE(w.ComboBox1->count(), 4);
    const QStringList filters = {QStringLiteral("全てのファイル(*.*)"), QStringLiteral("*.JW?"),
                                 QStringLiteral("*.JWW"), QStringLiteral("*.JWS")};
    for (int i = 0; i < 4; ++i) QCOMPARE(w.ComboBox1->itemText(i), filters[i]);
    QVERIFY(w.ComboBox1->width() >= 105 && w.ComboBox1->width() <= 124);

    QCOMPARE(w.StringGrid1->model(), w.GridModel);
    QCOMPARE(w.StringGrid1->horizontalHeader(), w.StringGrid1Header);
    // If kGridColumns grew past six, the added entries would be 0 and fail against any column with
    // a width; if it shrank, this would not compile.
    const int widths[kGridColumns] = {130, 64, 40, 130, 128, 36};
    for (int c = 0; c < kGridColumns; ++c) QCOMPARE(w.StringGrid1->columnWidth(c), widths[c]);
    QCOMPARE(w.Splitter1->count(), 2);
    QCOMPARE(w.Splitter1->widget(0), w.Panel1);
    QCOMPARE(w.Splitter1->widget(1), w.Panel3);
    QVERIFY(w.ProgressBar1->isHidden());
    QVERIFY(w.CancelButton->isHidden());
    QCOMPARE(w.CancelButton->shortcut(), QKeySequence(Qt::Key_Escape));
  }

  void MenusInOrder() {
    QMainWindow window;
    TForm1Widgets w;
    // Built with no watcher, so the builder has to accept null for the event filter.
    BuildForm1Widgets(window, w, nullptr);
    struct Menu {
      QMenu* menu;
      const char* name;
      QString title;
      QStringList entries;
    };
    const Menu menus[] = {
        {w.MnuFile, "MnuFile", QStringLiteral("ファイル (&F)"),
         {QStringLiteral("検索フォルダの指定 (&S)"), QStringLiteral("ファイルの種類 (&T)"),
          QStringLiteral("保存先フォルダの指定 (&H)"), QStringLiteral("-"), QStringLiteral("終了 (&X)")}},
        {w.MnuFileType, "MnuFileType", QStringLiteral("ファイルの種類 (&T)"),
         {QStringLiteral("全てのファイル(*.*) (&0)"), QStringLiteral("(*.jw?) (&1)"),
          QStringLiteral("(*.jww) (&2)"), QStringLiteral("(*.jws) (&3)")}},
        {w.MnuSet, "MnuSet", QStringLiteral("設定 (&S)"), {QStringLiteral("変換設定 (&1)")}},
    };
    for (const Menu& m : menus) {
      QCOMPARE(m.menu->objectName(), QString::fromLatin1(m.name));
      QCOMPARE(m.menu->title(), m.title);
      QCOMPARE(ActionTexts(m.menu), m.entries);
    }
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    QCOMPARE(w.MainMenu1->actions(), (QList<QAction*>{w.MnuFile->menuAction(), w.MnuSet->menuAction()}));
    const std::pair<QAction*, const char*> named[] = {
        {w.MnuFileSFolder, "MnuFileSFolder"}, {w.MnuFileType0, "MnuFileType0"}, {w.MnuFileType1, "MnuFileType1"},
        {w.MnuFileType2, "MnuFileType2"},     {w.MnuFileType3, "MnuFileType3"}, {w.MnuFileSave, "MnuFileSave"},
        {w.MnuExit, "MnuExit"},               {w.MnuSetJWW, "MnuSetJWW"}};
    for (const auto& [action, name] : named) QCOMPARE(action->objectName(), QString::fromLatin1(name));
    // The title alone would also match a plain action with the same text; this proves that the
    // second entry opens the submenu itself.
    QCOMPARE(w.MnuFile->actions().value(1), w.MnuFileType->menuAction());
    // Dereferencing entry 3 relies on the loop above: a failed QCOMPARE leaves the test, so the
    // menu has its five entries by now.
    QCOMPARE(w.MnuFile->actions().value(3)->objectName(), QStringLiteral("N1"));
  }

  void WatcherSeesTheWatchedWidgets() {
    QMainWindow window;
    TForm1Widgets w;
    Recorder watcher;
    BuildForm1Widgets(window, w, &watcher);
    QObject* const watched[] = {w.Panel1, w.Edit1, w.TreeView1->viewport(), w.StringGrid1->viewport(),
                                w.StringGrid1Header->viewport()};
    for (QObject* object : watched) {
      QEvent event(QEvent::User);
      // sendEvent delivers at once and passes the object's event filters first, so the result is
      // recorded when it returns.
      QCoreApplication::sendEvent(object, &event);
    }
    QEvent other(QEvent::User);
    QCoreApplication::sendEvent(w.Edit2, &other);
    // The tree's viewport is watched but the tree is not: they are separate objects, and a filter
    // on one does not see events sent to the other.
    QCoreApplication::sendEvent(w.TreeView1, &other);
    // Equality fails for a missing object and for an extra one, including one whose events were
    // caught during building.
    QCOMPARE(watcher.seen, QSet<QObject*>(std::begin(watched), std::end(watched)));
  }

  void BatchProgressBeginsAndEnds() {
    QMainWindow window;
    TForm1Widgets w;
    BuildForm1Widgets(window, w, nullptr);
    // isVisible() is false for every child of an unshown window, and the bar gets its laid-out
    // width only once shown.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int bar = w.StatusBar1->width();
    QCOMPARE(w.StatusTextRoom(), bar - 16);

    // A leftover value, so that the 0 expected below proves that beginning a batch resets the bar.
    w.ProgressBar1->setValue(3);
    w.CancelButton->setEnabled(false);  // as a cancelled earlier batch leaves it
    w.BeginBatchProgress(7);
    QCOMPARE(w.ProgressBar1->minimum(), 0);
    QCOMPARE(w.ProgressBar1->maximum(), 7);
    QCOMPARE(w.ProgressBar1->value(), 0);
    QVERIFY(w.ProgressBar1->isVisible());
    QVERIFY(w.CancelButton->isVisible() && w.CancelButton->isEnabled());
    QVERIFY(!w.Splitter1->isEnabled() && !w.MainMenu1->isEnabled());
    QVERIFY(w.StatusBar1->isEnabled());
    // Each of the two widgets costs its width plus 6. With a bar of 696, a progress bar of 150 and
    // a button of 80, that is 696 - 16 - 156 - 86 = 438.
    QCOMPARE(w.StatusTextRoom(), bar - 16 - (w.ProgressBar1->width() + 6) - (w.CancelButton->width() + 6));

    w.EndBatchProgress();
    QVERIFY(w.ProgressBar1->isHidden() && w.CancelButton->isHidden());
    QVERIFY(w.Splitter1->isEnabled() && w.MainMenu1->isEnabled());
    QCOMPARE(w.StatusTextRoom(), bar - 16);

    // A narrow bar still leaves some room for the text.
    w.BeginBatchProgress(1);
    // 200 - 16 leaves 184, and the two widgets with their gaps must take at least 144 of it for
    // the lower limit of 40 to show. The room follows the bar's current width, not the one it had
    // when the batch began.
    w.StatusBar1->resize(200, w.StatusBar1->height());
    QCOMPARE(w.StatusTextRoom(), 40);
  }
};

QTEST_MAIN(Form1WidgetsTest)
#include "form1widgets_test.moc"
