// `tenzu-cli list`: the rows of the file list for one folder, as the window
// shows them, one tab-separated line per file in the file system's order.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "browse/row_text.h"
#include "cli/commands.h"
#include "io/path_info.h"
#include "util/display_text.h"
#include "util/sjis.h"

namespace tenzu::cli {
namespace {

// The filter of a --type value.
FileFilter FilterOf(const std::string& type) {
  if (type == "jw?") return FileFilter::JwAny;
  if (type == "jww") return FileFilter::Jww;
  if (type == "jws") return FileFilter::Jws;
  return FileFilter::All;
}

// Appends one line per row; names are prefixed with `prefix` (the folder's
// path below the listed folder, for -r).
void AppendRows(const std::vector<FileRow>& rows, const std::string& prefix, std::string& out) {
  // Names and memos are escaped: a tab or a line break in them would split
  // the row, and terminal controls in them would reach the terminal.
  for (const FileRow& r : rows) {
    out += EscapeControls(prefix + r.Name);
    out += '\t';
    out += std::to_string(r.Size);
    out += '\t';
    out += EscapeControls(r.Extension);
    out += '\t';
    out += EscapeControls(Cp932ToUtf8(r.Memo));
    out += '\t';
    out += TimeText(r.ModifiedTime);
    out += '\t';
    out += AttributeText(r.Attributes);
    out += '\n';
  }
}

int RunList(const std::string& folder, const std::string& type, bool recursive) {
  if (QueryPath(folder).Kind != PathKind::Folder) {
    std::fprintf(stderr, "tenzu-cli: %s: not a folder\n", EscapeControls(folder).c_str());
    return 2;
  }
  const std::string root = folder.back() == '/' ? folder : folder + "/";
  // With -r, every folder below in the tree's order (hidden folders and
  // folder links left out, as the window's tree shows them), each file named
  // by its path below the listed folder.
  std::vector<std::string> folders{root};
  if (recursive) {
    folders.clear();
    for (const FolderNode& node : ScanFolderTree(root).Nodes) folders.push_back(node.Path);
  }
  std::string out;
  for (const std::string& path : folders) {
    std::vector<FileRow> rows;
    // Memos keep their control bytes, shown escaped below.
    ListFolderRows(path, FilterOf(type), rows, {}, MemoForm::Kept);
    AppendRows(rows, path.substr(root.size()), out);
    // Written folder by folder: a large tree shows as it is read.
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

void AddListCommand(CLI::App& app, int& exitCode) {
  struct Options {
    std::string type = "all";
    std::string folder;
    bool recursive = false;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "list", "List a folder's files as the window does: name, size, kind, memo, time, attributes (tab-separated)");
  cmd->add_option("--type", opts->type, "Which files: all, jw? (every JW kind), jww or jws")
      ->check(CLI::IsMember({"all", "jw?", "jww", "jws"}))
      ->default_str("all");
  cmd->add_flag("-r,--recursive", opts->recursive,
                "Also list the files of every folder below (names given with their sub-folder)");
  cmd->add_option("FOLDER", opts->folder, "Folder to list")->required();
  cmd->callback([opts, &exitCode] { exitCode = RunList(opts->folder, opts->type, opts->recursive); });
}

}  // namespace tenzu::cli
