// `tenzu-cli export`: JWW drawings and JWS figures written in other formats,
// each a row of ExportFormats() that exports one file to another.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/export_formats.h"
#include "cli/folder_walk.h"
#include "convert/batch_plan.h"
#include "convert/convert.h"
#include "io/path_info.h"
#include "io/system_error.h"
#include "util/display_text.h"
#include "util/path_text.h"

namespace tenzu::cli {
namespace {

// The run went through, but at least one source failed or was refused; the others were still
// tried.
constexpr int kSomeFailed = 1;
// The run stopped before any export, because its options do not fit together or the output folder
// is not there.
constexpr int kCannotStart = 2;

// Returns a pointer into the storage behind the ExportFormats() span, not to a copy, or null when
// no name matches exactly, case included.
const ExportFormat* FormatNamed(const std::string& name) {
  for (const ExportFormat& f : ExportFormats())
    if (name == f.Name) return &f;
  return nullptr;
}

// The parsed command line. AddExportCommand binds the options to these fields, and RunExport
// requires exactly one of OutputFolder and OutputFile to be non-empty.
struct ExportCommand {
  std::string Format;
  std::string OutputFolder;
  std::string OutputFile;
  bool Monochrome = false;
  bool Quiet = false;
  bool Recursive = false;
  std::vector<std::string> Sources;
};

std::string Shown(const std::string& path) { return EscapeControls(path); }

void Say(const std::string& line) { std::cerr << "tenzu-cli: " << line << "\n"; }

// Compares the tail of the name, folding only ASCII capitals of the name, so lowerExtension must
// already be lower case. The name must be longer than the extension: "A.JWW" matches ".jww" (5
// characters against 4), while a file called just ".jww" does not.
bool HasExtension(const std::string& name, const char* lowerExtension) {
  const size_t n = std::char_traits<char>::length(lowerExtension);
  if (name.size() <= n) return false;
  return std::equal(name.end() - static_cast<std::ptrdiff_t>(n), name.end(), lowerExtension,
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

bool IsDrawingName(const std::string& name) { return HasExtension(name, ".jww") || HasExtension(name, ".jws"); }

// The files to export as (source, target) pairs, in order. A folder gives
// its JWW and JWS files, and with -r those of its sub-folders (not entered
// through symbolic links), each written into the same sub-folder of the
// output folder. A source that cannot be read counts as failed.
bool CollectSources(const ExportCommand& o, const ExportFormat& format, std::vector<BatchItem>& candidates,
                    size_t& failed) {
  if (!o.OutputFile.empty()) {
    // Only a folder is turned away here. A path that does not exist passes and is left for the
    // export itself to report.
    if (o.Sources.size() != 1 || QueryPath(o.Sources[0]).Kind == PathKind::Folder) {
      Say("--output-file takes exactly one drawing file");
      return false;
    }
    candidates.push_back(BatchItem{o.Sources[0], o.OutputFile});
    return true;
  }
  const std::string out = WithTrailingSeparator(o.OutputFolder);
  for (const std::string& src : o.Sources) {
    const PathInfo info = QueryPath(src);
    if (info.Kind != PathKind::Folder) {
      if (info.Kind == PathKind::Missing) {
        // Counted here because this source never becomes a candidate, so no later step would see
        // it. The remaining sources still go on.
        ++failed;
        Say("failed, cannot read " + Shown(src) + ": " + SystemErrorText(info.Error));
        continue;
      }
      // Only the file name is kept, so a/x.jww and b/x.jww get the same target. Such clashes are
      // left in the list for ResolveTargets to sort out.
      candidates.push_back(BatchItem{src, out + ReplaceExtension(FileNameOf(src), format.Extension)});
      continue;
    }
    FolderWalk walk;
    // Enter stays unset, so with Recursive every sub-folder that is not a link is walked.
    walk.Recursive = o.Recursive;
    walk.Wanted = IsDrawingName;
    walk.OnUnreadableSubfolder = [&](const std::string& folder, int error) {
      ++failed;
      Say("failed, cannot read folder " + Shown(folder) + ": " + SystemErrorText(error));
    };
    std::vector<FoundFile> found;
    int error = 0;
    if (!WalkFolder(src, walk, found, error)) {
      ++failed;
      Say("failed, cannot read folder " + Shown(src) + ": " + SystemErrorText(error));
      continue;
    }
    // Relative keeps the path below the source folder: sub/x.jww lands in sub/ of the output
    // folder. The walk's order is kept.
    for (const FoundFile& f : found)
      candidates.push_back(BatchItem{f.Path, out + ReplaceExtension(f.Relative, format.Extension)});
  }
  return true;
}

// Reports what the plan left out and returns how many sources were refused. Repeated sources are
// only mentioned, since they are still exported once. One overwrite and one collision of three
// sources return 4.
size_t TellRefusals(const BatchPlan& plan) {
  for (const std::string& source : plan.Repeated) Say("given more than once, exported once: " + Shown(source));
  for (const SourceOverwrite& w : plan.Overwrites)
    Say("refused, " + Shown(w.Item.Source) + " is not exported: its output " + Shown(w.Item.Target) +
        " is the source " + Shown(w.Source) + ", which would be replaced");
  size_t refused = plan.Overwrites.size();
  for (const TargetCollision& c : plan.Collisions) {
    refused += c.Sources.size();
    Say("refused, " + std::to_string(c.Sources.size()) + " drawings would be written as the same file " +
        Shown(c.Target) + "; none of them is exported:");
    for (const std::string& source : c.Sources) std::cerr << "  " << Shown(source) << "\n";
  }
  return refused;
}

// Exports one drawing; false after saying why it failed.
bool ExportOne(const ExportFormat& format, const ExportOptions& options, const BatchItem& item, bool quiet) {
  const ExportResult result = format.Export(item.Source, item.Target, options);
  // Quiet drops the warnings and the drawn-in-part note, but a failure is still told below.
  if (!quiet) {
    for (const std::string& w : result.Warnings) Say(Shown(item.Source) + ": " + EscapeControls(w));
    if (result.DrawnInPart) Say(Shown(item.Source) + ": " + DrawnInPartLine("page"));
  }
  if (result.Written) return true;
  Say("failed, " + Shown(ExportFailureLine(result, item.Source, item.Target)));
  return false;
}

// Checks the options, collects candidates, lets ResolveTargets settle clashes over the whole list,
// and only then makes folders and exports. Targets must be settled first, so that no output
// replaces a source or another output of the same run.
int RunExport(const ExportCommand& o) {
  const ExportFormat* format = FormatNamed(o.Format);
  if (!format) return kCannotStart;  // refused by the option's check already
  // Equal emptiness means neither or both are set. The parser already rejects giving both options,
  // so this mainly catches giving neither.
  if (o.OutputFolder.empty() == o.OutputFile.empty()) {
    Say("give the output folder (-o) or, for one drawing, the output file (--output-file)");
    return kCannotStart;
  }
  if (!o.OutputFolder.empty() && QueryPath(o.OutputFolder).Kind != PathKind::Folder) {
    Say("output folder does not exist: " + Shown(o.OutputFolder));
    return kCannotStart;
  }
  std::vector<BatchItem> candidates;
  size_t failed = 0;
  if (!CollectSources(o, *format, candidates, failed)) return kCannotStart;
  const BatchPlan plan = ResolveTargets(std::move(candidates), BackupNames::None);
  failed += TellRefusals(plan);

  // Sub-folders of the output folder for -r, made as needed; those left empty go again.
  std::vector<std::string> made;
  if (!o.OutputFolder.empty()) {
    const std::string out = WithTrailingSeparator(o.OutputFolder);
    for (const BatchItem& item : plan.Items) {
      const std::string folder = FolderOf(item.Target);
      // The search starts after the output folder's own separator, so that folder is never made or
      // listed. With out/ and a folder path out/a/b/, it tries out/a, then out/a/b, parents first.
      // Only paths for which MakeFolder returns true are remembered for the clean-up.
      for (size_t pos = folder.find('/', out.size()); pos != std::string::npos; pos = folder.find('/', pos + 1))
        if (MakeFolder(folder.substr(0, pos))) made.push_back(folder.substr(0, pos));
    }
  }
  ExportOptions options;
  options.Monochrome = o.Monochrome;
  // Held in a local so that it lasts through all the exports below. It is not started when the
  // plan has nothing to export.
  const std::shared_ptr<void> running = plan.Items.empty() ? nullptr : StartFormat(*format);
  size_t exported = 0;
  for (const BatchItem& item : plan.Items) {
    if (ExportOne(*format, options, item, o.Quiet))
      ++exported;
    else
      ++failed;
  }
  // Goes backwards because parents were recorded before their children: out/a/b must go before
  // out/a can be empty.
  for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveEmptyFolder(*it);
  // Refused and unreadable sources are part of the total, repeats are not. Three exported and two
  // refused print "exported 3 of 5 drawings (2 failed)".
  if (!o.Quiet)
    std::cout << "exported " << exported << " of " << (exported + failed) << " drawings (" << failed << " failed)\n";
  return failed ? kSomeFailed : 0;
}

}  // namespace

// The options are parsed into a shared ExportCommand that must outlive this function, as parsing
// happens after it returns. exitCode is held by reference, so the caller must keep it alive until
// then.
void AddExportCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<ExportCommand>();
  std::vector<std::string> names;
  std::string shown;
  for (const ExportFormat& f : ExportFormats()) {
    names.push_back(f.Name);
    shown += (shown.empty() ? "" : ", ") + std::string(f.Name);
  }
  CLI::App* sub = app.add_subcommand("export", "Write JWW drawings and JWS figures in other formats (" + shown + ")");
  sub->add_option("--format", o->Format, "Output format: " + shown)->required()->check(CLI::IsMember(names));
  CLI::Option* folder = sub->add_option(
      "-o,--output", o->OutputFolder,
      "Folder for the outputs (must exist); each is named after its drawing, replacing an earlier file");
  sub->add_option("--output-file", o->OutputFile, "The output file, for one drawing; replaced when it exists")
      ->excludes(folder);
  sub->add_flag("--monochrome", o->Monochrome, "PDF: black lines and texts on white, as drawings are printed");
  sub->add_flag("-q,--quiet", o->Quiet, "No warnings and no summary");
  sub->add_flag("-r,--recursive", o->Recursive,
                "Also export the drawings of each folder's sub-folders, into the same sub-folders of the "
                "output folder");
  sub->add_option("FILE", o->Sources, "JWW or JWS files, or folders of them")->required();
  // Capturing o by value keeps the bound fields alive as long as the subcommand holds its
  // callback.
  sub->callback([o, &exitCode] { exitCode = RunExport(*o); });
}

}  // namespace tenzu::cli
