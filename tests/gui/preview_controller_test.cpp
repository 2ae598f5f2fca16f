// What the preview pane is told to show, driven without a window: the texts
// for no file and for files that are no drawings, a drawing read after the
// loading text, the reader's failures in Japanese, only the last of quick
// requests delivered, and nothing read while the pane is hidden.
#include <QSemaphore>
#include <QTest>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "drawing/drawing_file.h"
#include "support/scratchdir.h"
#include "ui/path_names.h"
#include "ui/preview_controller.h"
#include "ui/preview_loader.h"

using namespace tenzu;

namespace {

const std::string kSamples = TENZU_TEST_DATA "/samples/";
const std::string kPlan = kSamples + "jww/サンプル.jww";
const std::string kCar = kSamples + "jws/自動車側面-2.jws";

// What the controller told the pane, in order: "message:<text>", or
// "drawing" with the drawing kept.
class PaneLog : public QObject {
 public:
  explicit PaneLog(PreviewController& preview) {
    connect(&preview, &PreviewController::messageChanged, this,
            [this](const QString& text) { said.push_back(QStringLiteral("message:") + text); });
    connect(&preview, &PreviewController::drawingReady, this, [this](std::shared_ptr<const Drawing> drawing) {
      said.push_back(QStringLiteral("drawing"));
      drawings.push_back(std::move(drawing));
    });
  }
  std::vector<QString> said;
  std::vector<std::shared_ptr<const Drawing>> drawings;
};

QString Message(const QString& text) { return QStringLiteral("message:") + text; }

PaperBox BoundsOf(const std::string& path) {
  Drawing drawing;
  std::string reason;
  if (!ReadDrawingFile(path, drawing, reason)) return {};
  return drawing.bounds;
}

// Holds every read at its start until released, counting the reads started
// and those that ended stopped.
class ReadGate {
 public:
  explicit ReadGate(PreviewLoader& loader) {
    loader.OnReadStarted = [this](const std::string&) {
      started_.release();
      open_.acquire();
    };
    loader.OnReadEnded = [this](const std::string&, bool cancelled) {
      cancelled_ += cancelled;
      ended_.release();
    };
  }
  bool WaitStarted() { return started_.tryAcquire(1, 10000); }
  void Open(int reads = 1) { open_.release(reads); }
  bool WaitEnded() { return ended_.tryAcquire(1, 10000); }
  int Cancelled() const { return cancelled_; }

 private:
  QSemaphore started_, open_, ended_;
  std::atomic<int> cancelled_{0};
};

}  // namespace

class PreviewControllerTest : public QObject {
  Q_OBJECT

 private slots:
  // Files the pane tells about without reading them.
  void FilesThatAreNotReadGetAText() {
    const struct {
      const char* what;
      std::string path, kind;
      QString said;
    } cases[] = {
        {"no file", "", "", PreviewController::kNoFileText},
        {"a JWC", kSamples + "jwc/any.jwc", ".JWC", PreviewController::kNotDrawableText},
        {"a JWK", kSamples + "jwk/B-KIT.JWK", ".JWK", PreviewController::kNotDrawableText},
        {"no kind", kSamples + "notes", "", PreviewController::kNotDrawableText},
    };
    for (const auto& c : cases) {
      PreviewController preview;
      PaneLog pane(preview);
      std::atomic<int> reads{0};
      preview.Loader().OnReadStarted = [&reads](const std::string&) { ++reads; };
      preview.SetPaneShown(true);
      preview.SetCurrentFile(c.path, c.kind);
      QTest::qWait(20);
      QVERIFY2(!pane.said.empty(), c.what);
      QVERIFY2(pane.said.back() == Message(c.said), c.what);
      QVERIFY2(reads == 0, c.what);
    }
  }

  void ADrawingArrivesAfterTheLoadingText() {
    for (const auto& [path, kind] : {std::pair{kPlan, ".JWW"}, std::pair{kCar, ".JWS"}}) {
      PreviewController preview;
      PaneLog pane(preview);
      preview.SetPaneShown(true);
      QCOMPARE(pane.said, std::vector<QString>{Message(PreviewController::kNoFileText)});
      preview.SetCurrentFile(path, kind);
      QTRY_COMPARE_WITH_TIMEOUT(pane.said.size(), size_t{3}, 10000);
      QCOMPARE(pane.said[1], Message(PreviewController::kLoadingText));
      QCOMPARE(pane.said[2], QStringLiteral("drawing"));
      QVERIFY(!pane.drawings[0]->bounds.empty);
      QVERIFY(pane.drawings[0]->bounds == BoundsOf(path));
      // The same file again (the list sorted) is not read again.
      preview.SetCurrentFile(path, kind);
      QTest::qWait(20);
      QCOMPARE(pane.said.size(), size_t{3});
    }
  }

  void FailuresAreToldInJapanese() {
    testing::ScratchDir dir;
    dir.Write("broken.jww", std::string("JwwData."));
    dir.Write("notes.jww", std::string("notes"));
    const struct {
      const char* name;
      QString said;
    } cases[] = {
        {"gone.jws", QStringLiteral("表示できません：ファイルが見つかりません")},
        {"broken.jww", QStringLiteral("表示できません：ファイルが壊れています（先頭から 8 バイトの位置）")},
        {"notes.jww", QStringLiteral("表示できません：JWW・JWS形式の図面ではありません")},
    };
    for (const auto& c : cases) {
      PreviewController preview;
      PaneLog pane(preview);
      preview.SetPaneShown(true);
      preview.SetCurrentFile(dir.File(c.name), ".JWW");
      QTRY_COMPARE_WITH_TIMEOUT(pane.said.size(), size_t{3}, 10000);
      QVERIFY2(pane.said[1] == Message(PreviewController::kLoadingText), c.name);
      QVERIFY2(pane.said[2] == Message(c.said), qPrintable(pane.said[2]));
      QVERIFY(pane.drawings.empty());
    }
  }

  // The list moves on while a drawing is read: the read stops, and only the
  // last file's drawing arrives; so too when the last file is none.
  void OnlyTheLastRequestIsDelivered() {
    for (const bool endsOnNoFile : {false, true}) {
      PreviewController preview;
      ReadGate gate(preview.Loader());
      PaneLog pane(preview);
      preview.SetPaneShown(true);
      preview.SetCurrentFile(kPlan, ".JWW");
      QVERIFY(gate.WaitStarted());
      if (endsOnNoFile)
        preview.SetCurrentFile("", "");
      else
        preview.SetCurrentFile(kCar, ".JWS");
      gate.Open(2);
      QVERIFY(gate.WaitEnded());
      if (endsOnNoFile) {
        QTest::qWait(50);
        QCOMPARE(pane.said.back(), Message(PreviewController::kNoFileText));
        QVERIFY(pane.drawings.empty());
      } else {
        QVERIFY(gate.WaitEnded());
        QTRY_COMPARE(pane.drawings.size(), size_t{1});
        QVERIFY(pane.drawings[0]->bounds == BoundsOf(kCar));
        QCOMPARE(pane.said.back(), QStringLiteral("drawing"));
      }
      QCOMPARE(gate.Cancelled(), 1);
    }
  }

  // Hidden, the pane gets nothing: the read under way stops, and files
  // chosen meanwhile are not read. Shown again, the current file is read.
  void HidingThePaneCancels() {
    PreviewController preview;
    ReadGate gate(preview.Loader());
    PaneLog pane(preview);
    preview.SetPaneShown(true);
    preview.SetCurrentFile(kPlan, ".JWW");
    QVERIFY(gate.WaitStarted());
    preview.SetPaneShown(false);
    const size_t toldBefore = pane.said.size();
    preview.SetCurrentFile(kCar, ".JWS");
    gate.Open();
    QVERIFY(gate.WaitEnded());
    QCOMPARE(gate.Cancelled(), 1);
    QTest::qWait(50);
    QCOMPARE(pane.said.size(), toldBefore);
    QVERIFY(pane.drawings.empty());

    gate.Open();
    preview.SetPaneShown(true);
    QCOMPARE(pane.said.back(), Message(PreviewController::kLoadingText));
    QTRY_COMPARE_WITH_TIMEOUT(pane.drawings.size(), size_t{1}, 10000);
    QVERIFY(pane.drawings[0]->bounds == BoundsOf(kCar));
  }
};

QTEST_MAIN(PreviewControllerTest)
#include "preview_controller_test.moc"
