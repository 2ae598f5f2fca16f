// The window's export commands driven end to end on the off-screen platform:
// drawings selected in a listed folder, 書き出し chosen from the menu bar or
// from the list's or the grid's right-click menu, the folder answered, the
// files written and the report at the end, a failure told by its cause.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "gui/step_gate.h"
#include "support/scratchdir.h"
#include "ui/export_report.h"
#include "ui/main_window.h"

using namespace tenzu;
using tenzu::testing::AndWait;
using tenzu::testing::Choose;
using tenzu::testing::ClickRow;
using tenzu::testing::FakeDesktop;
using tenzu::testing::FileList;
using tenzu::testing::Part;
using tenzu::testing::RowOf;
using tenzu::testing::ScratchDir;
using tenzu::testing::SelectedNames;

namespace {

const QString kSamples = QStringLiteral(TENZU_TEST_DATA "/samples/");

QString Q(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

QByteArray Head(const QString& path, int size) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

// How the command is given.
enum class Way { MenuBar, ListMenu, GridMenu };

// The export command chosen from the menu bar with the mouse: 書き出し opened,
// then its entry clicked; the export it starts is awaited.
void ChooseFromMenuBar(MainWindow& form, const char* action) {
  QMenuBar* bar = form.menuBar();
  QMenu* menu = Part<QMenu>(form, "exportMenu");
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  QTRY_VERIFY(menu->isVisible());
  AndWait(form, [&] {
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Part<QAction>(form, action)).center());
  });
  QTRY_VERIFY(!menu->isVisible());
}

// The export command chosen from the right-click menu of the file `name` in
// the list or the grid.
void ChooseFromFileMenu(MainWindow& form, QAbstractItemView* view, const QString& name, const char* action) {
  QMenu* menu = Part<QMenu>(form, "fileContextMenu");
  const QRect cell = view->visualRect(view->model()->index(RowOf(form, name), 0));
  QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), view->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(view->viewport(), &event);
  QTRY_VERIFY(menu->isVisible());
  AndWait(form, [&] {
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Part<QAction>(form, action)).center());
  });
  QTRY_VERIFY(!menu->isVisible());
}

// The list sorted by name, by a click on the name column's header.
void SortByName(MainWindow& form) {
  QHeaderView* header = Part<QTableView>(form, "fileTable")->horizontalHeader();
  testing::ClickHeader(form, header->sectionViewportPosition(ColName) + header->sectionSize(ColName) / 2, 2);
  QCOMPARE(header->sortIndicatorSection(), int(ColName));
  QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

// A click on the first file, Ctrl+clicks on the others, in `view`.
void Select(MainWindow& form, QAbstractItemView* view, const QStringList& names) {
  for (int i = 0; i < names.size(); ++i) {
    const int row = RowOf(form, names[i]);
    QVERIFY2(row >= 0, qPrintable(names[i]));
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, i ? Qt::ControlModifier : Qt::KeyboardModifiers(), at);
  }
  QCOMPARE(SelectedNames(form), names);
}

}  // namespace

class MainWindowExportTest : public QObject {
  Q_OBJECT

  ScratchDir dir_;
  QString search_, list_;

 private slots:
  void initTestCase() {
    search_ = Q(dir_.Folder()) + "search";
    list_ = search_ + "/図面";
    QVERIFY(QDir().mkpath(list_));
    // By name: a.jww b.jws c.jww fake.jww notes.txt
    QVERIFY(QFile::copy(kSamples + "jww/Test2.jww", list_ + "/a.jww"));
    QVERIFY(QFile::copy(kSamples + "jws/31一本引.jws", list_ + "/b.jws"));
    QVERIFY(QFile::copy(kSamples + "jww/2blocks.jww", list_ + "/c.jww"));
    dir_.Write("search/図面/fake.jww", "not a drawing");
    dir_.Write("search/図面/notes.txt", "notes");
  }

  void ExportsTheSelectedDrawings() {
    struct Case {
      const char* what;
      Way way;
      const char* action;
      const char* extension;
      QByteArray head;
      QStringList selected;
      QString failed;  // the file that fails, told by its cause
    };
    const Case cases[] = {
        {"menu bar, DXF", Way::MenuBar, "exportDxfAction", ".dxf", "  0\nSECTION\n", {"a.jww", "b.jws"}, {}},
        {"list menu, PDF", Way::ListMenu, "exportPdfAction", ".pdf", "%PDF-", {"a.jww", "c.jww"}, {}},
        {"grid menu, DXF", Way::GridMenu, "exportDxfAction", ".dxf", "  0\nSECTION\n", {"b.jws", "c.jww"}, {}},
        {"menu bar, a failure",
         Way::MenuBar,
         "exportDxfAction",
         ".dxf",
         "  0\nSECTION\n",
         {"b.jws", "fake.jww", "notes.txt"},
         "fake.jww"},
    };
    for (const Case& c : cases) {
      ScratchDir out;
      const QString outFolder = Q(out.Folder());
      // An earlier output of the first drawing's name is replaced once the user agrees.
      const QString first = QFileInfo(c.selected[0]).completeBaseName() + c.extension;
      out.Write(first.toStdString(), "earlier");
      FakeDesktop desktop;
      MainWindow form(desktop);
      form.show();
      desktop.folderAnswer = search_;
      Choose(form, "chooseSearchFolderAction");
      QVERIFY(testing::ClickNode(form, QStringLiteral("図面")));
      QCOMPARE(FileList(form)->FileRowCount(), 5);
      SortByName(form);
      QAbstractItemView* view = Part<QTableView>(form, "fileTable");
      if (c.way == Way::GridMenu) {
        Choose(form, "thumbnailViewAction");
        view = Part<QListView>(form, "thumbnailView");
      }
      Select(form, view, c.selected);
      if (QTest::currentTestFailed()) return;

      desktop.folderAnswer = outFolder;
      if (c.way == Way::MenuBar)
        ChooseFromMenuBar(form, c.action);
      else
        ChooseFromFileMenu(form, view, c.selected[0], c.action);
      if (QTest::currentTestFailed()) return;
      QVERIFY2(!form.Busy(), c.what);

      const QString format = c.extension == QStringLiteral(".dxf") ? "DXF" : "PDF";
      QCOMPARE(desktop.lastTitle, format + " の書き出し先フォルダの指定");
      QCOMPARE(desktop.boxes.size(), size_t(1));
      QVERIFY(desktop.boxes[0].asked == Question::ReplaceOutputs);
      QVERIFY2(desktop.boxes[0].text.contains(QStringLiteral("同じ名前のファイル 1 件")),
               qPrintable(desktop.boxes[0].text));

      // Each drawing is written whole under its own name; nothing else.
      QStringList expected;
      for (const QString& name : c.selected)
        if (name != c.failed && IsDrawingName(name.toStdString()))
          expected << QFileInfo(name).completeBaseName() + c.extension;
      QCOMPARE(QDir(outFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
      for (const QString& name : expected) QVERIFY2(Head(outFolder + name, c.head.size()) == c.head, qPrintable(name));

      QCOMPARE(desktop.reports.size(), size_t(1));
      const FakeDesktop::Report& report = desktop.reports[0];
      QCOMPARE(report.title, QStringLiteral("書き出し結果"));
      QVERIFY2(report.summary.contains(QDir::toNativeSeparators(outFolder)) || report.summary.contains(outFolder),
               qPrintable(report.summary));
      if (c.failed.isEmpty()) {
        QCOMPARE(form.StatusText(), format + " への書き出しを完了しました。");
        QVERIFY(report.summary.startsWith(form.StatusText()));
        QCOMPARE(report.details.count(QStringLiteral("【完了】")), 2);
      } else {
        QCOMPARE(form.StatusText(),
                 format + " への書き出しを完了しました。（書き出し 1 件、失敗 1 件、スキップ 1 件）");
        const QStringList lines = report.details.split(u'\n');
        QVERIFY2(lines[0].startsWith(QStringLiteral("【失敗】")) && lines[0].contains(c.failed) &&
                     lines[0].endsWith(QStringLiteral("理由：JWW・JWS形式の図面ではありません")),
                 qPrintable(report.details));
        QVERIFY2(lines[1].startsWith(QStringLiteral("【スキップ】")) && lines[1].contains(QStringLiteral("notes.txt")),
                 qPrintable(report.details));
      }
      // The window is usable again.
      QVERIFY(Part<QAction>(form, "exportDxfAction")->isEnabled());
      QVERIFY(Part<QMenuBar>(form, "mainMenu")->isEnabled());
    }
  }

  // Cancel while the export is held after its first file, by the status
  // bar's button or by Esc: that file is whole, the others are not written,
  // and the end says so.
  void CancelStopsAfterTheFileBeingWritten() {
    for (const bool byEsc : {false, true}) {
      ScratchDir out;
      const QString outFolder = Q(out.Folder());
      FakeDesktop desktop;
      MainWindow form(desktop);
      form.show();
      form.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      desktop.folderAnswer = search_;
      Choose(form, "chooseSearchFolderAction");
      QVERIFY(testing::ClickNode(form, QStringLiteral("図面")));
      SortByName(form);
      Select(form, Part<QTableView>(form, "fileTable"), {"a.jww", "b.jws", "c.jww"});
      if (QTest::currentTestFailed()) return;
      testing::StepGate gate(1);
      form.OnExportStep = gate.Hook();
      desktop.folderAnswer = outFolder;
      QMenuBar* bar = form.menuBar();
      QMenu* menu = Part<QMenu>(form, "exportMenu");
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
      QTRY_VERIFY(menu->isVisible());
      QTest::mouseClick(menu, Qt::LeftButton, {},
                        menu->actionGeometry(Part<QAction>(form, "exportDxfAction")).center());
      // The menu closes and the window is active again, as on a desktop.
      QTRY_VERIFY(!menu->isVisible());
      form.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      struct Seen {
        bool blocked = false, cancelOffered = false;
        QString status;
      } seen;
      QVERIFY(gate.HoldAndRun([&] {
        // While it runs, no other batch can start and Cancel is offered.
        seen.blocked = !Part<QMenuBar>(form, "mainMenu")->isEnabled() &&
                       !Part<QAction>(form, "exportPdfAction")->isEnabled() &&
                       !Part<QWidget>(form, "convertButton")->isEnabled();
        seen.cancelOffered = Part<QWidget>(form, "cancelButton")->isVisible();
        seen.status = form.StatusText();
        if (byEsc) {
          QWidget* focus = QApplication::focusWidget();
          QTest::keyClick(focus ? focus : &form, Qt::Key_Escape);
        } else {
          testing::Click(form, "cancelButton");
        }
      }));
      testing::Settle(form);
      QVERIFY(seen.blocked);
      QVERIFY(seen.cancelOffered);
      QVERIFY2(seen.status.contains(QStringLiteral("a.jww")) &&
                   seen.status.endsWith(QStringLiteral("を DXF に書き出し中です。")),
               qPrintable(seen.status));
      QVERIFY2(QDir(outFolder).entryList(QDir::Files | QDir::Hidden) == QStringList{"a.dxf"},
               byEsc ? "cancelled by Esc" : "cancelled by the button");
      QVERIFY(Head(outFolder + "a.dxf", 12) == "  0\nSECTION\n");
      const QString cancelled = QStringLiteral(
          "DXF への書き出しをキャンセルしました。（書き出し 1 件、失敗 0 件、スキップ 0 件、未処理 2 件）");
      QCOMPARE(form.StatusText(), cancelled);
      QCOMPARE(desktop.reports.size(), size_t(1));
      QVERIFY(desktop.reports[0].summary.startsWith(cancelled));
      QCOMPARE(desktop.reports[0].details.count(QStringLiteral("【未処理】")), 2);
      QVERIFY(Part<QAction>(form, "exportPdfAction")->isEnabled());
    }
  }

  // Without a listed folder the command is refused as the conversion's is;
  // a cancelled folder question writes nothing.
  void RefusedOrCancelledExportsWriteNothing() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    Choose(form, "exportPdfAction");
    QCOMPARE(desktop.refusals, 1);
    QCOMPARE(desktop.folderChoices, 0);
    desktop.folderAnswer = search_;
    Choose(form, "chooseSearchFolderAction");
    QVERIFY(testing::ClickNode(form, QStringLiteral("図面")));
    ClickRow(form, RowOf(form, QStringLiteral("notes.txt")));
    Choose(form, "exportDxfAction");  // no drawing chosen
    QCOMPARE(desktop.refusals, 2);
    QVERIFY(desktop.boxes.back().text.contains(QStringLiteral("書き出すJWW・JWS形式の図面がありません")));
    ClickRow(form, RowOf(form, QStringLiteral("a.jww")));
    desktop.folderAnswer.clear();  // the user cancels the folder chooser
    Choose(form, "exportDxfAction");
    QCOMPARE(desktop.folderChoices, 2);
    QVERIFY(desktop.reports.empty());
    QCOMPARE(QDir(list_).entryList(QDir::Files).size(), 5);
  }
};

QTEST_MAIN(MainWindowExportTest)
#include "main_window_export_test.moc"
