// Access to the settings file, an INI file of the Windows private-profile
// kind: "[section]" lines and "key=value" lines. Sections and keys are found
// without regard to letter case; blanks around names and values do not count;
// a value in a pair of double quotes is returned without them. Writing changes
// or adds one line and keeps every other line of the file byte for byte.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tenzu {

// The text of a settings file held in memory and split once into its
// sections, so that many keys are read and written without going over the
// whole text again for each. Reading and writing behave exactly as
// IniReadText and IniWriteText on the text; Text() gives the text as those
// writes would have left it.
class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string content);
  IniDocument(IniDocument&&) noexcept = default;
  IniDocument& operator=(IniDocument&&) noexcept = default;
  IniDocument(const IniDocument&) = delete;
  IniDocument& operator=(const IniDocument&) = delete;

  bool Read(std::string_view section, std::string_view key, std::string& value, size_t size) const;
  bool Write(std::string_view section, std::string_view key, std::string_view value);
  std::string Text() const;

 private:
  struct Line {
    std::string_view Text;
    std::string_view Eol;  // "\r\n", "\n" or "" for a last line without one
  };
  // The lines before the first section, then one block per section line
  // (the section line first).
  struct Block {
    std::vector<Line> Lines;
  };
  struct Lookup;
  Lookup Find(std::string_view section, std::string_view key) const;
  Line* LastLine();
  std::string_view FileEol() const;
  std::string_view Keep(std::string text);

  std::vector<Block> blocks_;
  // Every text the lines point into; a deque keeps its strings in place.
  std::deque<std::string> texts_;
};

// The whole settings file into `content`. A missing file gives an empty
// text and true; a file that exists but cannot be read (or is no file) gives
// false.
bool ReadIniFile(const std::string& file, std::string& content);

// Replaces the file by `content` in one step: written under a temporary
// name in its folder, synced and renamed over the old one, keeping its
// permissions, so a failure never leaves it half written. A link to the file
// is followed and the file it names replaced. False when the file cannot be
// written, or when it exists and is no file.
bool WriteIniFile(const std::string& file, std::string_view content);

// Reads one key into `value`, cut to size - 1 bytes (nothing for size 0).
// True exactly when a non-empty value came back; a missing file, section or
// key, and an empty value, give false with `value` empty.
bool IniRead(std::string_view section, std::string_view key, std::string& value, size_t size, const std::string& file);

// Writes one key, creating the file, the section or the key when missing.
// The file is replaced as a whole: written under a temporary name in its
// folder and renamed over the old one, so a failure never leaves it half
// written. False when the file cannot be read or written, and when a name or
// the value holds a line break or a NUL byte (it would add lines to the file),
// a name is empty, or the key holds "=" or starts with "[" (it would not read
// back as the same key).
bool IniWrite(std::string_view section, std::string_view key, std::string_view value, const std::string& file);

// The same over the text of a file held in memory.
bool IniReadText(std::string_view content, std::string_view section, std::string_view key, std::string& value,
                 size_t size);
bool IniWriteText(std::string& content, std::string_view section, std::string_view key, std::string_view value);

}  // namespace tenzu
