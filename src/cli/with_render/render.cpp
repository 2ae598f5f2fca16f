// `tenzu-cli render`: pictures of JWW and JWS drawings, PNG, SVG or PDF,
// painted by the render unit. Texts are laid out by Qt, which needs a
// QGuiApplication: this command makes one (on the off-screen platform unless
// the user chose another), so it runs on machines without a display. The
// other commands never start Qt.
#include <QByteArray>
#include <QGuiApplication>

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/with_render/qt_start.h"
#include "convert/batch_plan.h"
#include "convert/convert.h"
#include "drawing/drawing_file.h"
#include "export/output_file.h"
#include "io/path_info.h"
#include "render/drawing_picture.h"
#include "render/pdf_export.h"
#include "util/display_text.h"
#include "util/path_text.h"

namespace tenzu::cli {
namespace {

// Exit statuses: 1 when any drawing failed or was refused, 2 when the
// command could not start.
constexpr int kSomeFailed = 1;
constexpr int kCannotStart = 2;
// The largest --size: a PNG picture of 8192 x 8192 pixels takes 256 MiB while it is painted.
constexpr int kLargestSize = 8192;

struct RenderOptions {
  std::string OutputFolder;
  std::string OutputFile;
  std::string Format = "png";
  int Size = 1024;
  bool Monochrome = false;
  bool Quiet = false;
  std::vector<std::string> Files;
};

std::string Shown(const std::string& path) { return EscapeControls(path); }

void Say(const std::string& line) { std::cerr << "tenzu-cli: " << line << "\n"; }

// The drawings and their pictures, in the order given; false (after saying
// why) when the options do not name where the pictures go.
bool PlanPictures(const RenderOptions& o, std::vector<BatchItem>& candidates) {
  if (o.OutputFolder.empty() == o.OutputFile.empty()) {
    Say("give the output folder (-o) or, for one drawing, the output file (--output-file)");
    return false;
  }
  if (!o.OutputFile.empty()) {
    if (o.Files.size() != 1) {
      Say("--output-file takes exactly one drawing, " + std::to_string(o.Files.size()) + " were given");
      return false;
    }
    candidates.push_back(BatchItem{o.Files[0], o.OutputFile});
    return true;
  }
  if (QueryPath(o.OutputFolder).Kind != PathKind::Folder) {
    Say("output folder does not exist: " + Shown(o.OutputFolder));
    return false;
  }
  const std::string folder = WithTrailingSeparator(o.OutputFolder);
  for (const std::string& file : o.Files)
    candidates.push_back(BatchItem{file, folder + ReplaceExtension(FileNameOf(file), "." + o.Format)});
  return true;
}

// Tells what the plan refuses or merges; returns how many drawings it refused.
size_t TellRefusals(const BatchPlan& plan) {
  for (const std::string& source : plan.Repeated) Say("given more than once, drawn once: " + Shown(source));
  for (const SourceOverwrite& w : plan.Overwrites)
    Say("refused, " + Shown(w.Item.Source) + " is not drawn: its picture " + Shown(w.Item.Target) + " is the source " +
        Shown(w.Source) + ", which would be replaced");
  size_t refused = plan.Overwrites.size();
  for (const TargetCollision& c : plan.Collisions) {
    refused += c.Sources.size();
    Say("refused, " + std::to_string(c.Sources.size()) + " drawings would be saved as the same picture " +
        Shown(c.Target) + "; none of them is drawn:");
    for (const std::string& source : c.Sources) std::cerr << "  " << Shown(source) << "\n";
  }
  return refused;
}

// Reads, paints and writes one PDF document through the export's own
// routine; false after saying why it failed.
bool RenderPdf(const RenderOptions& o, const BatchItem& item) {
  ExportOptions options;
  options.Monochrome = o.Monochrome;
  const ExportResult result = ExportPdfFile(item.Source, item.Target, options);
  // Drawn in part is no failure: the page shows what fits.
  if (result.DrawnInPart && !o.Quiet) Say(Shown(item.Source) + ": " + DrawnInPartLine("page"));
  if (!result.Written) Say("failed, " + Shown(ExportFailureLine(result, item.Source, item.Target)));
  return result.Written;
}

// Reads, paints and writes one picture; false after saying why it failed.
bool RenderOne(const RenderOptions& o, const BatchItem& item) {
  if (o.Format == "pdf") return RenderPdf(o, item);
  Drawing drawing;
  std::string reason;
  if (!ReadDrawingFile(item.Source, drawing, reason)) {
    Say("failed, cannot read " + Shown(item.Source) + " as a drawing: " + Shown(reason));
    return false;
  }
  // Drawn in part is no failure: the picture shows what fits.
  if (drawing.shownInPart && !o.Quiet) Say(Shown(item.Source) + ": " + DrawnInPartLine("picture"));
  PaintOptions paint;
  paint.monochrome = o.Monochrome;
  QByteArray picture;
  const bool painted = o.Format == "svg" ? DrawingSvg(drawing, o.Size, picture, reason, paint)
                                         : DrawingPng(drawing, o.Size, picture, reason, paint);
  if (!painted) {
    Say("failed, cannot draw " + Shown(item.Source) + ": " + Shown(reason));
    return false;
  }
  // Written whole under its name, replacing an earlier picture: never a
  // half-written one.
  if (!WriteOutputFile(item.Target, std::string_view(picture.constData(), static_cast<size_t>(picture.size())),
                       reason)) {
    Say("failed, cannot write " + Shown(item.Target) + " (from " + Shown(item.Source) + "): " + Shown(reason));
    return false;
  }
  return true;
}

int RunRender(const RenderOptions& o) {
  std::vector<BatchItem> candidates;
  if (!PlanPictures(o, candidates)) return kCannotStart;
  // Pictures claimed by more than one drawing, and pictures that would
  // replace a drawing given, are refused before anything is written; the
  // rest go on.
  const BatchPlan plan = ResolveTargets(std::move(candidates), BackupNames::None);
  const size_t refused = TellRefusals(plan);

  const std::unique_ptr<QGuiApplication> qt = StartQt();
  size_t failed = refused;
  for (const BatchItem& item : plan.Items) {
    // A drawing too large for the memory left fails alone.
    try {
      if (!RenderOne(o, item)) ++failed;
    } catch (const std::bad_alloc&) {
      ++failed;
      Say("failed, cannot draw " + Shown(item.Source) + ": " + kOutOfMemoryText);
    }
  }

  const size_t considered = plan.Items.size() + refused;
  if (!o.Quiet)
    std::cout << "rendered " << (considered - failed) << " of " << considered << " drawings (" << failed
              << " failed)\n";
  return failed ? kSomeFailed : 0;
}

}  // namespace

void AddRenderCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<RenderOptions>();
  CLI::App* sub = app.add_subcommand("render", "Draw JWW and JWS drawings as PNG or SVG pictures or PDF pages");
  CLI::Option* folder = sub->add_option("-o,--output", o->OutputFolder,
                                        "Folder for the pictures (must exist); each is named after its drawing, "
                                        "replacing an earlier picture of that name");
  sub->add_option("--output-file", o->OutputFile,
                  "The picture's file, for one drawing (as thumbnailers call it); replaced when it exists")
      ->excludes(folder);
  sub->add_option("--format", o->Format,
                  "Picture format: png (default), svg, or pdf (one page: a JWW drawing's sheet at its size, "
                  "a JWS figure's box with a margin)")
      ->check(CLI::IsMember({"png", "svg", "pdf"}));
  sub->add_option("--size", o->Size,
                  "Pixels of the picture's longer side (default 1024, at most 8192); the other side "
                  "follows the drawing's proportions. PDF pages have the drawing's own size")
      ->check(CLI::Range(1, kLargestSize));
  sub->add_flag("--monochrome", o->Monochrome, "Everything black on white, as drawings are usually printed");
  sub->add_flag("-q,--quiet", o->Quiet, "No summary");
  sub->add_option("FILE", o->Files, "JWW or JWS drawings")->required();
  sub->callback([o, &exitCode] { exitCode = RunRender(*o); });
}

}  // namespace tenzu::cli
