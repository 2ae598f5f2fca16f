// What the user is told around a batch, decided apart from the window: the
// settings that cannot be used as they are, the question before the batch
// with its counts, the final status text and the report of every file that
// was not converted, with its reason. Texts are UTF-8; paths are shown as
// their bytes, control bytes written as "\xNN" so that a name cannot break
// a line of the report.
#pragma once

#include <cstddef>
#include <string>

#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/convert_settings.h"

namespace tenzu {

// ---- before the batch ----

enum class ReferenceState {
  None,        // no reference file is set
  Readable,    // ReadJwwHeaderFile reads it
  Missing,     // nothing is found under its path
  Unreadable,  // something is there, but ReadJwwHeaderFile refuses it
};

// Why a reference file cannot be used.
enum class ReferenceFault {
  None,
  NotFound,    // nothing under its path (Missing)
  Folder,      // a folder
  NotRegular,  // a FIFO, a device or a socket: never opened
  CannotOpen,  // the system refuses to open or read it (no permission, ...)
  NotJww,      // it does not start with the JWW signature
  Damaged,     // a JWW header that cannot be read to its end
};

struct ReferenceCheck {
  ReferenceState State = ReferenceState::None;
  ReferenceFault Fault = ReferenceFault::None;
  // The system's words, or the reader's row and field where the header
  // ends; "" where the fault says it all.
  std::string Reason;
};

// Looks at the reference file as the conversion would read it: its kind
// first (a FIFO is never opened), then its header.
ReferenceCheck CheckReferenceFile(const std::string& path);
ReferenceState ProbeReferenceFile(const std::string& path);

// Settings a batch could not use as they are: the conversion would go on
// with the defaults without a word.
struct SettingsProblems {
  ReferenceState Reference = ReferenceState::None;
  ReferenceFault Fault = ReferenceFault::None;  // why, with its reason
  std::string FaultReason;
  std::string ReferenceFile;
  int32_t ScaleMode = kScaleModeJws;
  bool ModeReplaced = false;   // the settings file's mode was out of range
  std::string ModeText;        // as the file held it
  bool ValueReplaced = false;  // the settings file's fixed value was out of range;
                               // told only when the fixed value is used
  std::string ValueText;       // as the file held it

  bool Any() const;
};

// Probes the reference file and takes over what the settings file gave out
// of range (`fromFile`, not yet told).
SettingsProblems FindSettingsProblems(const ConvertSettings& settings, const ReplacedSettings& fromFile);

// The Yes/No question for the problems, "" when there are none.
std::string SettingsProblemText(const SettingsProblems& problems);

// The settings the batch runs with once the user goes on: a reference file
// that cannot be read is left out, so that every drawing of the batch gets
// the defaults of a new drawing even if the file appears meanwhile.
ConvertSettings SettingsForBatch(const ConvertSettings& settings, const SettingsProblems& problems);

// The question before the batch: how many files go into which folder, how
// many earlier targets are kept as ".BAK", which selected files are refused
// because they would be saved under one name or over a source, how many are
// no JWS files.
// The last line is "変換を開始します。よろしいですか？".
std::string BatchConfirmText(const BatchPlan& plan, size_t existingTargets, const std::string& saveFolder);

// True when the plan has no file to convert and none refused: nothing
// selected is a JWS file. The batch is then not started, nor asked about.
bool NothingToConvert(const BatchPlan& plan);
// What the window says then; it counts the ".JWS" names that are no JWS
// figure files.
std::string NothingToConvertText(const BatchPlan& plan);

// The refused names listed in the question at most; the rest are counted.
constexpr size_t kConfirmCollisionsListed = 10;

// ---- after the batch ----

struct BatchTally {
  size_t Converted = 0;
  size_t Failed = 0;      // could not be read, the drawing could not be saved, or
                          // refused because it would be saved over a source
  size_t Skipped = 0;     // no JWS file, or refused for a target shared with another file
  size_t NotStarted = 0;  // left by a cancel
};

BatchTally TallyBatch(const BatchPlan& plan, const BatchResult& result);

// "変換作業を完了しました。" alone only when every file of the batch was
// converted; otherwise followed by the counts. After a cancel
// "変換作業をキャンセルしました。" with the counts and the files not started.
std::string BatchStatusText(const BatchTally& tally);

// One line per file the user has to know about, failures first, then the
// refused and skipped files, then files converted without the reference
// file that could not be read meanwhile; "" when there is none. A line
// names the source, the target where there is one, and the reason.
std::string BatchReportDetails(const BatchPlan& plan, const BatchResult& result);

// The lines above the report's details: the status text and what follows.
std::string BatchReportSummary(const BatchTally& tally);

inline constexpr const char* kBatchReportTitle = "変換結果";

}  // namespace tenzu
