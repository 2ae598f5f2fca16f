// The texts around a batch and the counts they rest on: the settings that
// cannot be used, the question before the batch, the final status text and
// the report lines, from plans and outcomes built by hand.
#include <gtest/gtest.h>

#include "convert/batch_report.h"
#include "io/system_error.h"
#include "support/scratchdir.h"
#include "util/path_text.h"

namespace tenzu {
namespace {

using testing::ScratchDir;

// The paths are plain text for plans built by hand; no file stands behind them.
BatchItem Item(const std::string& name) { return {"/in/" + name + ".jws", "/out/" + name + ".jww"}; }

// The expected text with the folders of these paths (/in/, /out/, /r/)
// written with the separator paths are shown with on this system.
std::string Shown(std::string text) {
  // Only these whole folder names are rewritten, so a slash with another meaning, as in the scale
  // "1/1", stays as it is.
  for (const std::string folder : {"/in/", "/out/", "/r/"}) {
    std::string shown = folder;
    for (char& c : shown)
      if (c == '/') c = kShownPathSeparator;
    // The search goes on behind the text just put in. Where the separator is '/', the replacement
    // equals the folder, and a search from the same place would find it forever.
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + shown.size()))
      text.replace(at, folder.size(), shown);
  }
  return text;
}

// Fields not set here keep their defaults; a test that needs ReferenceRefused sets it afterwards.
ConvertOutcome Outcome(ConvertResult r, const std::string& reason = {}) {
  ConvertOutcome o;
  o.Result = r;
  o.Reason = reason;
  return o;
}

TEST(ScaleValueText, OnlyNumbersInTheRangeAreTaken) {
  struct Case {
    const char* text;
    bool taken;
    double value;
  };
  // The whole text has to be a decimal number, so "12abc" and "0x10" are refused. The value must
  // lie above zero and may reach 999999 but not 999999.5; a tiny one such as 1E-7 is still taken.
  const Case cases[] = {
      {"100", true, 100}, {"2.5", true, 2.5},  {"999999", true, 999999}, {"1E-7", true, 1e-7},
      {"0", false, 0},    {"-5", false, 0},    {"abc", false, 0},        {"", false, 0},
      {"1e9", false, 0},  {"12abc", false, 0}, {"999999.5", false, 0},   {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(ScaleValueFromText(c.text, value), c.taken) << c.text;
    EXPECT_EQ(value, c.taken ? c.value : -1) << c.text;  // untouched when refused
  }
}

TEST(SettingsRanges, ReplacedValuesAreReported) {
  struct Case {
    int32_t mode;
    double value;
    bool modeReplaced, valueReplaced;
    int32_t modeAfter;
    double valueAfter;
  };
  // Mode and value are judged independently. A mode outside 0 to 2 becomes 1 and a value out of
  // range becomes 1.0, while the other one keeps what it had; the last case replaces both.
  const Case cases[] = {
      {0, 2.5, false, false, 0, 2.5},
      {3, 2.5, true, false, 1, 2.5},
      {2, 0, false, true, 2, 1.0},
      {-1, 1e9, true, true, 1, 1.0},
  };
  for (const Case& c : cases) {
    ConvertSettings s;
    s.ScaleMode = c.mode;
    s.ScaleValue = c.value;
    // The settings are corrected in place, and the returned flags are the only trace of what was
    // replaced, so both sides are checked.
    const ReplacedSettings r = ApplySettingsRanges(s);
    EXPECT_EQ(r.Mode, c.modeReplaced) << c.mode;
    EXPECT_EQ(r.Value, c.valueReplaced) << c.value;
    EXPECT_EQ(s.ScaleMode, c.modeAfter);
    EXPECT_EQ(s.ScaleValue, c.valueAfter);
  }
}

TEST(SettingsProblems, ReferenceFileStates) {
  ScratchDir dir;
  // TENZU_TEST_DATA is a string literal that the compiler joins with the path after it. The sample
  // is a real drawing, the one case here that must be readable.
  const std::string good = TENZU_TEST_DATA "/samples/jww/Test2.jww";
  const std::string foreign = dir.Write("foreign.jww", "not a drawing");
  EXPECT_EQ(ProbeReferenceFile(""), ReferenceState::None);
  EXPECT_EQ(ProbeReferenceFile(good), ReferenceState::Readable);
  EXPECT_EQ(ProbeReferenceFile(foreign), ReferenceState::Unreadable);
  EXPECT_EQ(ProbeReferenceFile(dir.File("gone.jww")), ReferenceState::Missing);
  EXPECT_EQ(ProbeReferenceFile(dir.Folder()), ReferenceState::Unreadable);  // a folder
}

// Each reason a reference file cannot be used is told in the question.
TEST(SettingsProblems, ReferenceFaultsAreToldWithTheirCause) {
  ScratchDir dir;
  const std::string good = TENZU_TEST_DATA "/samples/jww/Test2.jww";
  struct Case {
    const char* name;
    std::string path;
    ReferenceFault fault;
    std::string text;  // what follows the file's name in the question
  };
  // The last file holds just the eight bytes of the signature. It therefore counts as a JWW file,
  // and as a damaged one: the data ends at offset 8, which is the position the text must name.
  const Case cases[] = {
      {"missing", dir.File("gone.jww"), ReferenceFault::NotFound, "」が見つかりません。"},
      {"folder", dir.Folder(), ReferenceFault::Folder, "」はフォルダです。"},
      {"text", dir.Write("text.jww", "not a drawing"), ReferenceFault::NotJww, "」はJWW形式ファイルではありません。"},
      {"signature only", dir.Write("cut.jww", "JwwData."), ReferenceFault::Damaged,
       "」はJWW形式ファイルとして読み込めません。ファイルが壊れています（先頭から 8 バイトの位置）。"},
  };
  for (const Case& c : cases) {
    const ReferenceCheck check = CheckReferenceFile(c.path);
    EXPECT_EQ(check.Fault, c.fault) << c.name;
    ConvertSettings settings;
    settings.ReferenceFile = c.path;
    // The path now goes in through the settings, so the check covers the whole way from the file
    // on disk to the wording of the question, and not just the fault's code.
    const SettingsProblems p = FindSettingsProblems(settings, {});
    EXPECT_NE(SettingsProblemText(p).find(c.text), std::string::npos) << c.name << ": " << SettingsProblemText(p);
  }
  EXPECT_EQ(CheckReferenceFile(good).Fault, ReferenceFault::None);
  // A cause the system gives is told by its kind, in the window's words.
  SettingsProblems p;
  // From here the problem is filled in by hand and no file is opened; "/r/ref.jww" is only a name
  // to be shown.
  p.Reference = ReferenceState::Unreadable;
  p.Fault = ReferenceFault::CannotOpen;
  p.FaultReason = SystemErrorText(SystemErrorOf(SystemFailure::NoPermission));
  p.ReferenceFile = "/r/ref.jww";
  // Only the first line is compared, the one that tells the cause. The lines after it, on the
  // defaults used instead, are covered by the next test.
  EXPECT_EQ(
      SettingsProblemText(p).substr(0, SettingsProblemText(p).find('\n')),
      Shown("参照JWW形式ファイル「/r/ref.jww」を開けません。アクセスが拒否されました（読み取りの権限がありません）。"));
  // FaultReason still holds the permission text from above; the check looks only for the sentence
  // that belongs to the new fault.
  p.Fault = ReferenceFault::NotRegular;
  EXPECT_NE(SettingsProblemText(p).find("」は通常のファイルではありません（FIFO、デバイスなど）。"), std::string::npos);
}

TEST(SettingsProblems, QuestionAndTheSettingsUsed) {
  const std::string defaults = "参照JWWを使わず、JWW初期状態（用紙A0）で変換します。\n";
  const std::string goOn = "このまま変換を続けますか？";
  struct Case {
    const char* name;
    ReferenceState reference;
    int32_t mode;
    bool modeReplaced, valueReplaced;
    std::string text;
    bool referenceKept;
  };
  // An empty text means that there is nothing to ask. An unusable reference file adds the 1/1 line
  // only when the scales were to come from that file. A replaced fixed value is told only in the
  // fixed mode, because the last case, which takes the scales from the JWS file, does not use it.
  const Case cases[] = {
      {"nothing", ReferenceState::Readable, kScaleModeFixed, false, false, "", true},
      {"no reference", ReferenceState::None, kScaleModeReference, false, false, "", true},
      {"missing", ReferenceState::Missing, kScaleModeJws, false, false,
       "参照JWW形式ファイル「/r/ref.jww」が見つかりません。\n" + defaults + goOn, false},
      {"unreadable, reference scales", ReferenceState::Unreadable, kScaleModeReference, false, false,
       "参照JWW形式ファイル「/r/ref.jww」はJWW形式ファイルとして読み込めません。\n" + defaults +
           "縮尺は 1/1 になります。\n" + goOn,
       false},
      {"mode from the file", ReferenceState::None, kScaleModeJws, true, false,
       "設定ファイルの縮尺の指定「7」は正しい値ではないため、「JWS内の設定を利用」で変換します。\n" + goOn, true},
      {"value from the file, fixed", ReferenceState::None, kScaleModeFixed, false, true,
       "設定ファイルの縮尺の固定値「abc」は正しい値ではないため、1/1 で変換します。\n" + goOn, true},
      {"value from the file, not used", ReferenceState::None, kScaleModeJws, false, true, "", true},
  };
  for (const Case& c : cases) {
    SettingsProblems p;
    p.Reference = c.reference;
    p.ReferenceFile = "/r/ref.jww";
    p.ScaleMode = c.mode;
    p.ModeReplaced = c.modeReplaced;
    // The rejected texts "7" and "abc" are set in every case, so they may appear in the question
    // only when the matching flag is set.
    p.ModeText = "7";
    p.ValueReplaced = c.valueReplaced;
    p.ValueText = "abc";
    EXPECT_EQ(p.Any(), !c.text.empty()) << c.name;
    EXPECT_EQ(SettingsProblemText(p), Shown(c.text)) << c.name;
    ConvertSettings s;
    s.ReferenceFile = "/r/ref.jww";
    // The batch must run without a reference file that is missing or unreadable. For the states
    // Readable and None the path passes through unchanged.
    EXPECT_EQ(SettingsForBatch(s, p).ReferenceFile, c.referenceKept ? "/r/ref.jww" : "") << c.name;
  }
}

TEST(BatchConfirm, CountsFolderBackupsRefusedAndForeignFiles) {
  BatchPlan plan;
  plan.Items = {Item("a"), Item("b")};
  EXPECT_EQ(
      BatchConfirmText(plan, 0, "/out/"),
      Shown("2 件のファイルを変換して、保存先フォルダ「/out/」に保存します。\n変換を開始します。よろしいですか？"));
  // The count in the question is of source files and not of target names: two sources for c.jww
  // and three for d.jww make the 5 files refused.
  plan.Collisions = {{"/out/c.jww", {"/in/c.jws", "/in/C.JWS"}},
                     {"/out/d.jww", {"/in/d.jws", "/in/D.jws", "/in/d.JWS"}}};
  plan.NotJws = {"/in/x.jws"};
  // The folder name ends in a line break, which must show as \x0a and not split the sentence.
  EXPECT_EQ(BatchConfirmText(plan, 1, "/out/\n"),
            Shown("2 件のファイルを変換して、保存先フォルダ「/out/\\x0a」に保存します。\n"
                  "保存先にある同じ名前のファイル 1 件は、拡張子を「.BAK」に変えて残します。\n"
                  "保存先で同じ名前になるため、次の 5 件は変換しません。\n"
                  "　c.jws、C.JWS → c.jww\n"
                  "　d.jws、D.jws、d.JWS → d.jww\n"
                  "JWS形式ではないファイル 1 件は変換しません。\n"
                  "変換を開始します。よろしいですか？"));
  // Many refused groups: the first ones are named, the rest counted.
  BatchPlan many;
  // The expected texts rest on a limit of 10 listed groups. Twelve groups of two sources make 24
  // files; n0 to n9 are named, and the remaining two groups are the 4 files counted at the end.
  // Changing the constant means changing these numbers too.
  for (size_t i = 0; i < kConfirmCollisionsListed + 2; ++i) {
    const std::string n = "n" + std::to_string(i);
    many.Collisions.push_back({"/out/" + n + ".jww", {"/in/" + n + ".jws", "/in/" + n + ".JWS"}});
  }
  const std::string text = BatchConfirmText(many, 0, "/out/");
  EXPECT_NE(text.find("次の 24 件は変換しません。"), std::string::npos);
  EXPECT_NE(text.find("　n9.jws、n9.JWS → n9.jww\n　ほか 4 件\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("n10.jws"), std::string::npos);
}

// A selection without a JWS file is not a batch of none: nothing is asked,
// and what is said counts the ".jws" names that are no figures.
TEST(BatchConfirm, NothingToConvertIsSaidSo) {
  struct Case {
    const char* what;
    BatchPlan plan;
    bool nothing;
  };
  BatchPlan notJws;
  notJws.NotJws = {"/in/x.jws", "/in/y.jws"};
  BatchPlan one;
  one.Items = {Item("a")};
  BatchPlan collided;
  collided.Collisions = {{"/out/c.jww", {"/in/c.jws", "/in/C.JWS"}}};
  BatchPlan overwrite;
  overwrite.Overwrites = {{Item("c"), "/out/c.jww", false}};
  // A plan with refused files has no items either, yet it is not "nothing": the user still has to
  // be told of the refusals. Files that are merely not JWS do not have this effect.
  const Case cases[] = {{"empty", BatchPlan{}, true},
                        {"only foreign .jws", notJws, true},
                        {"one to convert", one, false},
                        {"all refused for one name", collided, false},
                        {"refused for a source", overwrite, false}};
  for (const Case& c : cases) EXPECT_EQ(NothingToConvert(c.plan), c.nothing) << c.what;
  EXPECT_EQ(NothingToConvertText(BatchPlan{}),
            "選択したファイルの中に、変換するJWS形式のファイルがありません。\n"
            "JWSファイルを選んでから「変換」を押してください。");
  EXPECT_NE(NothingToConvertText(notJws).find("JWS形式ではないファイルが 2 件あります。"), std::string::npos);
}

TEST(BatchEnd, TallyStatusAndReport) {
  BatchPlan plan;
  plan.Items = {Item("a"), Item("b"), Item("c"), Item("d"), Item("e")};
  plan.Collisions = {{"/out/f.jww", {"/in/f.jws", "/in/F.jws"}}};
  plan.NotJws = {"/in/x.jws"};
  BatchResult result;
  // Outcomes and Started run parallel to the plan's Items, so the five entries belong to a, b, c,
  // d and e in that order.
  result.Outcomes = {Outcome(ConvertResult::Converted),
                     Outcome(ConvertResult::WriteFailed, SystemErrorText(SystemErrorOf(SystemFailure::DiskFull))),
                     Outcome(ConvertResult::JwsUnreadable, "file ends inside a class tag at offset 120"),
                     Outcome(ConvertResult::NotJws, "does not start with \"JwsData\""),
                     Outcome(ConvertResult::Converted)};
  // File e counts as converted all the same; the refused reference only adds a note to the report.
  result.Outcomes[4].ReferenceRefused = true;
  result.Started.assign(5, true);

  const BatchTally t = TallyBatch(plan, result);
  EXPECT_EQ(t.Converted, 2u);
  EXPECT_EQ(t.Failed, 2u);
  EXPECT_EQ(t.Skipped, 4u);  // d, f, F, x
  EXPECT_EQ(t.NotStarted, 0u);
  EXPECT_EQ(BatchStatusText(t), "変換作業を完了しました。（変換 2 件、失敗 2 件、スキップ 4 件）");
  EXPECT_EQ(BatchReportSummary(t), BatchStatusText(t) + "\n変換できなかったファイルとその理由：");
  // The lines are grouped by kind and not by the order of the items: first the failures b and c,
  // then the files refused in the plan, then d, which proved foreign only during the batch, and
  // last the note on e. Each of two colliding sources names the other one. The reader's English
  // message for c comes out as a Japanese cause that keeps the offset 120.
  EXPECT_EQ(
      BatchReportDetails(plan, result),
      Shown("【失敗】/in/b.jws → /out/b.jww　理由：ディスクの空き容量が足りません\n"
            "【失敗】/in/c.jws → /out/c.jww　理由：ファイルが壊れています（先頭から 120 バイトの位置）\n"
            "【スキップ】/in/f.jws → /out/f.jww　理由：ほかの選択ファイルと保存先の名前が同じになります（/in/F.jws）\n"
            "【スキップ】/in/F.jws → /out/f.jww　理由：ほかの選択ファイルと保存先の名前が同じになります（/in/f.jws）\n"
            "【スキップ】/in/x.jws　理由：JWS形式のファイルではありません\n"
            "【スキップ】/in/d.jws　理由：JWS形式のファイルではありません\n"
            "【注意】/in/e.jws → /out/e.jww　参照JWW形式ファイルを読み込めなかったため、JWW初期状態で変換しました"));

  // Cancelled after two: the files not started are counted, not reported.
  result.Started = {true, true, false, false, false};
  const BatchTally c = TallyBatch(plan, result);
  EXPECT_EQ(c.NotStarted, 3u);
  EXPECT_EQ(BatchStatusText(c), "変換作業をキャンセルしました。（変換 1 件、失敗 1 件、スキップ 3 件、未処理 3 件）");
  EXPECT_EQ(BatchReportDetails(plan, result).find(Shown("/in/c.jws")), std::string::npos);
}

TEST(BatchEnd, PlainFinalTextOnlyWhenEveryFileConverted) {
  struct Case {
    BatchTally tally;
    const char* text;
  };
  // The four numbers are converted, failed, skipped and not started. The short text needs at least
  // one converted file and zeros elsewhere, so a batch of none still shows its counts. A file not
  // started turns "completed" into "cancelled".
  const Case cases[] = {
      {{3, 0, 0, 0}, "変換作業を完了しました。"},
      {{0, 0, 0, 0}, "変換作業を完了しました。（変換 0 件、失敗 0 件、スキップ 0 件）"},
      {{3, 1, 0, 0}, "変換作業を完了しました。（変換 3 件、失敗 1 件、スキップ 0 件）"},
      {{3, 0, 1, 0}, "変換作業を完了しました。（変換 3 件、失敗 0 件、スキップ 1 件）"},
      {{0, 0, 0, 2}, "変換作業をキャンセルしました。（変換 0 件、失敗 0 件、スキップ 0 件、未処理 2 件）"},
  };
  for (const Case& c : cases) EXPECT_EQ(BatchStatusText(c.tally), c.text);
  // Every file converted: nothing to report.
  BatchPlan plan;
  plan.Items = {Item("a")};
  BatchResult result;
  result.Outcomes = {Outcome(ConvertResult::Converted)};
  result.Started = {true};
  EXPECT_EQ(BatchReportDetails(plan, result), "");
}

// Files refused for being saved over a source and files that ran out of
// memory are failures, each told with its cause in the report, and the
// question before the batch names the refused ones.
TEST(BatchEnd, SourceOverwritesAndMemoryAreFailures) {
  BatchPlan plan;
  plan.Items = {Item("a"), Item("b")};
  // The path in each entry is the source that would be lost. With false the converted file itself
  // would land on it; with true it would be the old target renamed to ".BAK".
  plan.Overwrites = {{Item("c"), "/out/c.jww", false}, {Item("d"), "/in/e.jws", true}};
  BatchResult result;
  result.Outcomes = {Outcome(ConvertResult::OutOfMemory, kOutOfMemoryText), Outcome(ConvertResult::Converted)};
  result.Started = {true, true};
  const BatchTally t = TallyBatch(plan, result);
  EXPECT_EQ(t.Converted, 1u);
  // File a ran out of memory, and c and d were refused before the batch. They count as failures
  // although they are not among the Items and have no outcome.
  EXPECT_EQ(t.Failed, 3u);
  EXPECT_EQ(t.Skipped, 0u);
  EXPECT_EQ(BatchReportDetails(plan, result),
            Shown("【失敗】/in/a.jws → /out/a.jww　理由：メモリが足りません\n"
                  "【失敗】/in/c.jws → /out/c.jww　理由：保存先が変換元のファイル「/out/c.jww」と同じため、"
                  "変換元を上書きしないよう変換しません\n"
                  "【失敗】/in/d.jws → /out/d.jww　理由：保存先の同じ名前のファイルを「.BAK」として残す名前が"
                  "変換元のファイル「/in/e.jws」と同じため、変換元を上書きしないよう変換しません"));
  const std::string question = BatchConfirmText(plan, 0, "/out/");
  // These two have a paragraph and a count of their own, apart from the files refused for sharing
  // a target name.
  EXPECT_NE(question.find("変換元のファイルに上書きすることになるため、次の 2 件は変換しません。\n"
                          "　c.jws → c.jww\n　d.jws → d.jww\n"),
            std::string::npos)
      << question;
}

TEST(BatchEnd, ControlBytesInNamesStayOnTheirLine) {
  BatchPlan plan;
  plan.NotJws = {"/in/a\nb\x1b.jws"};
  // An empty result is enough here, because the lines for foreign files come from the plan alone.
  // In the expected text "\x0ab" is the escape \x0a followed by the name's own letter b.
  EXPECT_EQ(BatchReportDetails(plan, BatchResult{}),
            Shown("【スキップ】/in/a\\x0ab\\x1b.jws　理由：JWS形式のファイルではありません"));
}

// The window shows the report as UTF-8: a Shift-JIS name must read as its
// characters, not as replacement marks, and a name of neither keeps its bytes visible.
TEST(BatchEnd, NamesInAnyEncodingReadAsTheirCharacters) {
  BatchPlan plan;
  // The bytes 90 7D 96 CA are two double-byte characters; 7D alone would be '}', so the name reads
  // correctly only when taken in pairs. FF fits neither encoding and stays visible as \xff.
  plan.NotJws = {"/in/\x90\x7d\x96\xca.jws", "/in/\xff.jws"};
  EXPECT_EQ(BatchReportDetails(plan, BatchResult{}),
            Shown("【スキップ】/in/図面.jws　理由：JWS形式のファイルではありません\n"
                  "【スキップ】/in/\\xff.jws　理由：JWS形式のファイルではありません"));
  // The separator at the folder's end is added outside Shown, which rewrites only the folders it
  // lists and would leave this slash alone.
  EXPECT_NE(BatchConfirmText(plan, 0, "/out/\x90\x7d\x96\xca/")
                .find(Shown("保存先フォルダ「/out/図面") + kShownPathSeparator + "」"),
            std::string::npos);
}

}  // namespace
}  // namespace tenzu
