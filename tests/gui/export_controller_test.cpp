// The export controller without a window: real samples written as DXF and
// PDF files, its reports arriving on the starting thread, Cancel between two
// files, and files that cannot be exported reported with their cause.
#include <QTest>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/step_gate.h"
#include "render/pdf_export.h"
#ifndef _WIN32
#include "support/real_failures.h"
#endif
#include "support/scratchdir.h"
#include "ui/export_controller.h"
#include "ui/export_report.h"
#include "util/path_text.h"
#include "util/readable_name.h"

using namespace tenzu;
using tenzu::testing::FsPath;
using tenzu::testing::ReadText;
using tenzu::testing::ScratchDir;
using tenzu::testing::StepGate;

namespace {

const std::string kSamples = TENZU_TEST_DATA "/samples/";

// A format with the bytes its whole file starts and ends with.
struct Written {
  const ExportFormat* Format;
  const char* Head;
  const char* Tail;
};
const Written kFormats[] = {{&kDxfFormat, "  0\nSECTION\n", "  0\nEOF\n"}, {&kPdfFormat, "%PDF-", "%%EOF"}};

bool Whole(const std::string& path, const Written& w) {
  std::string bytes = ReadText(path);
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r') && std::string(w.Tail).back() != '\n')
    bytes.pop_back();
  return bytes.starts_with(w.Head) && bytes.ends_with(w.Tail);
}

// The files a folder holds, by name.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FsPath(folder)))
    names.push_back(testing::PathText(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

struct Report {
  int done, total;
  QString text;
  bool onOwnerThread;
};

// Starts an export and waits for its end, the reports arriving meanwhile.
ExportBatchResult RunToEnd(ExportController& exporter, const std::vector<BatchItem>& items, const ExportFormat& format,
                           std::vector<Report>* reports = nullptr) {
  ExportBatchResult result;
  int ended = 0;
  QObject context;
  QObject::connect(&exporter, &ExportController::finished, &context, [&](const ExportBatchResult& r) {
    result = r;
    ++ended;
  });
  QObject::connect(&exporter, &ExportController::progress, &context, [&](int done, int total, const QString& text) {
    if (reports) reports->push_back({done, total, text, QThread::currentThread() == context.thread()});
  });
  exporter.Start(items, format);
  if (!QTest::qWaitFor([&] { return ended > 0; }, 120000)) qFatal("the export did not end");
  if (ended != 1) qFatal("finished sent %d times", ended);
  return result;
}

// The three samples of different kinds, each into `out`.
std::vector<BatchItem> SampleItems(const std::string& out, const ExportFormat& format) {
  std::vector<BatchItem> items;
  for (const char* name : {"jww/Test2.jww", "jws/31一本引.jws", "jww/2blocks.jww"}) {
    const std::string source = kSamples + name;
    items.push_back({source, out + ReplaceExtension(FileNameOf(source), format.Extension), false});
  }
  return items;
}

}  // namespace

class ExportControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void WritesEachSampleAndReportsOnTheOwnersThread() {
    for (const Written& w : kFormats) {
      ScratchDir out;
      const std::vector<BatchItem> items = SampleItems(out.Folder(), *w.Format);
      ExportController exporter;
      std::vector<Report> reports;
      exporter.Start(items, *w.Format);
      // Start returns at once, having named the first file.
      QVERIFY(exporter.Running());
      exporter.Cancel();
      QVERIFY(QTest::qWaitFor([&] { return !exporter.Running(); }, 120000));
      // A second export on the same controller starts uncancelled.
      const ExportBatchResult result = RunToEnd(exporter, items, *w.Format, &reports);
      QVERIFY(!exporter.Running());
      QVERIFY(!result.Cancelled);
      QCOMPARE(reports.size(), items.size() + 1);
      for (size_t i = 0; i < reports.size(); ++i) {
        QCOMPARE(reports[i].done, static_cast<int>(i));
        QCOMPARE(reports[i].total, 3);
        QVERIFY(reports[i].onOwnerThread);
        QCOMPARE(reports[i].text, i < items.size() ? ExportingStatusText(items[i], *w.Format) : QString());
      }
      for (size_t i = 0; i < items.size(); ++i) {
        QVERIFY(result.Started[i]);
        QVERIFY2(result.Results[i].Written, result.Results[i].Reason.c_str());
        QVERIFY2(Whole(items[i].Target, w), items[i].Target.c_str());
      }
      // Only the outputs: no staged file is left.
      QCOMPARE(FilesIn(out.Folder()).size(), items.size());
    }
  }

  void TheStatusNamesTheFileAndTheFormat() {
    const BatchItem item{"/data/a.jww", "/out/a.dxf", false};
    // Paths as the window shows them: "\\" between names on Windows.
    const QString data = QString::fromStdString(ReadablePath("/data/a.jww"));
    const QString out = QString::fromStdString(ReadablePath("/out/a.dxf"));
    QCOMPARE(ExportingStatusText(item, kDxfFormat),
             "ファイル「" + data + "」→「" + out + "」を DXF に書き出し中です。");
  }

  // Cancel while the worker is held after its `step`-th file: the files
  // written are whole, the others are not started and leave nothing.
  void CancelStopsAfterTheFileBeingWritten() {
    for (const Written& w : kFormats) {
      for (const int step : {1, 2}) {
        ScratchDir out;
        const std::vector<BatchItem> items = SampleItems(out.Folder(), *w.Format);
        ExportController exporter;
        StepGate gate(step);
        exporter.OnStep = gate.Hook();
        std::vector<Report> reports;
        ExportBatchResult result;
        bool ended = false;
        connect(&exporter, &ExportController::finished, this, [&](const ExportBatchResult& r) {
          result = r;
          ended = true;
        });
        connect(&exporter, &ExportController::progress, this, [&](int done, int total, const QString& text) {
          reports.push_back({done, total, text, true});
        });
        exporter.Start(items, *w.Format);
        QVERIFY(gate.HoldAndRun([&] { exporter.Cancel(); }));
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 120000));
        QVERIFY(result.Cancelled);
        for (size_t i = 0; i < items.size(); ++i) {
          const bool written = static_cast<int>(i) < step;
          QCOMPARE(bool(result.Started[i]), written);
          QCOMPARE(std::filesystem::exists(FsPath(items[i].Target)), written);
          if (written) QVERIFY(Whole(items[i].Target, w));
        }
        QCOMPARE(FilesIn(out.Folder()).size(), static_cast<size_t>(step));
        // The file held is reported after the cancel: no file is named then.
        QCOMPARE(reports.size(), static_cast<size_t>(step) + 1);
        QCOMPARE(reports.back().done, step);
        QCOMPARE(reports.back().text, QString());
        // The end says how many were written and that it was cancelled.
        ExportPlan plan;
        plan.Folder = out.Folder();
        plan.Targets.Items = items;
        const ExportTally tally = TallyExport(plan, result);
        QCOMPARE(tally.Written, static_cast<size_t>(step));
        QCOMPARE(tally.NotStarted, items.size() - static_cast<size_t>(step));
        QVERIFY(ExportStatusText(tally, *w.Format).find("キャンセルしました") != std::string::npos);
      }
    }
  }

  // A file that cannot be exported is reported with its cause; the next
  // one is still exported, and an earlier output of the failed one is kept.
  void FailuresAreReportedWithTheirCause() {
    ScratchDir work;
    std::filesystem::create_directory(FsPath(work.File("out")));
    std::filesystem::create_directory(FsPath(work.File("locked")));
    const std::string notDrawing = work.Write("memo.jww", "not a drawing");
    const std::string good = kSamples + "jws/CLOCKSP.jws";
    const std::string earlier = work.Write("out/memo.dxf", "earlier output");
    struct Case {
      const char* what;
      BatchItem item;
      ExportStep step;
      const char* cause;
      bool needsReadOnly = false;
    };
    const Case cases[] = {
        {"missing source",
         {work.File("gone.jww"), work.File("out/gone.dxf")},
         ExportStep::Read,
         "ファイルが見つかりません"},
        {"not a drawing",
         {notDrawing, work.File("out/memo.dxf")},
         ExportStep::Read,
         "JWW・JWS形式の図面ではありません"},
        {"missing folder",
         {good, work.File("nowhere/CLOCKSP.dxf")},
         ExportStep::Write,
         "保存先のフォルダが見つかりません"},
#ifndef _WIN32
        // A read-only file system, mounted for real where this run may mount.
        {"read-only folder",
         {good, work.File("locked/CLOCKSP.dxf")},
         ExportStep::Write,
         "読み取り専用のドライブです",
         true},
#endif
    };
    for (const Case& c : cases) {
#ifndef _WIN32
      testing::Mount readOnly;
      if (c.needsReadOnly && !testing::Mount::ReadOnly(work.File("locked"), readOnly)) {
        qWarning("skipped %s: no read-only mount here", c.what);
        continue;
      }
#endif
      const std::vector<BatchItem> items = {c.item, {good, work.File("out/CLOCKSP.dxf"), false}};
      ExportController exporter;
      const ExportBatchResult result = RunToEnd(exporter, items, kDxfFormat);
      QVERIFY2(!result.Results[0].Written, c.what);
      QVERIFY2(result.Results[0].FailedAt == c.step, c.what);
      QVERIFY2(result.Results[1].Written, c.what);
      ExportPlan plan;
      plan.Folder = work.File("out/");
      plan.Targets.Items = items;
      const std::string details = ExportReportDetails(plan, result, kDxfFormat);
      const std::string failed =
          "【失敗】" + ReadablePath(c.item.Source) + " → " + ReadablePath(c.item.Target) + "　理由：" + c.cause;
      QVERIFY2(details.starts_with(failed + "\n"), details.c_str());
      const ExportTally tally = TallyExport(plan, result);
      QCOMPARE(tally.Failed, size_t(1));
      QCOMPARE(tally.Written, size_t(1));
      QVERIFY(!std::filesystem::exists(FsPath(c.item.Target)) || c.item.Target == earlier);
    }
    QCOMPARE(ReadText(earlier), std::string("earlier output"));
  }
};

QTEST_MAIN(ExportControllerTest)
#include "export_controller_test.moc"
