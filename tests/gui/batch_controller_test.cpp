// The batch controller without a window: it returns at once and reports on
// the starting thread the progress with the file to name, the wait for
// another batch in the save folder, and the end; cancelling.
#include <QFile>
#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "convert/convert.h"
#include "io/folder_lock.h"
#include "support/scratchdir.h"
#include "ui/batch_commands.h"
#include "ui/batch_controller.h"

using namespace tenzu;
using tenzu::testing::ScratchDir;

namespace {

const std::string kJws = TENZU_TEST_DATA "/samples/jws/";

struct Report {
  int done, total;
  QString text;
};

// `count` items converting copies of one sample into `save`.
std::vector<BatchItem> Items(const ScratchDir& source, const std::string& save, int count) {
  std::vector<BatchItem> items;
  for (int i = 0; i < count; ++i) {
    const std::string name = "f" + std::to_string(i);
    std::filesystem::copy_file(testing::FsPath(kJws + "31一本引.jws"), testing::FsPath(source.File(name + ".jws")));
    items.push_back({source.File(name + ".jws"), save + name + ".jww", false});
  }
  return items;
}

// Starts a batch and waits for its end, the signals arriving meanwhile.
BatchResult RunToEnd(BatchController& batch, const std::vector<BatchItem>& items) {
  BatchResult result;
  bool ended = false;
  const QMetaObject::Connection end = QObject::connect(&batch, &BatchController::finished, [&](const BatchResult& r) {
    result = r;
    ended = true;
  });
  batch.Start(items, ConvertSettings{});
  const bool inTime = QTest::qWaitFor([&] { return ended; }, 60000);
  QObject::disconnect(end);
  if (!inTime) qFatal("the batch did not end");
  return result;
}

QString Naming(const BatchItem& item) { return ConvertingStatusText(item.Source, item.Target); }

}  // namespace

class BatchControllerTest : public QObject {
  Q_OBJECT

 private slots:
  // The file being converted is named as the window shows paths: with the
  // system's separators, and a name in code page 932 read as such.
  void TheStatusNamesFilesAsTheWindowShowsThem() {
#ifdef _WIN32
    const std::string source = "C:/図面/a.jws", target = "D:/保存/a.jww";
    const QString shownSource = QStringLiteral("C:\\図面\\a.jws"), shownTarget = QStringLiteral("D:\\保存\\a.jww");
#else
    const std::string source = "/data/\x90\x7d\x96\xca.jws", target = "/save/\x90\x7d\x96\xca.jww";
    const QString shownSource = QStringLiteral("/data/図面.jws"), shownTarget = QStringLiteral("/save/図面.jww");
#endif
    QCOMPARE(ConvertingStatusText(source, target), QStringLiteral("ファイル「") + shownSource +
                                                       QStringLiteral("」→「") + shownTarget +
                                                       QStringLiteral("」変換中です。"));
  }

  void ReportsEachFileThenTheEnd() {
    ScratchDir source, save;
    const std::vector<BatchItem> items = Items(source, save.Folder(), 3);
    BatchController batch;
    batch.Jobs = 1;  // one worker: the files finish in order
    std::vector<Report> reports;
    bool runningDuring = true;
    connect(&batch, &BatchController::progress, this, [&](int done, int total, const QString& text) {
      reports.push_back({done, total, text});
      runningDuring = runningDuring && batch.Running();
    });
    int ended = 0;
    size_t endOutcomes = 0;
    BatchResult lastResult;
    connect(&batch, &BatchController::finished, this, [&](const BatchResult& r) { lastResult = r; });
    connect(&batch, &BatchController::finished, this, [&](const BatchResult& r) {
      ++ended;
      endOutcomes = r.Outcomes.size();
      QVERIFY(!batch.Running());
    });
    // Start returns before any file is converted.
    batch.Start(items, ConvertSettings{});
    QVERIFY(batch.Running());
    QCOMPARE(ended, 0);
    QCOMPARE(reports.size(), size_t(1));
    QVERIFY(QTest::qWaitFor([&] { return ended > 0; }, 60000));
    const BatchResult result = lastResult;
    QCOMPARE(ended, 1);
    QCOMPARE(endOutcomes, size_t(3));
    QVERIFY(runningDuring);
    QVERIFY(!batch.Running());
    QCOMPARE(reports.size(), size_t(4));
    const QString expected[] = {Naming(items[0]), Naming(items[1]), Naming(items[2]), QString()};
    for (size_t i = 0; i < reports.size(); ++i) {
      QCOMPARE(reports[i].done, static_cast<int>(i));
      QCOMPARE(reports[i].total, 3);
      QCOMPARE(reports[i].text, expected[i]);
    }
    for (const ConvertOutcome& o : result.Outcomes) QVERIFY(o.Result == ConvertResult::Converted);
    for (int i = 0; i < 3; ++i) QVERIFY(QFile::exists(QString::fromStdString(items[size_t(i)].Target)));
  }

  void CancelStopsAfterTheCurrentFile() {
    ScratchDir source, save;
    const std::vector<BatchItem> items = Items(source, save.Folder(), 6);
    BatchController batch;
    batch.Jobs = 1;
    batch.Cancel();  // not running: no effect on the next batch
    std::vector<Report> reports;
    std::atomic<bool> cancelled{false};
    connect(&batch, &BatchController::progress, this, [&](int done, int total, const QString& text) {
      reports.push_back({done, total, text});
      if (done == 1) {
        batch.Cancel();
        cancelled = true;
      }
    });
    // The worker waits after the first file until the window has seen it and
    // cancelled: on a loaded machine it would otherwise convert every file
    // before the first report arrives.
    batch.OnFileDone = [&](size_t done) {
      for (int i = 0; done == 1 && i < 1000 && !cancelled; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    const BatchResult result = RunToEnd(batch, items);
    QVERIFY(reports.size() >= 2);
    QCOMPARE(reports[1].done, 1);
    QCOMPARE(reports[1].text, Naming(items[1]));
    // Once cancelled, no file is named any more.
    for (size_t i = 2; i < reports.size(); ++i) QCOMPARE(reports[i].text, QString());
    const auto started = std::count(result.Started.begin(), result.Started.end(), true);
    QVERIFY(started >= 1 && started < 6);
    QCOMPARE(static_cast<long>(reports.back().done), static_cast<long>(started));
    // A new batch on the same controller starts uncancelled.
    disconnect(&batch, &BatchController::progress, this, nullptr);
    batch.OnFileDone = nullptr;
    const BatchResult again = RunToEnd(batch, items);
    QCOMPARE(std::count(again.Started.begin(), again.Started.end(), true), 6);
  }

  void WaitsForAnotherBatchInTheSaveFolder() {
    for (const bool cancel : {true, false}) {
      ScratchDir source, save;
      const std::vector<BatchItem> items = Items(source, save.Folder(), 1);
      FolderLock other;
      QVERIFY(other.Acquire(save.Folder()) == FolderLock::Result::Locked);
      BatchController batch;
      int waits = 0;
      connect(&batch, &BatchController::waitingForFolder, this, [&] {
        if (++waits > 1) return;
        if (cancel)
          batch.Cancel();
        else
          other.Release();
      });
      // Once the folder is free the file being converted is named again,
      // before it finishes: the waiting text does not stay meanwhile.
      QStringList afterWait;
      connect(&batch, &BatchController::progress, this, [&](int done, int, const QString& text) {
        if (waits > 0 && done == 0) afterWait << text;
      });
      const BatchResult result = RunToEnd(batch, items);
      QVERIFY(waits >= 1);
      QCOMPARE(result.Started[0], !cancel);
      QCOMPARE(QFile::exists(QString::fromStdString(items[0].Target)), !cancel);
      if (!cancel) {
        QCOMPARE(afterWait.size(), 1);
        QVERIFY2(afterWait[0].startsWith(QStringLiteral("ファイル「")), qPrintable(afterWait.join(u'|')));
      } else {
        QVERIFY(afterWait.isEmpty());
      }
    }
  }
};

QTEST_MAIN(BatchControllerTest)
#include "batch_controller_test.moc"
