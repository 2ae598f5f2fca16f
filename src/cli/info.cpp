#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "cli/commands.h"
#include "cli/info.h"
#include "convert/convert.h"
#include "formats/jwc.h"
#include "formats/jws.h"
#include "formats/jww.h"
#include "io/file_read.h"
#include "util/display_text.h"
#include "util/path_text.h"
#include "util/sjis.h"

namespace tenzu::cli {
namespace {

// Calls f(key, count) for every entity kind, in the order of their numbers.
template <class F>
void ForEachCount(const EntityList& l, F&& f) {
  ForEachEntityKind([&]<class K>(K) { f(K::kCountKey, static_cast<int32_t>(K::Records(l).size())); });
}

nlohmann::ordered_json Counts(const EntityList& l) {
  nlohmann::ordered_json c = nlohmann::ordered_json::object();
  ForEachCount(l, [&c](const char* key, int32_t n) { c[key] = n; });
  return c;
}

// "lines=1 arcs=0 ..." for the text output.
std::string CountsText(const EntityList& l) {
  std::string s;
  ForEachCount(l, [&s](const char* key, int32_t n) {
    if (!s.empty()) s += ' ';
    s += key;
    s += '=';
    s += std::to_string(n);
  });
  return s;
}

// {"lines":1,...} as dump() writes the object Counts() makes, without making it.
void AppendCountsJson(const EntityList& l, std::string& out) {
  out += '{';
  bool first = true;
  ForEachCount(l, [&](const char* key, int32_t n) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += key;
    out += "\":";
    out += std::to_string(n);
  });
  out += '}';
}

// One line of JSON for the object, as dump() writes it, except that strings
// are taken as bytes: a path that is not UTF-8 keeps each stray byte as a
// lone surrogate \udc80..\udcff, and no string carries a raw control.
void AppendJson(const nlohmann::ordered_json& j, std::string& out) {
  if (j.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : j.items()) {
      if (!first) out += ',';
      first = false;
      out += JsonStringLiteral(key);
      out += ':';
      AppendJson(value, out);
    }
    out += '}';
  } else if (j.is_array()) {
    out += '[';
    for (size_t i = 0; i < j.size(); ++i) {
      if (i > 0) out += ',';
      AppendJson(j[i], out);
    }
    out += ']';
  } else if (j.is_string()) {
    out += JsonStringLiteral(j.get_ref<const std::string&>());
  } else if (j.is_binary()) {
    // JSON text already written out (a long list, kept as text rather than
    // as one object per entry).
    const auto& raw = j.get_binary();
    out.append(raw.begin(), raw.end());
  } else {
    out += j.dump();
  }
}

// Tries each kind of file the command knows. Kinds are probed by their
// signature; the first that accepts the file reports on it.
bool InfoFile(const std::string& path, InfoReport& report) {
  std::vector<uint8_t> head;
  std::string why;
  if (!ReadFilePrefix(path, 1, head, &why)) return report.Fail("cannot read the file: " + why);
  if (IsJwsFile(path)) return InfoJws(path, report);
  if (IsJwwFile(path)) return InfoJww(path, report);
  // JWC drawings carry a signature; JWK files have none and go by their extension.
  const std::string ext = UpperExtension(path);
  if (IsJwcFile(path) || ext == ".JWC") return InfoJwc(path, report);
  if (ext == ".JWK") return InfoJwk(path, report);
  return report.Fail("not a JW file (JWS, JWW, JWC or JWK)");
}

int RunInfo(const std::vector<std::string>& files, bool json) {
  int status = 0;
  for (const std::string& path : files) {
    InfoReport report;
    report.json = nlohmann::ordered_json::object();
    report.json["path"] = path;
    report.wantJson = json;
    bool ok = false;
    try {
      ok = InfoFile(path, report);
    } catch (const std::bad_alloc&) {
      // A file too large for the memory left fails alone; its partial report goes.
      report.text.clear();
      report.json = nlohmann::ordered_json::object();
      report.json["path"] = path;
      ok = report.Fail(kOutOfMemoryText);
    }
    if (!ok) {
      status = 1;
      std::cerr << "tenzu-cli: " << EscapeControls(path) << ": " << EscapeControls(report.error) << '\n';
    }
    if (json) {
      std::string line;
      AppendJson(report.json, line);
      std::cout << line << '\n';
    } else if (ok) {
      std::cout << report.text;
    }
  }
  std::cout.flush();
  return status;
}

}  // namespace

bool InfoJws(const std::string& path, InfoReport& report) {
  nlohmann::ordered_json& j = report.json;
  j["kind"] = "jws";
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadWholeFile(path, bytes, &why)) return report.Fail("cannot read the file: " + why);
  JwsDocument jws;
  std::string error;
  if (!ParseJws(bytes, jws, &error)) return report.Fail("not a readable JWS file: " + error);
  j["version"] = jws.Version;
  nlohmann::ordered_json scales = nlohmann::ordered_json::array();
  for (const LayerGroupEntry& g : jws.LayerGroups) scales.push_back(g.Scale);
  j["scales"] = scales;
  if (!report.wantJson) {
    std::string& t = report.text;
    t += EscapeControls(path) + '\n';
    t += "  kind: jws\n";
    t += "  version: " + std::to_string(jws.Version) + '\n';
    t += "  scales:";
    for (const LayerGroupEntry& g : jws.LayerGroups) t += ' ' + FormatNumber(g.Scale);
    t += '\n';
  }
  AddDrawingCounts(jws, jws.BlockDefinitions, jws.BlockDefinitionCount, report);
  j["ok"] = true;
  return true;
}

void AddDrawingCounts(const EntityList& drawing, const std::vector<BlockDefinition>& definitions,
                      int32_t definitionCount, InfoReport& report) {
  if (report.wantJson) {
    report.json["counts"] = Counts(drawing);
    // A file may hold millions of block definitions: their list is written as
    // JSON text at once, not held as an object per definition.
    std::string defs = "[";
    for (const BlockDefinition& d : definitions) {
      if (defs.size() > 1) defs += ',';
      defs += "{\"name\":";
      defs += JsonStringLiteral(Cp932ToUtf8(d.Name));
      defs += ",\"counts\":";
      AppendCountsJson(d, defs);
      defs += '}';
    }
    defs += ']';
    report.json["block_definitions"] = nlohmann::ordered_json::binary(std::vector<uint8_t>(defs.begin(), defs.end()));
    return;
  }
  std::string& t = report.text;
  t += "  entities: " + std::to_string(drawing.EntityCount) + " (" + CountsText(drawing) + ")\n";
  t += "  block definitions: " + std::to_string(definitionCount) + '\n';
  for (size_t i = 0; i < definitions.size(); ++i) {
    const BlockDefinition& d = definitions[i];
    t += "    " + std::to_string(i + 1) + ". \"" + EscapeControls(Cp932ToUtf8(d.Name)) +
         "\": " + std::to_string(d.EntityCount) + " (" + CountsText(d) + ")\n";
  }
}

void AddInfoCommand(CLI::App& app, int& exitCode) {
  struct Options {
    bool json = false;
    std::vector<std::string> files;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand("info", "Show what JW files hold");
  cmd->add_flag("--json", opts->json, "One JSON object per file");
  cmd->add_option("FILE", opts->files, "Files to inspect")->required();
  cmd->callback([opts, &exitCode] { exitCode = RunInfo(opts->files, opts->json); });
}

}  // namespace tenzu::cli
