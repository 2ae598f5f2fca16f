/*
 * Checks the reference file and settings before a batch, words the questions put to the user, and
 * turns the results into a tally and a report. FindSettingsProblems gathers faults through
 * CheckReferenceFile; SettingsProblemText words them, and SettingsForBatch drops an unusable
 * reference file. Afterwards TallyBatch and BatchReportDetails walk the same plan and result,
 * matching plan.Items to result.Started and result.Outcomes by index, so the plan must be the one
 * the batch ran with, its items unchanged. The tally then feeds the status and summary texts.
 */
#include "convert/batch_report.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "convert/failure_text.h"
#include "formats/jww.h"
#include "io/file_read.h"
#include "io/native_file.h"
#include "io/path_info.h"
#include "io/system_error.h"
#include "model/jww_document.h"
#include "util/readable_name.h"

namespace tenzu {
namespace {

const char* const kAskStart = "変換を開始します。よろしいですか？";
const char* const kFinished = "変換作業を完了しました。";
const char* const kCancelled = "変換作業をキャンセルしました。";

// The path as shown in a message or a report line: readable whatever its
// bytes (code page 932 names as such), control bytes escaped so that a name
// cannot break a line.
std::string Shown(const std::string& path) { return ReadablePath(path); }

std::string NameOf(const std::string& path) { return Shown(FileNameOf(path)); }

std::string Count(size_t n) { return std::to_string(n); }

// What follows the reference file's name in the question: why it cannot be
// used, the reason's kind in the window's words.
std::string ReferenceFaultText(const SettingsProblems& p) {
  // The reason carries its own leading full stop because it follows a finished clause; when it is
  // empty, the sentence still ends with the single stop added below. The returned texts begin with
  // the closing bracket of the name that SettingsProblemText opens.
  const std::string reason = p.FaultReason.empty() ? std::string() : "。" + ReadFailureText(p.FaultReason);
  if (p.Reference == ReferenceState::Missing) return "」が見つかりません。";
  switch (p.Fault) {
    case ReferenceFault::Folder: return "」はフォルダです。";
    case ReferenceFault::NotRegular: return "」は通常のファイルではありません（FIFO、デバイスなど）。";
    case ReferenceFault::CannotOpen: return "」を開けません" + reason + "。";
    case ReferenceFault::NotJww: return "」はJWW形式ファイルではありません。";
    // These share the general text after the switch, that the file cannot be read as a JWW file.
    case ReferenceFault::None:
    case ReferenceFault::NotFound:
    case ReferenceFault::Damaged: break;
  }
  return "」はJWW形式ファイルとして読み込めません" + reason + "。";
}

}  // namespace

// ---- before the batch ----

ReferenceCheck CheckReferenceFile(const std::string& path) {
  // An empty path means that no reference file is set: the check goes back as constructed, and the
  // file system is not asked.
  ReferenceCheck check;
  if (path.empty()) return check;
  // NotFound alone gives the state Missing; the other faults give Unreadable, with the fault
  // telling them apart.
  const auto refuse = [&check](ReferenceFault fault, std::string reason) {
    check.State = fault == ReferenceFault::NotFound ? ReferenceState::Missing : ReferenceState::Unreadable;
    check.Fault = fault;
    check.Reason = std::move(reason);
    return check;
  };
  const PathInfo info = QueryPath(path);
  switch (info.Kind) {
    case PathKind::Missing:
      // The kind Missing also covers a path that could not be examined, so the error code decides:
      // a not-found error is reported as such, another one as a file that cannot be opened.
      return refuse(IsNotFoundError(info.Error) ? ReferenceFault::NotFound : ReferenceFault::CannotOpen,
                    SystemErrorText(info.Error));
    case PathKind::Folder:
      return refuse(ReferenceFault::Folder, SystemErrorText(SystemErrorOf(SystemFailure::IsAFolder)));
    case PathKind::File: break;
    case PathKind::Link:
    case PathKind::Other:
      return refuse(ReferenceFault::NotRegular, kNotARegularFile + std::string(" (a FIFO, a device or a socket)"));
  }
  std::vector<uint8_t> head;
  std::string why;
  // The signature is tested on the first 8 bytes before the header is parsed, so that a file of
  // another format is reported as not JWW and a JWW file with a broken header as damaged.
  if (!ReadFilePrefix(path, 8, head, &why)) return refuse(ReferenceFault::CannotOpen, why);
  if (!IsJwwSignature(head)) return refuse(ReferenceFault::NotJww, "it does not start with \"JwwData.\"");
  JwwDocument jww;
  if (!ReadJwwHeaderFile(path, jww, &why)) return refuse(ReferenceFault::Damaged, why);
  check.State = ReferenceState::Readable;
  return check;
}

ReferenceState ProbeReferenceFile(const std::string& path) { return CheckReferenceFile(path).State; }

bool SettingsProblems::Any() const {
  // A replaced fixed scale value matters only while the fixed mode is in use; in another mode it
  // raises no question. SettingsProblemText repeats this condition, and the two must agree, or the
  // question would come without its cause.
  return Reference == ReferenceState::Missing || Reference == ReferenceState::Unreadable || ModeReplaced ||
         (ValueReplaced && ScaleMode == kScaleModeFixed);
}

SettingsProblems FindSettingsProblems(const ConvertSettings& settings, const ReplacedSettings& fromFile) {
  SettingsProblems p;
  // The reference file is examined anew at each call, so the result describes the file as it is at
  // this moment.
  const ReferenceCheck reference = CheckReferenceFile(settings.ReferenceFile);
  p.Reference = reference.State;
  p.Fault = reference.Fault;
  p.FaultReason = reference.Reason;
  p.ReferenceFile = settings.ReferenceFile;
  p.ScaleMode = settings.ScaleMode;
  p.ModeReplaced = fromFile.Mode;
  p.ModeText = fromFile.ModeText;
  p.ValueReplaced = fromFile.Value;
  p.ValueText = fromFile.ValueText;
  return p;
}

std::string SettingsProblemText(const SettingsProblems& p) {
  // An empty text means that there is nothing to ask.
  if (!p.Any()) return {};
  std::string text;
  if (p.Reference == ReferenceState::Missing || p.Reference == ReferenceState::Unreadable) {
    text += "参照JWW形式ファイル「" + Shown(p.ReferenceFile) + ReferenceFaultText(p) + "\n";
    text += "参照JWWを使わず、JWW初期状態（用紙A0）で変換します。\n";
    // This mode takes the scale from the reference file, so without one the user is also told the
    // scale that will be used.
    if (p.ScaleMode == kScaleModeReference) text += "縮尺は 1/1 になります。\n";
  }
  if (p.ModeReplaced)
    text += "設定ファイルの縮尺の指定「" + Shown(p.ModeText) +
            "」は正しい値ではないため、「JWS内の設定を利用」で変換します。\n";
  if (p.ValueReplaced && p.ScaleMode == kScaleModeFixed)
    text += "設定ファイルの縮尺の固定値「" + Shown(p.ValueText) + "」は正しい値ではないため、1/1 で変換します。\n";
  return text + "このまま変換を続けますか？";
}

ConvertSettings SettingsForBatch(const ConvertSettings& settings, const SettingsProblems& problems) {
  // Works on a copy: the caller's settings keep the reference file's path, and the batch runs
  // without it, as SettingsProblemText announces.
  ConvertSettings used = settings;
  if (problems.Reference == ReferenceState::Missing || problems.Reference == ReferenceState::Unreadable)
    used.ReferenceFile.clear();
  return used;
}

bool NothingToConvert(const BatchPlan& plan) {
  // Refused items count as something to report, so a plan holding nothing else still goes on to
  // the question. Repeated and NotJws do not count.
  return plan.Items.empty() && plan.Collisions.empty() && plan.Overwrites.empty();
}

std::string NothingToConvertText(const BatchPlan& plan) {
  std::string text = "選択したファイルの中に、変換するJWS形式のファイルがありません。\n";
  if (!plan.NotJws.empty())
    text += "拡張子が .jws でもJWS形式ではないファイルが " + Count(plan.NotJws.size()) + " 件あります。\n";
  return text + "JWSファイルを選んでから「変換」を押してください。";
}

std::string BatchConfirmText(const BatchPlan& plan, size_t existingTargets, const std::string& saveFolder) {
  std::string text =
      Count(plan.Items.size()) + " 件のファイルを変換して、保存先フォルダ「" + Shown(saveFolder) + "」に保存します。\n";
  if (existingTargets > 0)
    text += "保存先にある同じ名前のファイル " + Count(existingTargets) + " 件は、拡張子を「.BAK」に変えて残します。\n";
  if (!plan.Collisions.empty()) {
    size_t refused = 0;
    for (const TargetCollision& c : plan.Collisions) refused += c.Sources.size();
    text += "保存先で同じ名前になるため、次の " + Count(refused) + " 件は変換しません。\n";
    size_t listed = 0;
    // The limit counts targets, while the closing line counts source files. With a limit of 1 and
    // two collisions of 2 and 3 files, 5 are refused, 2 are listed and the line tells of 3 more.
    for (size_t i = 0; i < plan.Collisions.size() && i < kConfirmCollisionsListed; ++i) {
      const TargetCollision& c = plan.Collisions[i];
      text += "　";
      for (size_t s = 0; s < c.Sources.size(); ++s) text += (s ? "、" : "") + NameOf(c.Sources[s]);
      text += " → " + NameOf(c.Target) + "\n";
      listed += c.Sources.size();
    }
    if (listed < refused) text += "　ほか " + Count(refused - listed) + " 件\n";
  }
  if (!plan.Overwrites.empty()) {
    text +=
        "変換元のファイルに上書きすることになるため、次の " + Count(plan.Overwrites.size()) + " 件は変換しません。\n";
    // An overwrite has one source, so here the limit and the remainder count the same thing.
    for (size_t i = 0; i < plan.Overwrites.size() && i < kConfirmCollisionsListed; ++i)
      text += "　" + NameOf(plan.Overwrites[i].Item.Source) + " → " + NameOf(plan.Overwrites[i].Item.Target) + "\n";
    if (plan.Overwrites.size() > kConfirmCollisionsListed)
      text += "　ほか " + Count(plan.Overwrites.size() - kConfirmCollisionsListed) + " 件\n";
  }
  if (!plan.NotJws.empty()) text += "JWS形式ではないファイル " + Count(plan.NotJws.size()) + " 件は変換しません。\n";
  return text + kAskStart;
}

// ---- after the batch ----

BatchTally TallyBatch(const BatchPlan& plan, const BatchResult& result) {
  BatchTally t;
  for (size_t i = 0; i < plan.Items.size(); ++i) {
    // An item without a started mark or an outcome counts as not started. The length tests come
    // before the indexing, so a result shorter than the plan is accepted.
    if (i >= result.Started.size() || !result.Started[i] || i >= result.Outcomes.size()) {
      ++t.NotStarted;
      continue;
    }
    switch (result.Outcomes[i].Result) {
      case ConvertResult::Converted: ++t.Converted; break;
      case ConvertResult::NotJws: ++t.Skipped; break;
      case ConvertResult::JwsUnreadable:
      case ConvertResult::WriteFailed:
      case ConvertResult::OutOfMemory: ++t.Failed; break;
    }
  }
  // What the plan refused is added to what the batch did: overwrites as failures, non-JWS files
  // and each source of a collision as skipped. One overwrite, one collision of 2 files and one
  // non-JWS file add 1 failed and 3 skipped. Repeated sources are not counted.
  t.Failed += plan.Overwrites.size();
  t.Skipped += plan.NotJws.size();
  for (const TargetCollision& c : plan.Collisions) t.Skipped += c.Sources.size();
  return t;
}

std::string BatchStatusText(const BatchTally& t) {
  // The bracket opened here is closed by whichever return uses the counts.
  const std::string counts =
      "（変換 " + Count(t.Converted) + " 件、失敗 " + Count(t.Failed) + " 件、スキップ " + Count(t.Skipped) + " 件";
  // Items left unstarted are what marks the batch as cancelled; a cancellation that left none
  // reads as finished.
  if (t.NotStarted > 0) return kCancelled + counts + "、未処理 " + Count(t.NotStarted) + " 件）";
  // The counts are left out only when something was converted and nothing failed or was skipped,
  // so a batch that converted nothing still shows its zeros.
  if (t.Converted > 0 && t.Failed == 0 && t.Skipped == 0) return kFinished;
  return kFinished + counts + "）";
}

std::string BatchReportDetails(const BatchPlan& plan, const BatchResult& result) {
  // Lines are collected by kind and joined at the end, so failures come first and notes last,
  // whatever the order of the items.
  std::string failed, skipped, notes;
  const auto line = [](std::string& to, const char* label, const std::string& source, const std::string* target,
                       const std::string& why) {
    to += std::string(label) + Shown(source) + (target ? " → " + Shown(*target) : std::string()) + "　" + why + "\n";
  };
  std::string notJws;
  for (size_t i = 0; i < plan.Items.size(); ++i) {
    // The same test as in TallyBatch: unstarted items appear in the count, not in the details.
    if (i >= result.Started.size() || !result.Started[i] || i >= result.Outcomes.size()) continue;
    const BatchItem& item = plan.Items[i];
    const ConvertOutcome& o = result.Outcomes[i];
    switch (o.Result) {
      case ConvertResult::Converted:
        // A converted file gets a line only when its reference file was refused during the
        // conversion.
        if (o.ReferenceRefused)
          line(notes, "【注意】", item.Source, &item.Target,
               "参照JWW形式ファイルを読み込めなかったため、JWW初期状態で変換しました");
        break;
      case ConvertResult::NotJws:
        // Kept apart from the other skipped files, so that these come after those the plan had
        // already set aside.
        line(notJws, "【スキップ】", item.Source, nullptr, "理由：JWS形式のファイルではありません");
        break;
      case ConvertResult::JwsUnreadable:
        line(failed, "【失敗】", item.Source, &item.Target, "理由：" + ReadFailureText(o.Reason));
        break;
      case ConvertResult::WriteFailed:
        line(failed, "【失敗】", item.Source, &item.Target, "理由：" + SaveFailureText(o.Reason));
        break;
      case ConvertResult::OutOfMemory:
        line(failed, "【失敗】", item.Source, &item.Target, "理由：" + ReadFailureText(kOutOfMemoryText));
        break;
    }
  }
  for (const SourceOverwrite& o : plan.Overwrites)
    line(failed, "【失敗】", o.Item.Source, &o.Item.Target,
         std::string("理由：") + (o.Backup ? "保存先の同じ名前のファイルを「.BAK」として残す名前" : "保存先") +
             "が変換元のファイル「" + Shown(o.Source) + "」と同じため、変換元を上書きしないよう変換しません");
  for (const TargetCollision& c : plan.Collisions) {
    // Each source gets its own line naming its rivals: of A, B and C, the line for B lists A and
    // C.
    for (size_t s = 0; s < c.Sources.size(); ++s) {
      std::string others;
      for (size_t k = 0; k < c.Sources.size(); ++k)
        if (k != s) others += (others.empty() ? "" : "、") + Shown(c.Sources[k]);
      line(skipped, "【スキップ】", c.Sources[s], &c.Target,
           "理由：ほかの選択ファイルと保存先の名前が同じになります（" + others + "）");
    }
  }
  for (const std::string& source : plan.NotJws)
    line(skipped, "【スキップ】", source, nullptr, "理由：JWS形式のファイルではありません");
  std::string all = failed + skipped + notJws + notes;
  // Each line ends with a one-byte line break, so removing the last byte cannot cut a multi-byte
  // character.
  if (!all.empty()) all.pop_back();  // no line break after the last line
  return all;
}

std::string BatchReportSummary(const BatchTally& t) {
  // With nothing failed or skipped, the details can hold only notes on converted files, which the
  // second heading introduces.
  return BatchStatusText(t) + (t.Failed + t.Skipped > 0 ? "\n変換できなかったファイルとその理由："
                                                        : "\n参照JWW形式ファイルを読み込めずに変換したファイル：");
}

}  // namespace tenzu
