#include "settings/ini_file.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "archive/archive.h"
#include "io/file_read.h"
#include "io/path_info.h"
#include "io/staged_file.h"
#include "io/system_error.h"
#include "util/text.h"
#include "util/path_text.h"

namespace tenzu {

namespace {

// White space around names and values, as the private-profile parser skips it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1a'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal without regard to the case of ASCII letters; the trail byte of a
// double-byte character is compared as it is.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  bool trail = false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (trail) {
      if (a[i] != b[i]) return false;
      trail = false;
    } else {
      if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
      trail = IsLeadByte(static_cast<uint8_t>(a[i]));
    }
  }
  return true;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// One line of the file: its text without the line end, and the line end.
struct IniLine {
  std::string_view Text;
  std::string_view Eol;  // "\r\n", "\n" or "" for a last line without one
};

enum class IniLineKind { Other, Section, Key };

struct IniLineInfo {
  IniLineKind Kind = IniLineKind::Other;
  std::string_view Name;   // section or key name, trimmed
  std::string_view Value;  // key value, trimmed
  size_t ValueStart = 0;   // offset in Text where the value part starts (after "=")
  bool HasEquals = false;
};

std::vector<IniLine> SplitLines(std::string_view content) {
  std::vector<IniLine> lines;
  size_t pos = 0;
  while (pos < content.size()) {
    const size_t nl = content.find('\n', pos);
    if (nl == std::string_view::npos) {
      lines.push_back({content.substr(pos), {}});
      break;
    }
    size_t end = nl;
    if (end > pos && content[end - 1] == '\r') --end;
    lines.push_back({content.substr(pos, end - pos), content.substr(end, nl + 1 - end)});
    pos = nl + 1;
  }
  return lines;
}

IniLineInfo Classify(std::string_view text, bool first) {
  IniLineInfo info;
  size_t start = 0;
  if (first && text.substr(0, kUtf8Bom.size()) == kUtf8Bom) start = kUtf8Bom.size();
  while (start < text.size() && IsBlank(text[start])) ++start;
  std::string_view t = text.substr(start);
  if (t.empty()) return info;
  if (t.front() == '[') {
    const size_t close = t.rfind(']');
    if (close != std::string_view::npos) {
      info.Kind = IniLineKind::Section;
      info.Name = Trim(t.substr(1, close - 1));
      return info;
    }
  }
  info.Kind = IniLineKind::Key;
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) {
    info.Name = Trim(t);
    info.ValueStart = text.size();
    return info;
  }
  info.HasEquals = true;
  info.Name = Trim(t.substr(0, eq));
  info.Value = Trim(t.substr(eq + 1));
  info.ValueStart = start + eq + 1;
  return info;
}

// Where a key sits in the file, by line numbers.
struct KeyLookup {
  bool SectionFound = false;
  size_t SectionLine = 0;
  size_t LastFilledLine = 0;  // last non-blank line of the section (its header at least)
  bool KeyFound = false;
  size_t KeyLine = 0;
  IniLineInfo Key;
};

// The first section of that name, and the first key of that name in it.
KeyLookup Find(const std::vector<IniLine>& lines, std::string_view section, std::string_view key) {
  KeyLookup r;
  for (size_t i = 0; i < lines.size(); ++i) {
    const IniLineInfo info = Classify(lines[i].Text, i == 0);
    if (!r.SectionFound) {
      if (info.Kind == IniLineKind::Section && SameName(info.Name, section)) {
        r.SectionFound = true;
        r.SectionLine = r.LastFilledLine = i;
      }
      continue;
    }
    if (info.Kind == IniLineKind::Section) break;
    if (info.Kind == IniLineKind::Other) continue;
    r.LastFilledLine = i;
    if (!r.KeyFound && SameName(info.Name, key)) {
      r.KeyFound = true;
      r.KeyLine = i;
      r.Key = info;
    }
  }
  return r;
}

bool HoldsBreak(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// The line end this file uses: that of its first line, "\r\n" for a new file.
std::string_view FileEol(const std::vector<IniLine>& lines) {
  if (!lines.empty() && !lines.front().Eol.empty()) return lines.front().Eol;
  return "\r\n";
}

// Replaces a file by `content` in one step, the way every file of the
// program is replaced: the new content complete and synced beside it, then
// given the name. The file keeps its permissions.
bool ReplaceFile(const std::string& file, const std::string& content, bool existed, uint32_t permissions) {
  StagedFile staged;
  std::string error;
  bool backedUp = false;
  if (!staged.Create(FolderOf(file), error)) return false;
  if (existed && !staged.SetPermissions(permissions)) return false;
  return staged.Write(content, error) && staged.Sync(error) &&
         staged.Commit(file, std::string(), backedUp, error);
}

}  // namespace

bool IniReadText(std::string_view content, std::string_view section, std::string_view key,
                 std::string& value, size_t size) {
  value.clear();
  if (size == 0) return false;
  const std::vector<IniLine> lines = SplitLines(content);
  const KeyLookup found = Find(lines, Trim(section), Trim(key));
  if (!found.KeyFound) return false;
  std::string_view v = found.Key.Value;
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  if (v.size() > size - 1) v = v.substr(0, size - 1);
  value.assign(v);
  return !value.empty();
}

bool IniWriteText(std::string& content, std::string_view section, std::string_view key,
                  std::string_view value) {
  if (HoldsBreak(section) || HoldsBreak(key) || HoldsBreak(value)) return false;
  section = Trim(section);
  key = Trim(key);
  if (section.empty() || key.empty()) return false;
  if (key.find('=') != std::string_view::npos || key.front() == '[') return false;

  const std::vector<IniLine> lines = SplitLines(content);
  const std::string_view eol = FileEol(lines);
  const KeyLookup found = Find(lines, section, key);

  std::string out;
  out.reserve(content.size() + section.size() + key.size() + value.size() + 8);
  auto keyLine = [&] {
    out.append(key);
    out.push_back('=');
    out.append(value);
  };

  if (!found.SectionFound) {
    out.assign(content);
    if (!out.empty() && out.back() != '\n') out.append(eol);
    out.push_back('[');
    out.append(section);
    out.push_back(']');
    out.append(eol);
    keyLine();
    out.append(eol);
    content = std::move(out);
    return true;
  }

  for (size_t i = 0; i < lines.size(); ++i) {
    const IniLine& line = lines[i];
    if (found.KeyFound && i == found.KeyLine) {
      // Keep the line up to its "=" (the key as the file spells it), replace the rest.
      if (found.Key.HasEquals) {
        out.append(line.Text.substr(0, found.Key.ValueStart));
      } else {
        out.append(line.Text);
        out.push_back('=');
      }
      out.append(value);
      out.append(line.Eol);
      continue;
    }
    out.append(line.Text);
    out.append(line.Eol);
    if (!found.KeyFound && i == found.LastFilledLine) {
      if (line.Eol.empty()) out.append(eol);
      keyLine();
      out.append(line.Eol.empty() ? std::string_view() : eol);
    }
  }
  content = std::move(out);
  return true;
}

bool IniRead(std::string_view section, std::string_view key, std::string& value, size_t size,
             const std::string& file) {
  value.clear();
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(file, bytes)) return false;
  return IniReadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     section, key, value, size);
}

bool IniWrite(std::string_view section, std::string_view key, std::string_view value,
              const std::string& file) {
  // A link to the settings file is followed, so the file it names is updated.
  std::string target = file;
  if (QueryPathNoFollow(file).Kind == PathKind::Link) {
    target = ResolvedPath(file);
    if (target.empty()) return false;
  }

  std::string content;
  bool existed = false;
  const PathInfo info = QueryPath(target);
  if (info.Kind != PathKind::Missing) {
    if (info.Kind != PathKind::File) return false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(target, bytes)) return false;  // never replace a file that could not be read
    content.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    existed = true;
  } else if (info.Error != SystemErrorOf(SystemFailure::NotFound)) {
    return false;
  }
  if (!IniWriteText(content, section, key, value)) return false;
  return ReplaceFile(target, content, existed, info.Permissions);
}

}  // namespace tenzu
