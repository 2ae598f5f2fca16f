// `tenzu-cli convert`: the batch conversion from scripts.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/folder_walk.h"
#include "convert/batch_plan.h"
#include "convert/batch_report.h"
#include "convert/batch_run.h"
#include "convert/convert.h"
#include "convert/convert_settings.h"
#include "io/path_info.h"
#include "io/system_error.h"
#include "util/display_text.h"

namespace fs = std::filesystem;

namespace tenzu::cli {
namespace {

struct ConvertOptions {
  std::string SaveFolder;
  std::string Reference;
  std::string ScaleMode = "jws";
  double ScaleValue = 1.0;
  unsigned Jobs = 0;
  bool Quiet = false;
  bool NoSync = false;
  bool Recursive = false;
  std::vector<std::string> Sources;
};

// Exit statuses: 1 when any file failed or was refused, 2 when the command
// could not start.
constexpr int kSomeFailed = 1;
constexpr int kCannotStart = 2;

// Paths as they are shown on the terminal: control characters escaped.
std::string Shown(const std::string& path) { return EscapeControls(path); }

// One line on stderr, after the program's name.
void Say(const std::string& line) { std::cerr << "tenzu-cli: " << line << "\n"; }

// std::filesystem paths from and to path texts: the same bytes on POSIX
// systems, UTF-8 to and from UTF-16 on Windows (where a plain std::string
// would be taken in the ANSI code page).
fs::path PathOf(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }
std::string TextOf(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string ParentFolder(const std::string& file) {
  fs::path p = PathOf(file).parent_path();
  return p.empty() ? std::string(".") : TextOf(p);
}

bool SameFolder(const std::string& a, const std::string& b) {
  FileId first, second;
  return FileIdOf(a, first) && FileIdOf(b, second) && first == second;
}

// The settings of the options; false (after saying why) when they are not usable.
bool SettingsOf(const ConvertOptions& o, ConvertSettings& settings) {
  settings.ReferenceFile = o.Reference;
  settings.ScaleMode = o.ScaleMode == "fixed"       ? kScaleModeFixed
                       : o.ScaleMode == "reference" ? kScaleModeReference
                                                    : kScaleModeJws;
  if (CheckedScaleValue(o.ScaleValue) != o.ScaleValue) {
    Say("--scale-value must be greater than 0 and at most 999999");
    return false;
  }
  settings.ScaleValue = o.ScaleValue;
  return true;
}

// A reference file given that cannot be used stops the command before
// anything is written: outputs with the defaults of a new drawing instead of
// the header asked for would pass for success. False after saying why.
bool CheckReference(const std::string& reference) {
  if (reference.empty()) return true;
  const ReferenceCheck check = CheckReferenceFile(reference);
  if (check.State == ReferenceState::Readable) return true;
  std::string why;
  switch (check.Fault) {
    case ReferenceFault::NotJww: why = "not a JWW file, " + check.Reason; break;
    case ReferenceFault::Damaged: why = "damaged JWW header: " + check.Reason; break;
    default: why = check.Reason; break;
  }
  Say("cannot use the reference file " + Shown(reference) + ": " + Shown(why) + "; nothing was converted");
  return false;
}

// The sources as (source, target) pairs, in order. A folder gives its JWS
// files, and with `recursive` those of its sub-folders, each saved under the
// same sub-folder of the save folder. Folders that are symbolic links are
// not entered (a link can make a loop), nor is the save folder when it lies
// inside the tree. False (after saying why) when the sources cannot be used
// at all; a sub-folder that cannot be read is counted in `unreadableFolders`,
// a source that does not exist in `missing` (each a failure of its own).
bool CollectSources(const ConvertOptions& o, std::vector<BatchItem>& candidates, size_t& unreadableFolders,
                    size_t& missing) {
  const std::string save = WithTrailingSeparator(o.SaveFolder);
  for (const std::string& src : o.Sources) {
    if (QueryPath(src).Kind == PathKind::Folder) {
      if (SameFolder(src, o.SaveFolder)) {
        Say("the save folder must differ from the source folder: " + Shown(src));
        return false;
      }
      FolderWalk walk;
      walk.Recursive = o.Recursive;
      // The signature is tested by the conversion on the bytes it reads.
      walk.Wanted = [](const std::string& name) { return HasJwsExtension(name); };
      walk.Enter = [&](const std::string& path) { return !SameFolder(path, o.SaveFolder); };
      walk.OnUnreadableSubfolder = [&](const std::string& folder, int error) {
        // A sub-folder that cannot be read is a failure of the batch, not its end.
        ++unreadableFolders;
        Say("failed, cannot read folder " + Shown(folder) + ": " + SystemErrorText(error));
      };
      std::vector<FoundFile> found;
      int error = 0;
      if (!WalkFolder(src, walk, found, error)) {
        Say("cannot read folder " + Shown(src) + ": " + SystemErrorText(error));
        return false;
      }
      for (const FoundFile& f : found) candidates.push_back(BatchItem{f.Path, save + JwwTargetName(f.Relative), true});
    } else if (const PathInfo info = QueryPathNoFollow(src); info.Kind == PathKind::Missing) {
      ++missing;
      Say("failed, cannot read " + Shown(src) + ": " + SystemErrorText(info.Error));
    } else {
      const std::string folder = ParentFolder(src);
      if (SameFolder(folder, o.SaveFolder)) {
        Say("the save folder must differ from the source folder: " + Shown(src));
        return false;
      }
      const std::string name = TextOf(PathOf(src).filename());
      candidates.push_back(BatchItem{WithTrailingSeparator(folder) + name, save + JwwTargetName(name), true});
    }
  }
  return true;
}

// Tells what the plan refuses or merges; returns how many sources it refused.
size_t TellRefusals(const BatchPlan& plan) {
  for (const std::string& source : plan.Repeated) Say("given more than once, converted once: " + Shown(source));
  for (const SourceOverwrite& w : plan.Overwrites) {
    const std::string output =
        w.Backup ? "its target's backup " + Shown(BackupPathOf(w.Item.Target)) : "its target " + Shown(w.Item.Target);
    Say("refused, " + Shown(w.Item.Source) + " is not converted: " + output + " is the source " + Shown(w.Source) +
        ", which would be replaced");
  }
  size_t refused = plan.Overwrites.size();
  for (const TargetCollision& c : plan.Collisions) {
    refused += c.Sources.size();
    Say("refused, " + std::to_string(c.Sources.size()) + " sources would be saved as the same file " + Shown(c.Target) +
        "; none of them is converted:");
    for (const std::string& source : c.Sources) std::cerr << "  " << Shown(source) << "\n";
  }
  return refused;
}

// The sub-folders of the save folder that the outputs of -r go into, made
// before the batch (so that each is locked for it). Returns those made here.
std::vector<std::string> MakeTargetFolders(const std::vector<BatchItem>& items, const std::string& save) {
  std::vector<std::string> made;
  for (const BatchItem& item : items) {
    const std::string folder = FolderOf(item.Target);
    for (size_t pos = folder.find('/', save.size()); pos != std::string::npos; pos = folder.find('/', pos + 1)) {
      const std::string part = folder.substr(0, pos);
      if (MakeFolder(part)) made.push_back(part);
    }
  }
  return made;
}

// Folders made for the batch that stayed empty (all their files failed) go.
void RemoveEmptyFolders(const std::vector<std::string>& made) {
  for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveEmptyFolder(*it);
}

struct Tally {
  size_t converted = 0;
  size_t failed = 0;
  size_t skipped = 0;
};

// Runs the batch, telling each file that is not converted as it finishes,
// with a progress line on a terminal.
Tally RunAndTell(const ConvertOptions& o, const std::vector<BatchItem>& items, const ConvertSettings& settings) {
  const bool showProgress = !o.Quiet && ErrorStreamIsTerminal();
  Tally tally;
  BatchOptions options;
  options.Jobs = o.Jobs ? o.Jobs : std::max(1u, std::thread::hardware_concurrency());
  options.Durable = !o.NoSync;
  options.OnWaitForFolder = [](const std::string& folder) {
    Say("another conversion is writing into " + Shown(folder) + "; waiting for it to finish");
  };
  std::vector<bool> told(items.size(), false);
  const BatchResult result = RunBatch(items, settings, options, [&](size_t i, const ConvertOutcome& r, size_t done) {
    if (showProgress) std::cerr << "\r\033[K";
    told[i] = true;
    switch (r.Result) {
      case ConvertResult::Converted:
        if (r.ReferenceRefused)
          Say("failed, " + Shown(items[i].Source) +
              " was converted without the reference file, which could "
              "not be read meanwhile: " +
              Shown(items[i].Target) + " has the header of a new drawing");
        break;
      case ConvertResult::NotJws: Say("skipped, not a JWS file: " + Shown(items[i].Source)); break;
      case ConvertResult::JwsUnreadable:
        Say("failed, cannot read " + Shown(items[i].Source) + " as a JWS file: " + Shown(r.Reason));
        break;
      case ConvertResult::WriteFailed:
        Say("failed, cannot write " + Shown(items[i].Target) + " (from " + Shown(items[i].Source) +
            "): " + Shown(r.Reason));
        break;
      case ConvertResult::OutOfMemory:
        Say("failed, cannot convert " + Shown(items[i].Source) + ": " + Shown(r.Reason));
        break;
    }
    if (showProgress) std::cerr << "[" << done << "/" << items.size() << "] " << Shown(items[i].Source) << std::flush;
  });
  if (showProgress) std::cerr << "\r\033[K";
  // Counted from the outcomes, not from what was told: with memory short a
  // line may be missing, never a failure.
  for (size_t i = 0; i < items.size(); ++i) {
    const ConvertOutcome& r = result.Outcomes[i];
    if (!result.Started[i]) {
      ++tally.failed;
      Say("failed, not converted: " + Shown(items[i].Source) + ": " + kOutOfMemoryText);
    } else if (r.Result == ConvertResult::NotJws) {
      ++tally.skipped;
    } else if (r.Result == ConvertResult::Converted && !r.ReferenceRefused) {
      ++tally.converted;
    } else {
      ++tally.failed;
      if (!told[i])
        Say("failed: " + Shown(items[i].Source) + ": " + Shown(r.Reason.empty() ? kOutOfMemoryText : r.Reason));
    }
  }
  return tally;
}

int RunConvert(const ConvertOptions& o) {
  if (QueryPath(o.SaveFolder).Kind != PathKind::Folder) {
    Say("save folder does not exist: " + Shown(o.SaveFolder));
    return kCannotStart;
  }
  ConvertSettings settings;
  if (!SettingsOf(o, settings)) return kCannotStart;

  if (!CheckReference(o.Reference)) return kCannotStart;

  std::vector<BatchItem> candidates;
  size_t unreadableFolders = 0, missing = 0;
  if (!CollectSources(o, candidates, unreadableFolders, missing)) return kCannotStart;

  // Every target claimed by more than one source, and every output that
  // would land on a source, is found before anything is written; those
  // sources are refused, the rest of the batch goes on.
  const BatchPlan plan = ResolveTargets(std::move(candidates));
  const size_t refused = TellRefusals(plan) + missing;

  const std::vector<std::string> made = MakeTargetFolders(plan.Items, WithTrailingSeparator(o.SaveFolder));
  Tally tally = RunAndTell(o, plan.Items, settings);
  RemoveEmptyFolders(made);

  tally.failed += refused;
  const size_t considered = tally.converted + tally.failed;
  if (!o.Quiet) {
    std::cout << "converted " << tally.converted << " of " << considered << " JWS files";
    std::cout << " (" << tally.failed << " failed, " << tally.skipped << " skipped)\n";
  }
  return tally.failed || unreadableFolders ? kSomeFailed : 0;
}

}  // namespace

void AddConvertCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<ConvertOptions>();
  CLI::App* sub = app.add_subcommand("convert", "Convert JWS files into JWW drawings");
  sub->add_option("-o,--output", o->SaveFolder, "Save folder (must exist, must differ from the source folders)")
      ->required();
  sub->add_option("--reference", o->Reference, "Reference JWW file whose header the outputs take");
  sub->add_option("--scale-mode", o->ScaleMode, "Layer-group scales: fixed, jws (the file's own) or reference")
      ->check(CLI::IsMember({"fixed", "jws", "reference"}));
  sub->add_option("--scale-value", o->ScaleValue, "N of the fixed scale 1/N (0 < N <= 999999)");
  sub->add_option("-j,--jobs", o->Jobs, "Parallel conversions (default: number of cores)")->check(CLI::Range(1u, 256u));
  sub->add_flag("-q,--quiet", o->Quiet, "No progress line and no summary");
  sub->add_flag("-r,--recursive", o->Recursive,
                "Also convert the JWS files of each source folder's sub-folders, each into the "
                "same sub-folder of the save folder (created as needed)");
  sub->add_flag("--no-sync", o->NoSync,
                "Do not wait for the new drawings to reach the disk before they take their names "
                "(faster; after a power cut a target may be empty)");
  sub->add_option("SOURCE", o->Sources, "JWS files or folders of JWS files")->required();
  sub->callback([o, &exitCode] { exitCode = RunConvert(*o); });
}

}  // namespace tenzu::cli
