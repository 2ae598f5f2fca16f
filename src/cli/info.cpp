#include <array>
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
// The same for a run of a list: the entries of each kind that name a record.
template <class F>
void ForEachCount(EntityListView l, F&& f) {
  std::array<int32_t, kLastEntityKind + 1> n{};
  for (const EntityRef& r : l.Refs)
    VisitEntity(*l.Records, r, [&]<class Rec>(const Rec&) { ++n[ArchiveClassOf<Rec>::kKind]; });
  ForEachEntityKind([&]<class K>(K) { f(K::kCountKey, n[K::kKind]); });
}

nlohmann::ordered_json Counts(const EntityList& l) {
  nlohmann::ordered_json c = nlohmann::ordered_json::object();
  ForEachCount(l, [&c](const char* key, int32_t n) { c[key] = n; });
  return c;
}

// "lines=1 arcs=0 ..." for the text output.
template <class List>
std::string CountsText(const List& l) {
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
template <class List>
void AppendCountsJson(const List& l, std::string& out) {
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
// lone surrogate \udc80..\udcff, and no string carries a raw control. A
// binary value stands for the report's long list, written in its place.
void WriteJson(const nlohmann::ordered_json& j, const InfoReport& report, std::ostream& out) {
  if (j.is_object()) {
    out << '{';
    bool first = true;
    for (const auto& [key, value] : j.items()) {
      if (!first) out << ',';
      first = false;
      out << JsonStringLiteral(key) << ':';
      WriteJson(value, report, out);
    }
    out << '}';
  } else if (j.is_array()) {
    out << '[';
    for (size_t i = 0; i < j.size(); ++i) {
      if (i > 0) out << ',';
      WriteJson(j[i], report, out);
    }
    out << ']';
  } else if (j.is_string()) {
    out << JsonStringLiteral(j.get_ref<const std::string&>());
  } else if (j.is_binary()) {
    if (report.writeList) report.writeList(out);
  } else {
    out << j.dump();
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
      report = InfoReport{};
      report.wantJson = json;
      report.json = nlohmann::ordered_json::object();
      report.json["path"] = path;
      ok = report.Fail(kOutOfMemoryText);
    }
    if (!ok) {
      status = 1;
      std::cerr << "tenzu-cli: " << EscapeControls(path) << ": " << EscapeControls(report.error) << '\n';
    }
    if (json) {
      WriteJson(report.json, report, std::cout);
      std::cout << '\n';
    } else if (ok) {
      std::cout << report.text;
      if (report.writeList) report.writeList(std::cout);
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
  auto document = std::make_shared<JwsDocument>();
  JwsDocument& jws = *document;
  std::string error;
  if (!ParseJws(bytes, jws, &error)) return report.Fail("not a readable JWS file: " + error);
  // The drawing is held from here on; its bytes no longer.
  std::vector<uint8_t>().swap(bytes);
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
  AddDrawingCounts(document, jws, jws.BlockDefinitions, jws.BlockDefinitionCount, report);
  j["ok"] = true;
  return true;
}

void AddDrawingCounts(std::shared_ptr<const void> document, const EntityList& drawing,
                      const BlockDefinitionList& definitions, int32_t definitionCount, InfoReport& report) {
  report.listSource = std::move(document);
  const BlockDefinitionList* defs = &definitions;
  if (report.wantJson) {
    report.json["counts"] = Counts(drawing);
    report.json["block_definitions"] = nlohmann::ordered_json::binary(std::vector<uint8_t>{});
    report.writeList = [defs](std::ostream& out) {
      std::string entry;
      out << '[';
      for (size_t i = 0; i < defs->Size(); ++i) {
        const StoredBlockDefinition& d = (*defs)[i];
        entry.clear();
        if (i > 0) entry += ',';
        entry += "{\"name\":";
        entry += JsonStringLiteral(Cp932ToUtf8(defs->NameOf(d)));
        entry += ",\"counts\":";
        AppendCountsJson(defs->EntitiesOf(d), entry);
        entry += '}';
        out << entry;
      }
      out << ']';
    };
    return;
  }
  std::string& t = report.text;
  t += "  entities: " + std::to_string(drawing.EntityCount) + " (" + CountsText(drawing) + ")\n";
  t += "  block definitions: " + std::to_string(definitionCount) + '\n';
  report.writeList = [defs](std::ostream& out) {
    std::string line;
    for (size_t i = 0; i < defs->Size(); ++i) {
      const StoredBlockDefinition& d = (*defs)[i];
      line = "    " + std::to_string(i + 1) + ". \"" + EscapeControls(Cp932ToUtf8(defs->NameOf(d))) +
             "\": " + std::to_string(d.RefCount) + " (" + CountsText(defs->EntitiesOf(d)) + ")\n";
      out << line;
    }
  };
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
