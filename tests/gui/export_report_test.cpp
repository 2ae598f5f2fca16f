// What the window's export decides apart from the window: the plan's names
// and refusals, the counts and texts at the end, and what a written output
// leaves out, told in Japanese.
#include <QTest>
#include <string>
#include <vector>

#include "io/system_error.h"
#include "render/pdf_export.h"
#include "support/scratchdir.h"
#include "ui/export_report.h"
#include "util/readable_name.h"

using namespace tenzu;
using tenzu::testing::ScratchDir;

namespace {

// Builds export plans, results and tallies and checks the names, counts and Japanese texts made
// from them, with no drawing ever converted. PlanExport sorts the sources into targets, name
// collisions and files that are no drawings. An ExportBatchResult is then filled by hand, and
// TallyExport and ExportReportDetails read it together with the plan. Long texts are mostly
// checked by fragment or by their start.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

ExportResult WrittenWith(std::vector<std::string> warnings) {
  ExportResult r;
  r.Written = true;
  r.Warnings = std::move(warnings);
  return r;
}

}  // namespace

// QtTest runs each private slot as a test of its own; they share no members, so their order does
// not matter.
class ExportReportTest : public QObject {
  Q_OBJECT

 private slots:
  // Each drawing keeps its name with the format's extension; two drawings
  // of one name are both refused, and files that are no drawings are left out.
  void PlansNamesAndRefusesSharedOnes() {
    ScratchDir list;
    // The content "x" is no drawing, yet b.Jww and c.jws are planned below: the extension decides,
    // in upper or lower case.
    for (const char* name : {"a.jww", "a.JWS", "b.Jww", "notes.txt", "c.jws"}) list.Write(name, "x");
    const std::vector<std::string> sources = {list.File("a.jww"), list.File("a.JWS"), list.File("b.Jww"),
                                              list.File("notes.txt"), list.File("c.jws")};
    const ExportPlan plan = PlanExport(sources, "/out", kPdfFormat);
    // The folder is given without a closing slash and comes back with one.
    QCOMPARE(plan.Folder, std::string("/out/"));
    QCOMPARE(plan.Targets.Items.size(), size_t(2));
    QCOMPARE(plan.Targets.Items[0].Target, std::string("/out/b.pdf"));
    QCOMPARE(plan.Targets.Items[1].Target, std::string("/out/c.pdf"));
    // One collision stands for both a.jww and a.JWS, since it is kept per shared target.
    QCOMPARE(plan.Targets.Collisions.size(), size_t(1));
    QCOMPARE(plan.Targets.Collisions[0].Target, std::string("/out/a.pdf"));
    QCOMPARE(plan.NotDrawings, std::vector<std::string>{list.File("notes.txt")});
    QVERIFY(!NothingToExport(plan));

    ExportBatchResult result;
    // Started and Results run parallel to the plan's Items: index 0 is b.Jww, index 1 is c.jws.
    result.Started = {true, true};
    result.Results = {WrittenWith({}), WrittenWith({})};
    const ExportTally tally = TallyExport(plan, result);
    QCOMPARE(tally.Written, size_t(2));
    // The two colliding files and notes.txt make 3; they come from the plan, as the results hold
    // only the two successes.
    QCOMPARE(tally.Skipped, size_t(3));
    const std::string details = ExportReportDetails(plan, result, kPdfFormat);
    QVERIFY2(Has(details, "【スキップ】" + ReadablePath(list.File("a.jww")) + " → " + ReadablePath("/out/a.pdf") +
                              "　理由：ほかの選択ファイルと書き出し先の名前が同じになります（" +
                              ReadablePath(list.File("a.JWS")) + "）"),
             details.c_str());
    QVERIFY2(Has(details,
                 "【スキップ】" + ReadablePath(list.File("notes.txt")) + "　理由：JWW・JWS形式の図面ではありません"),
             details.c_str());
    QVERIFY2(Has(details, "【完了】" + ReadablePath(list.File("c.jws")) + " → " + ReadablePath("/out/c.pdf")),
             details.c_str());
    QVERIFY(Has(ExportReportSummary(plan, tally, kPdfFormat),
                "ファイルごとの結果（書き出せなかったものは理由とともに）："));

    const ExportPlan none = PlanExport({list.File("notes.txt")}, "/out", kDxfFormat);
    QVERIFY(NothingToExport(none));
    QVERIFY(Has(NothingToExportText(none), "ではないファイル 1 件"));
  }

  void StatusTextsCountWhatHappened() {
    struct Case {
      ExportTally tally;
      const char* text;
    };
    // The tallies are filled by position: written, failed, skipped, unprocessed. The counts are
    // left out when everything was written, and unprocessed files turn "completed" into
    // "cancelled".
    const Case cases[] = {
        {{3, 0, 0, 0}, "DXF への書き出しを完了しました。"},
        {{2, 1, 0, 0}, "DXF への書き出しを完了しました。（書き出し 2 件、失敗 1 件、スキップ 0 件）"},
        {{0, 0, 2, 0}, "DXF への書き出しを完了しました。（書き出し 0 件、失敗 0 件、スキップ 2 件）"},
        {{1, 0, 0, 4},
         "DXF への書き出しをキャンセルしました。（書き出し 1 件、失敗 0 件、スキップ 0 件、未処理 4 件）"},
    };
    for (const Case& c : cases) QCOMPARE(ExportStatusText(c.tally, kDxfFormat), std::string(c.text));
  }

  // The DXF writer's English warnings, counted by kind in Japanese, the
  // first of them quoted.
  void WarningsAreToldInJapanese() {
    struct Case {
      std::vector<std::string> warnings;
      const char* told;
    };
    const std::string insertion = "insertion of block 12 at (1, 2) in the drawing left out: no such block is defined";
    // A summarising warning adds the number it states: three single insertions and "40 more" give
    // 43. An unknown warning gets the general sentence at the end.
    const Case cases[] = {
        {{}, ""},
        {{insertion},
         "壊れたブロックの挿入を 1 件省きました（insertion of block 12 at (1, 2) in the drawing left out: no such "
         "block is defined）"},
        {{insertion, insertion, insertion, "and 40 more block insertions left out"},
         "壊れたブロックの挿入を 43 件省きました（"},
        {{"block definition 4 \"x\" inserts itself (directly or through other blocks); it and its insertions are left "
          "out"},
         "自分自身を挿入するブロックを 1 件省きました（"},
        {{"2 entities with coordinates that are not numbers or without size were left out", "something new"},
         "座標が数値でないか大きさのない図形を 2 件省きました。書き出せなかった部分があります（"},
    };
    for (const Case& c : cases) {
      const std::string told = ExportWarningText(WrittenWith(c.warnings));
      // Every text starts with the empty string, so for the case without warnings it is the second
      // condition that demands an empty result.
      QVERIFY2(told.starts_with(c.told) && (told.empty() == c.warnings.empty()), told.c_str());
    }
    // More than three are quoted in part.
    QVERIFY(ExportWarningText(WrittenWith({insertion, insertion, insertion, insertion})).ends_with("; ...）"));
  }

  // A failure's step decides whose words tell its cause.
  void FailuresAreToldByTheirStep() {
    // The cases keep a pointer into this string, so it must outlive them; a temporary would leave
    // the pointer dangling.
    const std::string kDiskFull = SystemErrorText(SystemErrorOf(SystemFailure::DiskFull));
    struct Case {
      ExportStep step;
      const char* reason;
      const char* told;
    };
    // The read error is reworded with its offset, 1234 shown as 1,234, and the system's disk error
    // is translated, while the drawing error is quoted in English after the Japanese sentence.
    const Case cases[] = {
        {ExportStep::Read, "file ends inside the entity list at offset 1234",
         "理由：ファイルが壊れています（先頭から 1,234 バイトの位置）"},
        {ExportStep::Write, kDiskFull.c_str(), "理由：ディスクの空き容量が足りません"},
        {ExportStep::Draw, "the PDF document could not be finished",
         "理由：図面を PDF にできません（the PDF document could not be finished）"},
    };
    for (const Case& c : cases) {
      ExportPlan plan;
      plan.Folder = "/out/";
      plan.Targets.Items = {{"/in/a.jww", "/out/a.pdf", false}};
      ExportBatchResult result;
      result.Started = {true};
      // Written is left at its default, and the tally below counts such a started result as
      // failed.
      result.Results.resize(1);
      result.Results[0].FailedAt = c.step;
      result.Results[0].Reason = c.reason;
      const std::string details = ExportReportDetails(plan, result, kPdfFormat);
      // With one target and nothing skipped, this line is the whole text, without a line break at
      // its end.
      QCOMPARE(details, "【失敗】" + ReadablePath("/in/a.jww") + " → " + ReadablePath("/out/a.pdf") + "　" +
                            std::string(c.told));
      QCOMPARE(TallyExport(plan, result).Failed, size_t(1));
    }
  }
};

// No application object is created, so tests added here must not need widgets or an event loop.
QTEST_APPLESS_MAIN(ExportReportTest)
#include "export_report_test.moc"
