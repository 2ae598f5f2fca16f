#include "util/readable_name.h"

#include <cstdint>

#include "util/display_text.h"
#include "util/path_text.h"
#include "util/sjis.h"

namespace tenzu {
namespace {

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = Utf8SequenceLength(bytes, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// The code point of the valid UTF-8 sequence of `len` bytes at `s`.
uint32_t CodePoint(std::string_view s, size_t len) {
  const auto b = [&s](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(s[k])); };
  switch (len) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

// The converter stands a byte without a character for U+FFFD, and the
// single bytes 0x80, 0xA0 and 0xFD..0xFF for C1 controls or private-use
// characters; user-defined characters are private-use too. None of them
// makes a name readable.
bool ReadsClean(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const size_t len = Utf8SequenceLength(utf8, i);
    if (len == 0) return false;
    const uint32_t c = CodePoint(std::string_view(utf8).substr(i, len), len);
    if (c == 0xFFFD || (c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF)) return false;
    i += len;
  }
  return true;
}

// Valid UTF-8 as it is but for its controls (C0, DEL, C1), and every byte
// outside UTF-8, each byte written "\xNN".
std::string Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  const auto hex = [&out](uint8_t b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  };
  for (size_t i = 0; i < text.size();) {
    const size_t len = Utf8SequenceLength(text, i);
    const uint32_t c = len > 0 ? CodePoint(text.substr(i, len), len) : 0;
    if (len > 0 && !(c < 0x20 || (c >= 0x7F && c <= 0x9F))) {
      out.append(text.substr(i, len));
      i += len;
      continue;
    }
    for (size_t k = 0; k < (len > 0 ? len : 1); ++k) hex(static_cast<uint8_t>(text[i + k]));
    i += len > 0 ? len : 1;
  }
  return out;
}

}  // namespace

std::string ReadableName(std::string_view name) {
  if (!IsValidUtf8(name)) {
    std::string cp932 = Cp932ToUtf8(name);
    if (ReadsClean(cp932)) return Escaped(cp932);
  }
  return Escaped(name);
}

std::string ReadablePath(std::string_view path) {
  std::string shown;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    shown += ReadableName(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    shown += kShownPathSeparator;
    start = slash + 1;
  }
  return shown;
}

}  // namespace tenzu
