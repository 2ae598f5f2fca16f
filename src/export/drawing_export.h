// One drawing file exported as a file of another format: read, turned into
// the format's bytes and written whole under its name (WriteOutputFile),
// never a partial file. The command line (`tenzu-cli export`, `render
// --format pdf`) and the window's export batch both go through these, and
// tell the same result: where it stopped and why, and what the output
// leaves out.
#pragma once

#include <string>
#include <vector>

namespace tenzu {

// Where an export stopped.
enum class ExportStep {
  Read,   // the drawing could not be read
  Draw,   // it was read but could not be drawn in the format (a PDF page)
  Write,  // the output could not be written; the target is as it was
};

struct ExportResult {
  bool Written = false;
  ExportStep FailedAt = ExportStep::Read;  // when not written
  // When not written: the reader's or the system's reason, in English, as
  // ReadFailureText and SaveFailureText take it.
  std::string Reason;
  // What the written output leaves out (a damaged block's insertions), in
  // English, one sentence each.
  std::vector<std::string> Warnings;
  // The drawing is larger than can be drawn (Drawing::shownInPart): the
  // page shows what fits. Written all the same.
  bool DrawnInPart = false;
};

// A failed export's result: where it stopped and why.
ExportResult ExportFailed(ExportStep step, std::string reason);

// A failed export of `source` as `target` in one line for the command line:
// "cannot read SOURCE: ...", "cannot draw SOURCE: ...", "cannot write TARGET
// (from SOURCE): ...".
std::string ExportFailureLine(const ExportResult& result, const std::string& source, const std::string& target);

// What the command line says of a drawing drawn in part, after its name:
// "drawn in part: ...; the `shownAs` shows what fits" ("picture", "page").
std::string DrawnInPartLine(const char* shownAs);

struct ExportOptions {
  bool Monochrome = false;  // PDF: black lines and texts on white
};

// A format drawings are exported to.
struct ExportFormat {
  const char* Name;         // "dxf", as the command line takes it
  const char* Extension;    // ".dxf"
  const char* DisplayName;  // "DXF", as it is shown
  ExportResult (*Export)(const std::string& source, const std::string& target, const ExportOptions& options);
};

// Reads `source` (a JWW drawing or a JWS figure, told by its signature) and
// writes its DXF as `target`, replacing an earlier file of that name.
ExportResult ExportDxfFile(const std::string& source, const std::string& target, const ExportOptions& options);

inline constexpr ExportFormat kDxfFormat{"dxf", ".dxf", "DXF", ExportDxfFile};

}  // namespace tenzu
