// `tenzu-cli export`: JWW drawings and JWS figures written in other formats.
// Each format is a row of kFormats: its name, its extension and the function
// that turns a read document into the file's bytes.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/folder_walk.h"
#include "convert/batch_plan.h"
#include "convert/convert.h"
#include "convert/defaults.h"
#include "export/jw_to_dxf.h"
#include "export/output_file.h"
#include "formats/jws.h"
#include "formats/jww.h"
#include "formats/not_a_drawing.h"
#include "io/file_read.h"
#include "io/path_info.h"
#include "io/system_error.h"
#include "util/display_text.h"
#include "util/path_text.h"

namespace tenzu::cli {
namespace {

constexpr int kSomeFailed = 1;
constexpr int kCannotStart = 2;

// What a format makes of a document: the output's bytes and the warnings
// on what it left out.
struct Exported {
  std::string bytes;
  std::vector<std::string> warnings;
};

struct ExportFormat {
  const char* name;
  const char* extension;
  Exported (*fromJww)(const JwwDocument&);
  Exported (*fromJws)(const JwsDocument&, const JwwDocument& tables);
};

Exported DxfOfJww(const JwwDocument& jww) {
  DxfExport dxf = JwwToDxf(jww);
  return {std::move(dxf.text), std::move(dxf.warnings)};
}

Exported DxfOfJws(const JwsDocument& jws, const JwwDocument& tables) {
  DxfExport dxf = JwsToDxf(jws, tables);
  return {std::move(dxf.text), std::move(dxf.warnings)};
}

constexpr ExportFormat kFormats[] = {
    {"dxf", ".dxf", DxfOfJww, DxfOfJws},
};

const ExportFormat* FormatNamed(const std::string& name) {
  for (const ExportFormat& f : kFormats)
    if (name == f.name) return &f;
  return nullptr;
}

struct ExportOptions {
  std::string Format;
  std::string OutputFolder;
  std::string OutputFile;
  bool Quiet = false;
  bool Recursive = false;
  std::vector<std::string> Sources;
};

std::string Shown(const std::string& path) { return EscapeControls(path); }

void Say(const std::string& line) { std::cerr << "tenzu-cli: " << line << "\n"; }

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
bool CollectSources(const ExportOptions& o, const ExportFormat& format, std::vector<BatchItem>& candidates,
                    size_t& failed) {
  if (!o.OutputFile.empty()) {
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
        ++failed;
        Say("failed, cannot read " + Shown(src) + ": " + SystemErrorText(info.Error));
        continue;
      }
      candidates.push_back(BatchItem{src, out + ReplaceExtension(FileNameOf(src), format.extension)});
      continue;
    }
    FolderWalk walk;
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
    for (const FoundFile& f : found)
      candidates.push_back(BatchItem{f.Path, out + ReplaceExtension(f.Relative, format.extension)});
  }
  return true;
}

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

bool StartsWith(std::span<const uint8_t> bytes, const char* signature) {
  const size_t n = std::char_traits<char>::length(signature);
  return bytes.size() >= n && std::equal(signature, signature + n, bytes.begin());
}

// Reads the drawing (told by its signature) and makes the output's bytes.
bool ExportOne(const ExportFormat& format, const BatchItem& item, bool quiet) {
  FileBytes file;
  std::string reason;
  if (!ReadFileBytes(item.Source, file, &reason)) {
    Say("failed, cannot read " + Shown(item.Source) + ": " + Shown(reason));
    return false;
  }
  const std::span<const uint8_t> bytes = file.Span();
  Exported out;
  if (StartsWith(bytes, "JwwData.")) {
    JwwDocument jww;
    if (!ParseJwwFile(bytes, jww, &reason)) {
      Say("failed, cannot read " + Shown(item.Source) + " as a JWW drawing: " + Shown(reason));
      return false;
    }
    out = format.fromJww(jww);
  } else if (StartsWith(bytes, "JwsData")) {
    JwsDocument jws;
    if (!ParseJws(bytes, jws, &reason)) {
      Say("failed, cannot read " + Shown(item.Source) + " as a JWS figure: " + Shown(reason));
      return false;
    }
    JwwDocument tables;
    SetNewDrawing(tables);
    out = format.fromJws(jws, tables);
  } else {
    Say("failed, cannot read " + Shown(item.Source) + ": " + kNotADrawingText);
    return false;
  }
  if (!quiet)
    for (const std::string& w : out.warnings) Say(Shown(item.Source) + ": " + EscapeControls(w));
  if (!WriteOutputFile(item.Target, out.bytes, reason)) {
    Say("failed, cannot write " + Shown(item.Target) + " (from " + Shown(item.Source) + "): " + Shown(reason));
    return false;
  }
  return true;
}

int RunExport(const ExportOptions& o) {
  const ExportFormat* format = FormatNamed(o.Format);
  if (!format) return kCannotStart;  // refused by the option's check already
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
      for (size_t pos = folder.find('/', out.size()); pos != std::string::npos; pos = folder.find('/', pos + 1))
        if (MakeFolder(folder.substr(0, pos))) made.push_back(folder.substr(0, pos));
    }
  }
  size_t exported = 0;
  for (const BatchItem& item : plan.Items) {
    try {
      if (ExportOne(*format, item, o.Quiet)) ++exported;
      else ++failed;
    } catch (const std::bad_alloc&) {
      ++failed;
      Say("failed, cannot export " + Shown(item.Source) + ": " + kOutOfMemoryText);
    }
  }
  for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveEmptyFolder(*it);
  if (!o.Quiet)
    std::cout << "exported " << exported << " of " << (exported + failed) << " drawings (" << failed
              << " failed)\n";
  return failed ? kSomeFailed : 0;
}

}  // namespace

void AddExportCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<ExportOptions>();
  std::vector<std::string> names;
  for (const ExportFormat& f : kFormats) names.push_back(f.name);
  CLI::App* sub = app.add_subcommand("export", "Write JWW drawings and JWS figures in other formats (DXF)");
  sub->add_option("--format", o->Format, "Output format: dxf")->required()->check(CLI::IsMember(names));
  CLI::Option* folder = sub->add_option(
      "-o,--output", o->OutputFolder,
      "Folder for the outputs (must exist); each is named after its drawing, replacing an earlier file");
  sub->add_option("--output-file", o->OutputFile, "The output file, for one drawing; replaced when it exists")
      ->excludes(folder);
  sub->add_flag("-q,--quiet", o->Quiet, "No warnings and no summary");
  sub->add_flag("-r,--recursive", o->Recursive,
                "Also export the drawings of each folder's sub-folders, into the same sub-folders of the "
                "output folder");
  sub->add_option("FILE", o->Sources, "JWW or JWS files, or folders of them")->required();
  sub->callback([o, &exitCode] { exitCode = RunExport(*o); });
}

}  // namespace tenzu::cli
