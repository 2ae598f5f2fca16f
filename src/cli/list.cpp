// `tenzu-cli list`: the rows of the file list for one folder, as the window
// shows them, one tab-separated line per file in the file system's order.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "convert/file_list.h"
#include "io/path_info.h"
#include "util/display_text.h"
#include "util/sjis.h"

namespace tenzu::cli {
namespace {

// The filter index of a --type value.
int FilterIndex(const std::string& type) {
  if (type == "jw?") return 1;
  if (type == "jww") return 2;
  if (type == "jws") return 3;
  return 0;
}

int RunList(const std::string& folder, const std::string& type) {
  if (QueryPath(folder).Kind != PathKind::Folder) {
    std::fprintf(stderr, "tenzu-cli: %s: not a folder\n", EscapeControls(folder).c_str());
    return 2;
  }
  std::vector<FileRow> rows;
  ListFolderRows(folder, FilterIndex(type), rows);
  std::string out;
  out.reserve(rows.size() * 96);
  // Names and memos are escaped: a tab or a line break in them would split
  // the row, and terminal controls in them would reach the terminal.
  for (const FileRow& r : rows) {
    out += EscapeControls(r.Name);
    out += '\t';
    out += std::to_string(r.Size);
    out += '\t';
    out += EscapeControls(r.Kind);
    out += '\t';
    out += EscapeControls(Cp932ToUtf8(r.Memo));
    out += '\t';
    out += r.Time;
    out += '\t';
    out += r.Attr;
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

void AddListCommand(CLI::App& app, int& exitCode) {
  struct Options {
    std::string type = "all";
    std::string folder;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "list", "List a folder's files as the window does: name, size, kind, memo, time, attributes (tab-separated)");
  cmd->add_option("--type", opts->type, "Which files: all, jw? (every JW kind), jww or jws")
      ->check(CLI::IsMember({"all", "jw?", "jww", "jws"}))
      ->default_str("all");
  cmd->add_option("FOLDER", opts->folder, "Folder to list")->required();
  cmd->callback([opts, &exitCode] { exitCode = RunList(opts->folder, opts->type); });
}

}  // namespace tenzu::cli
