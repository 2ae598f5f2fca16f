// Access to the settings file, an INI file of the Windows private-profile
// kind: "[section]" lines and "key=value" lines. Sections and keys are found
// without regard to letter case; blanks around names and values do not count;
// a value in a pair of double quotes is returned without them. Writing changes
// or adds one line and keeps every other line of the file byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tenzu {

// Reads one key into `value`, cut to size - 1 bytes (nothing for size 0).
// True exactly when a non-empty value came back; a missing file, section or
// key, and an empty value, give false with `value` empty.
bool IniRead(std::string_view section, std::string_view key, std::string& value, size_t size,
             const std::string& file);

// Writes one key, creating the file, the section or the key when missing.
// The file is replaced as a whole: written under a temporary name in its
// folder and renamed over the old one, so a failure never leaves it half
// written. False when the file cannot be read or written, and when a name or
// the value holds a line break or a NUL byte (it would add lines to the file),
// a name is empty, or the key holds "=" or starts with "[" (it would not read
// back as the same key).
bool IniWrite(std::string_view section, std::string_view key, std::string_view value,
              const std::string& file);

// The same over the text of a file held in memory.
bool IniReadText(std::string_view content, std::string_view section, std::string_view key,
                 std::string& value, size_t size);
bool IniWriteText(std::string& content, std::string_view section, std::string_view key,
                  std::string_view value);

}  // namespace tenzu
