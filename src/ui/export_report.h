// What the window's export batch decides apart from the widgets: which of
// the chosen files are drawings to export and under which names, the
// question about earlier files of those names, the status texts and the
// report at the end, each failure with its cause in Japanese. Texts are
// UTF-8; paths are shown as the conversion's report shows them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "convert/batch_plan.h"
#include "export/drawing_export.h"

namespace tenzu {

// True for a name ending in ".jww" or ".jws", in any letter case.
bool IsDrawingName(const std::string& name);

struct ExportPlan {
  std::string Folder;  // the output folder, ending with "/"
  // The drawings to export and those refused: two drawings that would be
  // written under one name (Collisions), an output that would replace a
  // source (Overwrites).
  BatchPlan Targets;
  std::vector<std::string> NotDrawings;  // chosen files that are no JW drawings: left out
};

// The plan for `sources` (full paths, in list order) written as `format`
// into `folder`: each drawing under its own name with the format's
// extension, an earlier file of that name replaced (no ".BAK" is kept).
ExportPlan PlanExport(const std::vector<std::string>& sources, const std::string& folder, const ExportFormat& format);

// True when nothing chosen is a drawing: the export is not started.
bool NothingToExport(const ExportPlan& plan);
std::string NothingToExportText(const ExportPlan& plan);

// The question when `existing` of the outputs are there already and would
// be replaced; its last line asks whether to go on.
std::string ReplaceOutputsText(const ExportPlan& plan, size_t existing, const ExportFormat& format);

// What an export batch did: per item of the plan's Targets.Items, whether
// it was started and, when it was, its result.
struct ExportBatchResult {
  std::vector<bool> Started;
  std::vector<ExportResult> Results;
  bool Cancelled = false;
};

struct ExportTally {
  size_t Written = 0;
  size_t Failed = 0;      // not read, drawn or written, or refused to keep a source
  size_t Skipped = 0;     // no JW drawing, or an output name shared with another drawing
  size_t NotStarted = 0;  // left by a cancel
};

ExportTally TallyExport(const ExportPlan& plan, const ExportBatchResult& result);

// The status text while one file is written: 「ファイル「a.jww」→「a.dxf」を DXF に書き出し中です。」
// with the paths as given (the window passes them in its readable form).
std::string ExportingText(const std::string& shownSource, const std::string& shownTarget, const ExportFormat& format);

// 「DXF への書き出しを完了しました。」 alone when every drawing was written;
// otherwise with the counts. After a cancel 「…をキャンセルしました。」 with
// the counts and the drawings not started.
std::string ExportStatusText(const ExportTally& tally, const ExportFormat& format);

// The status text, the output folder and, when some were not written, the
// heading of the lines that say why.
std::string ExportReportSummary(const ExportPlan& plan, const ExportTally& tally, const ExportFormat& format);

// One line per drawing: failures with their cause first, then refused and
// skipped files, then what a written output leaves out, then those not
// started, then those written.
std::string ExportReportDetails(const ExportPlan& plan, const ExportBatchResult& result, const ExportFormat& format);

// What a written output leaves out, in Japanese, its English words after
// it; "" for none.
std::string ExportWarningText(const ExportResult& result);

inline constexpr const char* kExportReportTitle = "書き出し結果";

}  // namespace tenzu
