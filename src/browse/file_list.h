// The rows of the file list: what the window's grid and `tenzu-cli list` show
// for one folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tenzu {

struct FileRow {
  std::string Name;  // file name as the file system gives it, without folder
  int64_t Size = 0;  // file size in bytes
  std::string Kind;  // upper-cased extension with its dot, "" without one
  std::string Memo;  // drawing memo, CP932 bytes, in the MemoForm the rows were listed with
  std::string Time;  // local modification time "yyyy/mm/dd hh:mm:ss", seconds cut to even
  std::string Attr;  // attribute letters ("R " for a file the user cannot write)
};

// Mask of filter index 0..3: "*.*", "*.jw?", "*.jww", "*.jws"; any other index is "*.*".
const char* FilterMask(int filterIndex);
// Matches a file name against the mask of a filter index, ignoring letter case.
bool MatchesFilter(const std::string& name, int filterIndex);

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
// file system's order. `escPressed` is polled before each file; when it
// returns true the listing stops and the result is false (rows so far kept).
bool ListFolderRows(const std::string& folder, int filterIndex, std::vector<FileRow>& rows,
                    const std::function<bool()>& escPressed = {}, MemoForm form = MemoForm::Cleaned);

// The size written in decimal, preceded by blanks to `width` characters.
std::string PadSize(int64_t size, int width);

}  // namespace tenzu
