#include "browse/file_list.h"

#include <string_view>

#include "archive/archive.h"
#include "formats/jwc.h"
#include "formats/jwk.h"
#include "formats/jww.h"
#include "io/file_read.h"
#include "io/folder_entries.h"
#include "io/path_info.h"
#include "model/jww_document.h"
#include "util/path_text.h"
#include "util/text.h"

namespace tenzu {

namespace {

// Wildcard match without regard to the case of ASCII letters: "*" any run of
// characters, "?" one character or, at the end of the name, none (so "*.jw?"
// also takes a name ending in ".jw", as the Windows file search does).
bool WildcardMatch(std::string_view name, std::string_view mask) {
  size_t n = 0, m = 0;
  size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || UpperAscii(mask[m]) == UpperAscii(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && (mask[m] == '*' || mask[m] == '?')) ++m;
  return m == mask.size();
}

// Enough of a backup file for a JWC header and most JWW list headers.
constexpr size_t kBackupProbeBytes = 8192;

std::string JwcMemo(const std::string& path, MemoForm form) {
  JwcDocument jwc;
  if (!ReadJwcHeader(path, jwc)) return {};
  return TwoLineMemo(jwc.Header.Memo1, jwc.Header.Memo2, form);
}

std::string JwkMemo(const std::string& path, MemoForm form) {
  JwkDocument jwk;
  if (!ReadJwkHeader(path, jwk)) return {};
  return TwoLineMemo(jwk.Header.Memo1, jwk.Header.Memo2, form);
}

std::string JwwMemo(const std::string& path, MemoForm form) {
  JwwDocument jww;
  if (!ReadJwwListInfo(path, jww)) return {};
  return JwwMemoText(jww.Header.Memo, form);
}

// What may end a JWC or JWK memo field: its line break and the NUL filling.
constexpr std::string_view kFieldEnd("\r\n\0", 3);

// The text without the bytes in `ends` at its end.
std::string WithoutTrailing(std::string text, std::string_view ends) {
  const size_t keep = text.find_last_not_of(ends);
  text.erase(keep == std::string::npos ? 0 : keep + 1);
  return text;
}

}  // namespace

const char* FilterMask(FileFilter filter) {
  switch (filter) {
    case FileFilter::All: break;
    case FileFilter::JwAny: return "*.jw?";
    case FileFilter::Jww: return "*.jww";
    case FileFilter::Jws: return "*.jws";
  }
  return "*.*";
}

bool MatchesFilter(const std::string& name, FileFilter filter) {
  const std::string_view mask = FilterMask(filter);
  if (mask == "*.*") return true;  // every name, with or without an extension
  return WildcardMatch(name, mask);
}

std::string TwoLineMemo(const std::string& memo1, const std::string& memo2, MemoForm form) {
  if (form == MemoForm::Kept) return WithoutTrailing(memo1, kFieldEnd) + " " + WithoutTrailing(memo2, kFieldEnd);
  return CleanText(memo1 + " " + memo2);
}

std::string JwwMemoText(const std::string& memo, MemoForm form) {
  return form == MemoForm::Kept ? WithoutTrailing(memo, "\r\n") : CleanText(memo);
}

JwKind JwKindOf(std::string_view ext) {
  if (ext == ".JWW" || ext == ".JW$") return JwKind::Jww;
  if (ext == ".JWS") return JwKind::Jws;
  if (ext == ".JWC") return JwKind::Jwc;
  if (ext == ".JWK") return JwKind::Jwk;
  if (ext == ".BAK" || ext.starts_with(".BK")) return JwKind::Backup;
  return JwKind::None;
}

std::string GetFileMemo(const std::string& path, MemoForm form) {
  const JwKind kind = JwKindOf(UpperExtension(path));
  if (kind == JwKind::Jwc) return JwcMemo(path, form);
  if (kind == JwKind::Jwk) return JwkMemo(path, form);
  if (kind == JwKind::Jww) return JwwMemo(path, form);
  if (kind == JwKind::Backup) {
    // A backup of either kind: the file's start is read once and tells which.
    std::vector<uint8_t> head;
    if (!ReadFilePrefix(path, kBackupProbeBytes, head)) return {};
    if (IsJwcSignature(head)) {
      JwcDocument jwc;
      if (!ParseJwcHeader(head, jwc)) return {};
      return TwoLineMemo(jwc.Header.Memo1, jwc.Header.Memo2, form);
    }
    if (IsJwwSignature(head)) {
      JwwDocument jww;
      if (ParseJwwListInfo(head, jww)) return JwwMemoText(jww.Header.Memo, form);
      // A header longer than the bytes read (long names) is read on from the file.
      return head.size() == kBackupProbeBytes ? JwwMemo(path, form) : std::string();
    }
  }
  return {};
}

bool ListFolderRows(const std::string& folder, FileFilter filter, std::vector<FileRow>& rows,
                    const std::function<bool()>& stopRequested, MemoForm form) {
  rows.clear();
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base.push_back('/');
  bool finished = true;
  // A folder that has vanished lists no files.
  ForEachFolderEntry(base, [&](const FolderEntry& entry) {
    const std::string& name = entry.Name;
    if (name.empty() || name[0] == '.') return true;  // hidden
    if (!MatchesFilter(name, filter)) return true;
    const std::string path = base + name;
    const PathInfo info = QueryPath(path);
    if (info.Kind != PathKind::File) return true;
    if (stopRequested && stopRequested()) {
      finished = false;
      return false;
    }
    FileRow row;
    row.Name = name;
    row.Size = static_cast<int64_t>(info.Size);
    row.ModifiedTime = info.ModifiedTime;
    row.Attributes.ReadOnly = IsReadOnlyFile(path, info);
    row.Extension = UpperExtension(name);
    row.Kind = JwKindOf(row.Extension);
    row.Memo = GetFileMemo(path, form);
    rows.push_back(std::move(row));
    return true;
  });
  return finished;
}

}  // namespace tenzu
