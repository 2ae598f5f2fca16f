// The `info` command's per-kind reports. Each kind of JW file has its own
// reporter; the dispatcher in info.cpp probes the kinds in turn.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/entities.h"

namespace tenzu::cli {

// A double as text with all the digits it needs to read back the same.
inline std::string FormatNumber(double v) {
  std::ostringstream os;
  os.precision(17);
  os << v;
  return os.str();
}

// What `info` shows for one file: the JSON object (always with "path" and
// "ok", and "error" when ok is false) and the same as plain text lines.
// (bugprone-exception-escape: nlohmann::json's destructor may allocate for
// deep values, and a report's are shallow.)
struct InfoReport {  // NOLINT(bugprone-exception-escape)
  // Only the JSON object is shown (--json); otherwise only the text. A
  // reporter of long lists makes just the one that is shown.
  bool wantJson = false;
  nlohmann::ordered_json json;
  std::string text;   // shown on stdout in text mode when ok
  std::string error;  // shown on stderr when not ok
  // A list too long to hold as text (a drawing's block definitions may be
  // millions) is written straight to the output when the report is shown:
  // after `text`, or in JSON as the binary placeholder's value. It reads
  // what `listSource` keeps alive.
  std::function<void(std::ostream&)> writeList;
  std::shared_ptr<const void> listSource;

  // Records a failure with its reason; returns false for the reporter to return.
  bool Fail(std::string why) {
    error = std::move(why);
    json["ok"] = false;
    json["error"] = error;
    return false;
  }
};

// The drawing's entity counts per kind and its block definitions with their
// names and counts: "counts" and "block_definitions" in the JSON object, or the
// "entities" and "block definitions" lines of the text. The list of
// definitions is written when the report is shown, from `document`, which
// holds `drawing` and `definitions`.
void AddDrawingCounts(std::shared_ptr<const void> document, const EntityList& drawing,
                      const BlockDefinitionList& definitions, int32_t definitionCount, InfoReport& report);

// JWS figure file: kind, version, layer-group scales, entity counts per kind,
// block definitions with their names and counts. False when the read fails.
bool InfoJws(const std::string& path, InfoReport& report);

// JWW drawing: signature, version, memo, paper size, write group, the 16
// group scales and names, then the drawing's counts as for JWS files. False
// when the drawing cannot be read whole, a version below 220 included.
bool InfoJww(const std::string& path, InfoReport& report);

// JWC drawing (recognised by its signature or its extension) and JWK file
// (by its extension): identification text, the two memo lines and the
// header's numbers. False when the file is shorter than the header.
bool InfoJwc(const std::string& path, InfoReport& report);
bool InfoJwk(const std::string& path, InfoReport& report);

}  // namespace tenzu::cli
