// The rows of the file list: what the window's grid and `tenzu-cli list` show
// for one folder, as values; row_text.h gives the texts they are shown as.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tenzu {

// The JW kind a file's extension names, which decides how its memo is read:
// JWW (with JW$, Jw_cad's own copy), JWS, JWC, JWK, a backup of any of them
// (BAK, BK?; its start tells which), or none.
enum class JwKind { None, Jww, Jws, Jwc, Jwk, Backup };

// The kind of an upper-cased extension with its dot (".JWW").
JwKind JwKindOf(std::string_view upperExtension);

// What the file system says of a file beyond its size and time.
struct FileAttributes {
  bool ReadOnly = false;  // the user cannot write it (see IsReadOnlyFile)
  friend bool operator==(const FileAttributes&, const FileAttributes&) = default;
};

struct FileRow {
  std::string Name;          // file name as the file system gives it, without folder
  int64_t Size = 0;          // file size in bytes
  int64_t ModifiedTime = 0;  // last change, seconds since 1970-01-01 UTC
  FileAttributes Attributes;
  std::string Extension;  // upper-cased extension with its dot, "" without one: the kind column
  JwKind Kind = JwKind::None;
  std::string Memo;  // drawing memo, CP932 bytes, in the MemoForm the rows were listed with
};

// Which files a listing takes, by name: every file, every JW kind ("*.jw?",
// which also takes a name ending in ".jw"), JWW drawings, JWS figures.
enum class FileFilter { All, JwAny, Jww, Jws };

// The wildcard mask of a filter: "*.*", "*.jw?", "*.jww", "*.jws".
const char* FilterMask(FileFilter filter);
// Matches a file name against the mask of a filter, ignoring letter case.
bool MatchesFilter(const std::string& name, FileFilter filter);

// How a memo's control bytes are given: dropped, as the window's list shows
// them, or kept for a listing that escapes them (`tenzu-cli list`). Kept, a
// memo loses only what ends it: the final line break of a JWW memo and of
// each JWC or JWK memo field, and the NUL bytes that fill such a field.
enum class MemoForm { Cleaned, Kept };

// The memo the list shows for a JWC or JWK header: both memo lines joined by
// a blank, control bytes removed (the blanks of the fixed-width fields stay).
std::string TwoLineMemo(const std::string& memo1, const std::string& memo2, MemoForm form = MemoForm::Cleaned);

// The memo of a JWW header, in the given form.
std::string JwwMemoText(const std::string& memo, MemoForm form = MemoForm::Cleaned);

// The drawing memo of one file, chosen by its extension (JWC, JWK, JWW/JW$,
// BAK/BK? sniffing); empty when the file has none or cannot be read.
std::string GetFileMemo(const std::string& path, MemoForm form = MemoForm::Cleaned);

// Lists the regular, non-hidden files of a folder matching the filter, in the
// file system's order. `stopRequested` is polled before each file; when it
// returns true the listing stops and the result is false (rows so far kept).
bool ListFolderRows(const std::string& folder, FileFilter filter, std::vector<FileRow>& rows,
                    const std::function<bool()>& stopRequested = {}, MemoForm form = MemoForm::Cleaned);

}  // namespace tenzu
