// `info` for the older JWC drawings and JWK files: their fixed-size headers.
#include <cmath>
#include <variant>

#include "browse/file_list.h"
#include "cli/info.h"
#include "formats/jwc.h"
#include "formats/jwk.h"
#include "util/display_text.h"
#include "util/sjis.h"
#include "util/text.h"

namespace tenzu::cli {
namespace {

// Each element is a variant, and visiting it stores the number under the type it holds, so
// integers and floating-point values stay distinct in the JSON.
template <class Value, size_t N>
nlohmann::ordered_json Values(const std::array<Value, N>& values) {
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  for (const Value& v : values) std::visit([&a](auto x) { a.push_back(x); }, v);
  return a;
}

// The header's texts and numbers; "memo" as the file list shows it.
template <class Header>
void Report(const char* kind, const Header& h, const std::vector<nlohmann::ordered_json>& lines,
            const std::string& path, InfoReport& report) {
  // Fills both the JSON object and the text, whichever of them will be shown, because a header is
  // small and the text reuses values from the JSON.
  nlohmann::ordered_json& j = report.json;
  j["kind"] = kind;
  j["id_text"] = Cp932ToUtf8(CleanText(h.IdText));
  j["memo1"] = Cp932ToUtf8(CleanText(h.Memo1));
  j["memo2"] = Cp932ToUtf8(CleanText(h.Memo2));
  j["memo"] = Cp932ToUtf8(TwoLineMemo(h.Memo1, h.Memo2));
  nlohmann::ordered_json values = nlohmann::ordered_json::array();
  // Each header line stays an array of its own inside "values": three for JWC, one for JWK.
  for (const auto& l : lines) values.push_back(l);
  j["values"] = values;
  j["ok"] = true;
  std::string& t = report.text;
  t += EscapeControls(path) + '\n';
  t += std::string("  kind: ") + kind + '\n';
  t += "  id: " + EscapeControls(j["id_text"].get<std::string>()) + '\n';
  // The text shows the memo's control bytes escaped, as `list` does.
  t += "  memo: " + EscapeControls(Cp932ToUtf8(TwoLineMemo(h.Memo1, h.Memo2, MemoForm::Kept))) + '\n';
  // Lines are numbered from 1, and dump() writes each as a bracketed JSON array.
  for (size_t i = 0; i < lines.size(); ++i) t += "  line " + std::to_string(i + 1) + ": " + lines[i].dump() + '\n';
}

// Sets the kind before failing, so that the JSON of an unreadable file still names the format that
// was tried. Returns false for the caller to pass on.
bool Fail(InfoReport& report, const char* kind, std::string error) {
  report.json["kind"] = kind;
  return report.Fail(std::move(error));
}

}  // namespace

// Reads only the header. On failure nothing but the kind and the error is added to the report.
bool InfoJwc(const std::string& path, InfoReport& report) {
  JwcDocument jwc;
  if (!ReadJwcHeader(path, jwc)) return Fail(report, "jwc", "not a readable JWC file: shorter than 800 bytes");
  Report("jwc", jwc.Header,
         {Values(jwc.Header.Line1Values), Values(jwc.Header.Line2Values), Values(jwc.Header.Line3Values)}, path,
         report);
  return true;
}

// Works as InfoJwc does, but this header has a single line of values.
bool InfoJwk(const std::string& path, InfoReport& report) {
  JwkDocument jwk;
  if (!ReadJwkHeader(path, jwk)) return Fail(report, "jwk", "not a readable JWK file: shorter than 400 bytes");
  Report("jwk", jwk.Header, {Values(jwk.Header.Line1Values)}, path, report);
  return true;
}

}  // namespace tenzu::cli
