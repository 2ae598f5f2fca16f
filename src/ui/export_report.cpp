/*
 * Plans an export and turns its outcome into Japanese texts. PlanExport splits the chosen files
 * into outputs, refused ones and files that are no drawings. The plan and the batch result are
 * then read side by side by index, so the plan's items must keep their order from the start of the
 * batch to its report. TallyExport makes the counts for the status and summary, while
 * ExportReportDetails walks the same lists for the lines about the files. Nothing is kept between
 * calls.
 */
#include "ui/export_report.h"

#include <algorithm>
#include <cstdlib>

#include "convert/failure_text.h"
#include "util/path_text.h"
#include "util/readable_name.h"

namespace tenzu {
namespace {

// The DXF writer's words for what it leaves out (see jw_to_dxf.cpp): a
// block insertion, those it only counted, a block that inserts itself, and
// entities that cannot be written.
constexpr std::string_view kLeftOutInsertion = "insertion of block ";
constexpr std::string_view kMoreLeftOut = "and ";
constexpr std::string_view kMoreLeftOutEnd = " more block insertions left out";
constexpr std::string_view kCyclicBlock = "block definition ";
constexpr std::string_view kCyclicBlockWords = " inserts itself";
constexpr std::string_view kLeftOutEntities = " entities with coordinates that are not numbers";
// The English words of the first warnings shown after the Japanese text.
constexpr size_t kWarningsQuoted = 3;

std::string Shown(const std::string& path) { return ReadablePath(path); }

std::string Count(size_t n) { return std::to_string(n); }

std::string Name(const ExportFormat& format) { return format.DisplayName; }

// The bounds are tested before each access, so a result shorter than the plan, even an empty one,
// reads as not started rather than out of range.
bool Finished(const ExportBatchResult& result, size_t i) {
  return i < result.Started.size() && result.Started[i] && i < result.Results.size();
}

// The view need not end in a null character, so it is copied for strtoull, which stops at the
// first character that is no digit. "12 more" gives 12; a text without a leading number gives 0.
size_t NumberAt(std::string_view text) {
  return static_cast<size_t>(std::strtoull(std::string(text).c_str(), nullptr, 10));
}

// What the writer left out, counted by kind.
struct LeftOut {
  size_t Insertions = 0;  // insertions of blocks not defined or inserting themselves
  size_t Blocks = 0;      // block definitions that insert themselves
  size_t Entities = 0;    // entities without numbers or size
  bool Other = false;     // a warning of no known kind
  // The first match wins. One named insertion counts 1, "and 12 more block insertions left out"
  // adds 12, and "3 entities with coordinates that are not numbers" adds 3. The constants must
  // match the writer's wording: a warning they miss sets Other and gets the general sentence.
  void Add(std::string_view w) {
    if (w.starts_with(kLeftOutInsertion))
      ++Insertions;
    else if (w.starts_with(kMoreLeftOut) && w.ends_with(kMoreLeftOutEnd))
      Insertions += NumberAt(w.substr(kMoreLeftOut.size()));
    else if (w.starts_with(kCyclicBlock) && w.find(kCyclicBlockWords) != std::string_view::npos)
      ++Blocks;
    else if (w.find(kLeftOutEntities) != std::string_view::npos)
      Entities += NumberAt(w);
    else
      Other = true;
  }
};

// Picks the wording by the step that failed. Running out of memory while drawing says nothing
// about the drawing itself, so it gets the same words as a failed read; other drawing failures
// quote their reason. Write leaves the switch for the save wording below.
std::string FailureText(const ExportResult& r, const ExportFormat& format) {
  switch (r.FailedAt) {
    case ExportStep::Read: return ReadFailureText(r.Reason);
    case ExportStep::Draw:
      if (ClassifyFailure(r.Reason).Kind == FailureKind::OutOfMemory) return ReadFailureText(r.Reason);
      return "図面を " + Name(format) + " にできません（" + ReadableName(r.Reason) + "）";
    case ExportStep::Write: break;
  }
  return SaveFailureText(r.Reason);
}

}  // namespace

bool IsDrawingName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  // Lowers ASCII letters by hand, so the result does not depend on the locale and other bytes stay
  // as they are.
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension == ".jww" || extension == ".jws";
}

ExportPlan PlanExport(const std::vector<std::string>& sources, const std::string& folder, const ExportFormat& format) {
  ExportPlan plan;
  // The file name is appended directly below, so the folder must end with its separator.
  plan.Folder = WithTrailingSeparator(folder);
  std::vector<BatchItem> candidates;
  for (const std::string& source : sources) {
    if (!IsDrawingName(FileNameOf(source))) {
      plan.NotDrawings.push_back(source);
      continue;
    }
    candidates.push_back({source, plan.Folder + ReplaceExtension(FileNameOf(source), format.Extension), false});
  }
  // Done once all candidates are known, because a clash shows only between them: a.jww and a.jws,
  // or two files a.jww from different folders, lead to the same output name.
  plan.Targets = ResolveTargets(std::move(candidates), BackupNames::None);
  return plan;
}

// Refused drawings count as something to export: a plan with only collisions or overwrites still
// goes on to a report that gives the reasons.
bool NothingToExport(const ExportPlan& plan) {
  return plan.Targets.Items.empty() && plan.Targets.Collisions.empty() && plan.Targets.Overwrites.empty();
}

std::string NothingToExportText(const ExportPlan& plan) {
  std::string text = "選択したファイルの中に、書き出すJWW・JWS形式の図面がありません。\n";
  if (!plan.NotDrawings.empty())
    text += "拡張子が .jww、.jws ではないファイル " + Count(plan.NotDrawings.size()) + " 件は書き出せません。\n";
  return text + "図面を選んでから書き出してください。";
}

// The first count is of the planned outputs, the second of those already present, which the caller
// must have counted.
std::string ReplaceOutputsText(const ExportPlan& plan, size_t existing, const ExportFormat& format) {
  return Count(plan.Targets.Items.size()) + " 件の図面を " + Name(format) + " にして、フォルダ「" + Shown(plan.Folder) +
         "」に書き出します。\n" + "このフォルダにある同じ名前のファイル " + Count(existing) +
         " 件は、書き出すファイルで置き換えます。\n書き出しを開始します。よろしいですか？";
}

// Items are counted from the batch result, the refused and left-out files from the plan, since the
// batch does not get to see them.
ExportTally TallyExport(const ExportPlan& plan, const ExportBatchResult& result) {
  ExportTally t;
  for (size_t i = 0; i < plan.Targets.Items.size(); ++i) {
    if (!Finished(result, i))
      ++t.NotStarted;
    else if (result.Results[i].Written)
      ++t.Written;
    else
      ++t.Failed;
  }
  t.Failed += plan.Targets.Overwrites.size();
  // Each source of a collision is counted, not the collision: three drawings sharing one name add
  // 3.
  for (const TargetCollision& c : plan.Targets.Collisions) t.Skipped += c.Sources.size();
  t.Skipped += plan.NotDrawings.size();
  return t;
}

std::string ExportingText(const std::string& shownSource, const std::string& shownTarget, const ExportFormat& format) {
  return "ファイル「" + shownSource + "」→「" + shownTarget + "」を " + Name(format) + " に書き出し中です。";
}

std::string ExportStatusText(const ExportTally& t, const ExportFormat& format) {
  // The bracket stays open here because the cancelled text still adds the drawings not started;
  // both returns that use the counts close it.
  const std::string counts =
      "（書き出し " + Count(t.Written) + " 件、失敗 " + Count(t.Failed) + " 件、スキップ " + Count(t.Skipped) + " 件";
  // A cancel is recognised by the drawings it left. One that comes during the last file leaves
  // none, so the export reads as completed.
  if (t.NotStarted > 0)
    return Name(format) + " への書き出しをキャンセルしました。" + counts + "、未処理 " + Count(t.NotStarted) + " 件）";
  std::string done = Name(format) + " への書き出しを完了しました。";
  // Written must be above 0 too, or a tally of zeros would claim a plain success instead of
  // showing its counts.
  if (t.Written > 0 && t.Failed == 0 && t.Skipped == 0) return done;
  return done + counts + "）";
}

std::string ExportReportSummary(const ExportPlan& plan, const ExportTally& tally, const ExportFormat& format) {
  std::string text = ExportStatusText(tally, format) + "\n書き出し先フォルダ：" + Shown(plan.Folder);
  if (tally.Failed + tally.Skipped > 0) text += "\nファイルごとの結果（書き出せなかったものは理由とともに）：";
  return text;
}

// Puts the totals by kind first, then the writer's own words in brackets. The totals cover all the
// warnings, the quotation only the first few: with 5 warnings, three are quoted and "; ..."
// follows.
std::string ExportWarningText(const ExportResult& result) {
  if (result.Warnings.empty()) return {};
  LeftOut left;
  for (const std::string& w : result.Warnings) left.Add(w);
  std::string text;
  // Sets the full stop between sentences, not after the last, which the bracket follows directly.
  const auto say = [&text](const std::string& sentence) { text += (text.empty() ? "" : "。") + sentence; };
  if (left.Blocks > 0) say("自分自身を挿入するブロックを " + Count(left.Blocks) + " 件省きました");
  if (left.Insertions > 0) say("壊れたブロックの挿入を " + Count(left.Insertions) + " 件省きました");
  if (left.Entities > 0) say("座標が数値でないか大きさのない図形を " + Count(left.Entities) + " 件省きました");
  if (left.Other) say("書き出せなかった部分があります");
  std::string words;
  for (size_t i = 0; i < result.Warnings.size() && i < kWarningsQuoted; ++i)
    words += (i ? "; " : "") + ReadableName(result.Warnings[i]);
  if (result.Warnings.size() > kWarningsQuoted) words += "; ...";
  return text + "（" + words + "）";
}

// Collects the lines in five texts and joins them at the end, because the loops meet the outcomes
// in another order than the report shows them. Within each text the plan's order is kept.
std::string ExportReportDetails(const ExportPlan& plan, const ExportBatchResult& result, const ExportFormat& format) {
  std::string failed, skipped, notes, notStarted, written;
  // A null target leaves out the arrow and the output path, for files that were given no output
  // name. An empty reason adds nothing.
  const auto line = [](std::string& to, const char* label, const std::string& source, const std::string* target,
                       const std::string& why) {
    to += std::string(label) + Shown(source) + (target ? " → " + Shown(*target) : std::string()) +
          (why.empty() ? std::string() : "　" + why) + "\n";
  };
  const std::vector<BatchItem>& items = plan.Targets.Items;
  for (size_t i = 0; i < items.size(); ++i) {
    const BatchItem& item = items[i];
    if (!Finished(result, i)) {
      line(notStarted, "【未処理】", item.Source, &item.Target, "");
      continue;
    }
    const ExportResult& r = result.Results[i];
    if (!r.Written) {
      line(failed, "【失敗】", item.Source, &item.Target, "理由：" + FailureText(r, format));
      continue;
    }
    const std::string left = ExportWarningText(r);
    if (!left.empty()) line(notes, "【注意】", item.Source, &item.Target, left);
    // Separate from the warnings, so a drawing with both gets two lines. The completed line below
    // is for drawings with neither, so no file appears as both complete and incomplete.
    if (r.DrawnInPart)
      line(notes, "【注意】", item.Source, &item.Target, "図面が大きすぎるため、描ける部分だけを書き出しました");
    if (left.empty() && !r.DrawnInPart) line(written, "【完了】", item.Source, &item.Target, "");
  }
  for (const SourceOverwrite& o : plan.Targets.Overwrites)
    line(failed, "【失敗】", o.Item.Source, &o.Item.Target,
         "理由：書き出し先が図面「" + Shown(o.Source) + "」と同じため、図面を上書きしないよう書き出しません");
  for (const TargetCollision& c : plan.Targets.Collisions) {
    // Each source gets its own line naming the others: for A, B and C the line of A lists B and C.
    for (size_t s = 0; s < c.Sources.size(); ++s) {
      std::string others;
      for (size_t k = 0; k < c.Sources.size(); ++k)
        if (k != s) others += (others.empty() ? "" : "、") + Shown(c.Sources[k]);
      line(skipped, "【スキップ】", c.Sources[s], &c.Target,
           "理由：ほかの選択ファイルと書き出し先の名前が同じになります（" + others + "）");
    }
  }
  for (const std::string& source : plan.NotDrawings)
    line(skipped, "【スキップ】", source, nullptr, "理由：JWW・JWS形式の図面ではありません");
  std::string all = failed + skipped + notes + notStarted + written;
  if (!all.empty()) all.pop_back();  // no line break after the last line
  return all;
}

}  // namespace tenzu
