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
#include "util/path_text.h"
#include "util/text.h"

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

bool HoldsBreak(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

}  // namespace

// Where a key sits: its section's block, the section's last line that is not
// blank (its section line at least) and the key's line.
struct IniDocument::Lookup {
  bool SectionFound = false;
  size_t Block = 0;
  size_t LastFilledLine = 0;
  bool KeyFound = false;
  size_t KeyLine = 0;
  IniLineInfo Key;
};

IniDocument::IniDocument(std::string content) {
  const std::string_view text = Keep(std::move(content));
  blocks_.emplace_back();
  bool first = true;
  for (const IniLine& line : SplitLines(text)) {
    if (Classify(line.Text, first).Kind == IniLineKind::Section) blocks_.emplace_back();
    blocks_.back().Lines.push_back({line.Text, line.Eol});
    first = false;
  }
}

std::string_view IniDocument::Keep(std::string text) {
  texts_.push_back(std::move(text));
  return texts_.back();
}

// The first section of that name, and the first key of that name in it.
IniDocument::Lookup IniDocument::Find(std::string_view section, std::string_view key) const {
  Lookup r;
  for (size_t b = 1; b < blocks_.size() && !r.SectionFound; ++b) {
    if (SameName(Classify(blocks_[b].Lines.front().Text, blocks_[0].Lines.empty() && b == 1).Name, section)) {
      r.SectionFound = true;
      r.Block = b;
    }
  }
  if (!r.SectionFound) return r;
  const std::vector<Line>& lines = blocks_[r.Block].Lines;
  for (size_t i = 1; i < lines.size(); ++i) {
    const IniLineInfo info = Classify(lines[i].Text, false);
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

IniDocument::Line* IniDocument::LastLine() {
  for (size_t b = blocks_.size(); b-- > 0;)
    if (!blocks_[b].Lines.empty()) return &blocks_[b].Lines.back();
  return nullptr;
}

// The line end this file uses: that of its first line, "\r\n" for a new file.
std::string_view IniDocument::FileEol() const {
  for (const Block& block : blocks_)
    if (!block.Lines.empty()) return block.Lines.front().Eol.empty() ? "\r\n" : block.Lines.front().Eol;
  return "\r\n";
}

bool IniDocument::Read(std::string_view section, std::string_view key, std::string& value, size_t size) const {
  value.clear();
  if (size == 0) return false;
  const Lookup found = Find(Trim(section), Trim(key));
  if (!found.KeyFound) return false;
  std::string_view v = found.Key.Value;
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  if (v.size() > size - 1) v = v.substr(0, size - 1);
  value.assign(v);
  return !value.empty();
}

bool IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
  if (HoldsBreak(section) || HoldsBreak(key) || HoldsBreak(value)) return false;
  section = Trim(section);
  key = Trim(key);
  if (section.empty() || key.empty()) return false;
  if (key.find('=') != std::string_view::npos || key.front() == '[') return false;

  const std::string_view eol = FileEol();
  const std::string keyLine = std::string(key) + '=' + std::string(value);
  const Lookup found = Find(section, key);
  if (!found.SectionFound) {
    // A new section at the end, after a line end for a last line without one.
    if (Line* last = LastLine(); last && last->Eol.empty()) last->Eol = eol;
    Block block;
    block.Lines.push_back({Keep('[' + std::string(section) + ']'), eol});
    block.Lines.push_back({Keep(keyLine), eol});
    blocks_.push_back(std::move(block));
    return true;
  }
  std::vector<Line>& lines = blocks_[found.Block].Lines;
  if (found.KeyFound) {
    // Keep the line up to its "=" (the key as the file spells it), replace the rest.
    Line& line = lines[found.KeyLine];
    std::string text(found.Key.HasEquals ? line.Text.substr(0, found.Key.ValueStart) : line.Text);
    if (!found.Key.HasEquals) text.push_back('=');
    text.append(value);
    line.Text = Keep(std::move(text));
    return true;
  }
  // A new key after the section's last line that is not blank; after the
  // file's last line, that line gets the line end and the key has none.
  Line& after = lines[found.LastFilledLine];
  const bool wasLast = after.Eol.empty();
  if (wasLast) after.Eol = eol;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(found.LastFilledLine + 1),
               Line{Keep(keyLine), wasLast ? std::string_view() : eol});
  return true;
}

std::string IniDocument::Text() const {
  size_t size = 0;
  for (const Block& block : blocks_)
    for (const Line& line : block.Lines) size += line.Text.size() + line.Eol.size();
  std::string out;
  out.reserve(size);
  for (const Block& block : blocks_)
    for (const Line& line : block.Lines) out.append(line.Text).append(line.Eol);
  return out;
}

bool IniReadText(std::string_view content, std::string_view section, std::string_view key, std::string& value,
                 size_t size) {
  return IniDocument(std::string(content)).Read(section, key, value, size);
}

bool IniWriteText(std::string& content, std::string_view section, std::string_view key, std::string_view value) {
  IniDocument document(std::move(content));
  const bool written = document.Write(section, key, value);
  content = document.Text();
  return written;
}

bool ReadIniFile(const std::string& file, std::string& content) {
  content.clear();
  const PathInfo info = QueryPath(file);
  // Missing, its folder too (the user's folder before the first save; on
  // Windows a missing folder is an error of its own): nothing to read yet.
  if (info.Kind == PathKind::Missing) return IsNotFoundError(info.Error);
  if (info.Kind != PathKind::File) return false;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(file, bytes)) return false;
  content.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return true;
}

bool WriteIniFile(const std::string& file, std::string_view content) {
  // A link to the settings file is followed, so the file it names is updated.
  std::string target = file;
  if (QueryPathNoFollow(file).Kind == PathKind::Link) {
    target = ResolvedPath(file);
    if (target.empty()) return false;
  }
  const PathInfo info = QueryPath(target);
  if (info.Kind != PathKind::Missing && info.Kind != PathKind::File) return false;
  if (info.Kind == PathKind::Missing && !IsNotFoundError(info.Error)) return false;
  // The new content complete and synced beside the file, then given its name.
  StagedFile staged;
  std::string error;
  bool backedUp = false;
  if (!staged.Create(FolderOf(target), error)) return false;
  if (info.Kind == PathKind::File && !staged.SetPermissions(info.Permissions)) return false;
  return staged.Write(content, error) && staged.Sync(error) && staged.Commit(target, std::string(), backedUp, error);
}

bool IniRead(std::string_view section, std::string_view key, std::string& value, size_t size, const std::string& file) {
  value.clear();
  std::string content;
  if (!ReadIniFile(file, content)) return false;
  return IniDocument(std::move(content)).Read(section, key, value, size);
}

bool IniWrite(std::string_view section, std::string_view key, std::string_view value, const std::string& file) {
  std::string content;
  // Never replace a file that could not be read.
  if (!ReadIniFile(file, content)) return false;
  IniDocument document(std::move(content));
  return document.Write(section, key, value) && WriteIniFile(file, document.Text());
}

}  // namespace tenzu
