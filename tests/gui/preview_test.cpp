// The preview pane: it follows the list's current file (read on a worker
// thread), tells why a file cannot be shown, zooms, pans and fits with the
// mouse, hides from the menu and keeps its width in the settings. A drawing
// larger than can be drawn is shown in part and says so; reading and
// painting stop when the window closes.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "drawing/drawing_file.h"
#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "render/drawing_painter.h"
#include "support/jws_writer.h"
#include "support/nested_drawings.h"
#include "ui/drawing_view.h"
#include "ui/main_window.h"
#include "ui/path_names.h"
#include "ui/preview_loader.h"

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
    const auto write = [](const QString& path, const std::vector<uint8_t>& bytes) {
      QFile file(path);
      return file.open(QIODevice::WriteOnly) &&
             file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                 static_cast<qint64>(bytes.size());
    };
    QVERIFY(write(folder_ + "/nested.jws", testing::NestedDrawingBytes(testing::NestedLeaf::Dimension)));
    QVERIFY(write(dir_.path() + "/walk.jws", testing::NestedDrawingBytes(testing::NestedLeaf::Walk)));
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
    // The header ends right after the signature.
    QTRY_COMPARE(pane->Message(), QStringLiteral("表示できません：ファイルが壊れています（先頭から 8 バイトの位置）"));
  }

  // Why a file cannot be shown is told by its kind, in Japanese, whatever
  // the system's or the reader's own words: a file removed after it was
  // listed, a ".jww" that is no drawing, a drawing holding a count its bytes
  // cannot bear, and (where permissions bind) a file that may not be read.
  void FailuresAreToldByKind() {
    const QString faults = dir_.path() + "/faults";
    QVERIFY(QDir().mkpath(faults));
    const auto write = [&faults](const QString& name, const std::vector<uint8_t>& bytes) {
      QFile file(faults + "/" + name);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    };
    JwsDocument empty;
    empty.Version = 420;
    empty.LayerGroups.resize(16);
    std::vector<uint8_t> counted = testing::WriteJws(empty);  // the 452-byte header, then the counts
    counted[453] = 0x70;                                      // 28,672 entities in the 4 bytes left
    write("counted.jws", counted);
    write("notes.jww", {'n', 'o', 't', 'e', 's'});
    write("gone.jws", testing::WriteJws(empty));
    write("locked.jww", {'J', 'w', 'w', 'D', 'a', 't', 'a', '.'});
    QFile::setPermissions(faults + "/locked.jww", QFileDevice::WriteOwner);
    const bool permissionsBind = !QFile(faults + "/locked.jww").open(QIODevice::ReadOnly);

    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    desktop.folderAnswer = dir_.path();
    Choose(form, "chooseSearchFolderAction");
    QVERIFY(tenzu::testing::ClickNode(form, QStringLiteral("faults")));
    QVERIFY(QFile::remove(faults + "/gone.jws"));  // listed, then gone
    auto* pane = Part<DrawingView>(form, "previewPane");
    const struct {
      const char* name;
      QString said;
    } cases[] = {
        {"gone.jws", QStringLiteral("表示できません：ファイルが見つかりません")},
        {"notes.jww", QStringLiteral("表示できません：JWW・JWS形式の図面ではありません")},
        {"counted.jws", QStringLiteral("表示できません：ファイルが壊れています（先頭から 452 バイトの位置）")},
        {"locked.jww", QStringLiteral("表示できません：アクセスが拒否されました（読み取りの権限がありません）")},
    };
    for (const auto& c : cases) {
      if (QLatin1String(c.name) == QLatin1String("locked.jww") && !permissionsBind) {
        qInfo("locked.jww: permissions do not bind the superuser");
        continue;
      }
      ClickRow(form, RowOf(form, QString::fromLatin1(c.name)));
      QTRY_COMPARE_WITH_TIMEOUT(pane->Message(), c.said, 5000);
      QVERIFY(!pane->HasDrawing());
    }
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

  // Blocks nested to a thousand million leaves: the pane shows what the
  // budget allows and says in its corner that the drawing is shown in part.
  void AHostileDrawingIsShownInPart() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    Open(form, desktop);
    auto* pane = Part<DrawingView>(form, "previewPane");
    ClickRow(form, RowOf(form, "nested.jws"));
    QTRY_VERIFY_WITH_TIMEOUT(pane->HasDrawing(), 60000);
    QCOMPARE(pane->Note(), QStringLiteral("一部のみ表示（図面が大きすぎるため）"));
    QTRY_VERIFY_WITH_TIMEOUT(pane->PictureCurrent(), 60000);
    ClickRow(form, RowOf(form, "plan.jww"));
    QTRY_VERIFY(pane->HasDrawing() && pane->Note().isEmpty());
  }

  // The window closes while the preview reads a drawing whose walk would take
  // minutes (no budget here), or paints a picture that would: the loader and
  // the pane, destroyed with the window, stop their work instead of waiting
  // for it, and the work says it was cancelled.
  void ReadingAndPaintingStopWhenTheWindowCloses() {
    DrawingLimits unbounded;
    unbounded.maxParts = SIZE_MAX;
    auto loader = std::make_unique<PreviewLoader>(nullptr, unbounded);
    QSemaphore started;
    std::atomic<int> ended{0}, cancelled{0};
    loader->OnReadStarted = [&](const std::string&) { started.release(); };
    loader->OnReadEnded = [&](const std::string&, bool stopped) {
      ++ended;
      cancelled += stopped;
    };
    loader->Request(PathBytes(dir_.path() + "/walk.jws"));
    QVERIFY(started.tryAcquire(1, 60000));
    QTest::qWait(100);  // well into the walk
    QElapsedTimer closing;
    closing.start();
    loader.reset();
    QCOMPARE(ended.load(), 1);
    QCOMPARE(cancelled.load(), 1);
    QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));

    // A million dashed lines across the pane: seconds of painting.
    auto drawing = std::make_shared<Drawing>();
    Stroke dashed;
    dashed.lineType = 2;
    drawing->lineTypes[2].dashes = {1, 1};
    for (int k = 0; k < 1'000'000; ++k)
      drawing->segments.push_back(DrawnSegment{{0, k * 1e-4}, {100, 100 - k * 1e-4}, dashed});
    drawing->bounds.Add({0, 0});
    drawing->bounds.Add({100, 100});
    auto view = std::make_unique<DrawingView>();
    std::atomic<int> pictures{0}, stopped{0};
    view->OnPictureEnded = [&](bool wasCancelled) {
      ++pictures;
      stopped += wasCancelled;
    };
    view->resize(800, 600);
    view->show();
    view->SetDrawing(drawing);
    QTest::qWait(300);  // past the settling time: the picture is being painted
    closing.restart();
    view.reset();
    QCOMPARE(pictures.load(), 1);
    QCOMPARE(stopped.load(), 1);
    QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));
  }

  // Memory running out while a drawing is read fails that drawing alone:
  // the pane is told why in Japanese, and the program goes on (a throw out
  // of the worker would end it). The first read runs out; the next succeeds.
  void RunningOutOfMemoryFailsTheDrawingAlone() {
    PreviewLoader loader;
    bool failFirst = true;
    loader.OnReadStarted = [&failFirst](const std::string&) {
      if (std::exchange(failFirst, false)) throw std::bad_alloc();
    };
    QSignalSpy loaded(&loader, &PreviewLoader::loaded);
    const std::string plan = PathBytes(folder_ + "/plan.jww");
    loader.Request(plan);
    QTRY_COMPARE(loaded.size(), 1);
    QVERIFY(!loaded[0][1].value<std::shared_ptr<const Drawing>>());
    QCOMPARE(loaded[0][2].toString(), QStringLiteral("メモリが足りません"));
    loader.Request(plan);
    QTRY_COMPARE(loaded.size(), 2);
    QVERIFY(loaded[1][1].value<std::shared_ptr<const Drawing>>());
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
