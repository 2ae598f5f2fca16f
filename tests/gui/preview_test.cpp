// The preview pane: it follows the list's current file (read on a worker
// thread), tells why a file cannot be shown, zooms, pans and fits with the
// mouse, hides from the menu and keeps its width in the settings.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "convert/drawing_file.h"
#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "render/drawing_painter.h"
#include "ui/drawing_view.h"
#include "ui/main_window.h"

using namespace tenzu;
using tenzu::testing::Choose;
using tenzu::testing::ClickRow;
using tenzu::testing::FakeDesktop;
using tenzu::testing::FileList;
using tenzu::testing::Part;
using tenzu::testing::RowOf;
using tenzu::testing::SelectedNames;

namespace {

double ScaleOf(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString folder_;

  void Open(MainWindow& form, FakeDesktop& desktop) {
    form.show();
    desktop.folderAnswer = dir_.path();
    Choose(form, "chooseSearchFolderAction");
    QVERIFY(tenzu::testing::ClickNode(form, QStringLiteral("parts")));
    QVERIFY(form.ListShown());
  }

 private slots:
  void initTestCase() {
    folder_ = dir_.path() + "/parts";
    QVERIFY(QDir().mkpath(folder_));
    const QString samples = QStringLiteral(TENZU_TEST_DATA "/samples/");
    QVERIFY(QFile::copy(samples + "jww/サンプル.jww", folder_ + "/plan.jww"));
    QVERIFY(QFile::copy(samples + "jws/自動車側面-2.jws", folder_ + "/car.jws"));
    QFile broken(folder_ + "/broken.jww");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("JwwData.");
    broken.close();
    QFile notes(folder_ + "/notes.txt");
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("notes");
  }

  void ThePaneFollowsTheCurrentFile() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    Open(form, desktop);
    auto* pane = Part<DrawingView>(form, "previewPane");
    QVERIFY(pane->isVisible());
    for (const QString& name : {QStringLiteral("plan.jww"), QStringLiteral("car.jws")}) {
      ClickRow(form, RowOf(form, name));
      QTRY_VERIFY2(pane->HasDrawing(), qPrintable(name));
      // Fitted: the whole drawing fills the pane.
      Drawing expected;
      std::string reason;
      QVERIFY(ReadDrawingFile(QFile::encodeName(folder_ + "/" + name).toStdString(), expected, reason));
      QCOMPARE(pane->View(), FitPaper(expected.bounds, QRectF(pane->rect())));
      QTRY_VERIFY(pane->PictureCurrent());
    }
    ClickRow(form, RowOf(form, "notes.txt"));
    QVERIFY(!pane->HasDrawing());
    QCOMPARE(pane->Message(), QStringLiteral("JWW・JWS 形式の図面だけが表示できます。"));
    ClickRow(form, RowOf(form, "broken.jww"));
    QTRY_VERIFY(pane->Message().startsWith(QStringLiteral("表示できません：")));
    QVERIFY(pane->Message().size() > 8);  // the reader's reason follows
  }

  void ZoomPanAndFit() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    Open(form, desktop);
    auto* pane = Part<DrawingView>(form, "previewPane");
    ClickRow(form, RowOf(form, "plan.jww"));
    QTRY_VERIFY(pane->HasDrawing());
    const QTransform fitted = pane->View();
    // The wheel zooms in around the pointer: the paper point under it stays.
    const QPointF at(pane->width() / 3.0, pane->height() / 2.0);
    const QPointF paper = fitted.inverted().map(at);
    QWheelEvent wheel(at, pane->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane, &wheel);
    QVERIFY(std::abs(ScaleOf(pane->View()) / ScaleOf(fitted) - 1.25) < 1e-9);
    QVERIFY(QLineF(pane->View().map(paper), at).length() < 1e-6);
    // A drag moves the drawing with the pointer.
    const QTransform zoomed = pane->View();
    QTest::mousePress(pane, Qt::LeftButton, {}, QPoint(50, 50));
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 40), pane->mapToGlobal(QPointF(80, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane, &move);
    QTest::mouseRelease(pane, Qt::LeftButton, {}, QPoint(80, 40));
    QVERIFY(QLineF(pane->View().map(paper), zoomed.map(paper) + QPointF(30, -10)).length() < 1e-6);
    // A double click fits the drawing again; so does Home.
    QTest::mouseDClick(pane, Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(pane->View(), fitted);
    QApplication::sendEvent(pane, &wheel);
    QTest::keyClick(pane, Qt::Key_Home);
    QCOMPARE(pane->View(), fitted);
  }

  void HiddenFromTheMenuAndKeptInTheSettings() {
    QTemporaryDir settings;
    FakeDesktop desktop;
    desktop.iniFile = QFile::encodeName(settings.path() + "/tenzu.ini").toStdString();
    {
      MainWindow form(desktop);
      Open(form, desktop);
      auto* splitter = Part<QSplitter>(form, "listSplitter");
      splitter->setSizes({splitter->width() - 200 - splitter->handleWidth(), 200});
      QCOMPARE(Part<DrawingView>(form, "previewPane")->width(), 200);
      form.close();
    }
    {
      MainWindow form(desktop);
      form.show();
      QCOMPARE(Part<DrawingView>(form, "previewPane")->width(), 200);
      // Hidden from the menu: no file is read for it any more, and the
      // settings remember it hidden.
      Choose(form, "previewAction");
      QVERIFY(!Part<DrawingView>(form, "previewPane")->isVisible());
      form.close();
    }
    {
      MainWindow form(desktop);
      form.show();
      QVERIFY(!Part<QAction>(form, "previewAction")->isChecked());
      QVERIFY(!Part<DrawingView>(form, "previewPane")->isVisible());
      Choose(form, "previewAction");
      QVERIFY(Part<DrawingView>(form, "previewPane")->isVisible());
    }
  }
};

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
