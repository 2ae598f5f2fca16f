// `info` for JWW drawings: what the header says and what the drawing holds,
// read whole through ReadJwwFile.
#include <memory>
#include <sstream>
#include <string>

#include "cli/info.h"
#include "formats/jww.h"
#include "util/display_text.h"
#include "util/sjis.h"

namespace tenzu::cli {
namespace {

// The memo's lines, the later ones indented under the first; the controls
// inside a line other than CR are escaped.
std::string MemoText(const std::string& utf8) {
  std::string out;
  std::string line;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char ch = utf8[i];
    if (ch == '\r') continue;
    if (ch == '\n') {
      out += EscapeControls(line);
      line.clear();
      if (i + 1 < utf8.size()) out += "\n        ";
      continue;
    }
    line += ch;
  }
  return out + EscapeControls(line);
}

}  // namespace

bool InfoJww(const std::string& path, InfoReport& report) {
  nlohmann::ordered_json& j = report.json;
  j["kind"] = "jww";
  auto document = std::make_shared<JwwDocument>();
  JwwDocument& jww = *document;
  std::string why;
  const bool ok = ReadJwwFile(path, jww, &why);
  const JwwHeader& h = jww.Header;
  if (!ok) {
    if (h.Signature.size() == 8) {
      j["signature"] = Cp932ToUtf8(h.Signature);
      j["version"] = h.Version;
    }
    // The reader's words: a version too old, the row, field and offset
    // where the header ends, or the offset and what the drawing lacked there.
    report.error = "not a readable JWW file: " + why;
    j["ok"] = false;
    j["error"] = report.error;
    return false;
  }
  const std::string memo = Cp932ToUtf8(h.Memo);
  j["signature"] = Cp932ToUtf8(h.Signature);
  j["version"] = h.Version;
  j["memo"] = memo;
  j["paper_size"] = h.PaperSize;
  j["write_group"] = h.WriteGroup;
  nlohmann::ordered_json scales = nlohmann::ordered_json::array();
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  for (const LayerGroupEntry& g : jww.LayerGroups) {
    scales.push_back(g.Scale);
    names.push_back(Cp932ToUtf8(g.Name));
  }
  j["scales"] = scales;
  j["group_names"] = names;

  std::string& t = report.text;
  t += EscapeControls(path) + '\n';
  t += "  kind: jww\n";
  t += "  signature: " + EscapeControls(Cp932ToUtf8(h.Signature)) + '\n';
  t += "  version: " + std::to_string(h.Version) + '\n';
  t += "  memo: " + MemoText(memo) + '\n';
  t += "  paper size: " + std::to_string(h.PaperSize) + '\n';
  t += "  write group: " + std::to_string(h.WriteGroup) + '\n';
  t += "  scales:";
  for (const LayerGroupEntry& g : jww.LayerGroups) t += ' ' + FormatNumber(g.Scale);
  t += '\n';
  t += "  group names:";
  for (const LayerGroupEntry& g : jww.LayerGroups) t += " \"" + EscapeControls(Cp932ToUtf8(g.Name)) + '"';
  t += '\n';
  AddDrawingCounts(document, jww, jww.BlockDefinitions, jww.BlockDefinitionCount, report);
  j["ok"] = true;
  return true;
}

}  // namespace tenzu::cli
