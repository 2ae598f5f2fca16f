#include "util/display_text.h"

#include <cstdint>

namespace tenzu {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& out, uint8_t b) {
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

size_t Utf8SequenceLength(std::string_view bytes, size_t i) {
  const auto at = [&bytes](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  const uint8_t b = at(i);
  if (b < 0x80) return 1;
  size_t len = 0;
  uint8_t secondMin = 0x80, secondMax = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) secondMin = 0xA0;  // below is an overlong form
    if (b == 0xED) secondMax = 0x9F;  // above are the surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) secondMin = 0x90;  // below is an overlong form
    if (b == 0xF4) secondMax = 0x8F;  // above is beyond U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() - i < len) return 0;
  const uint8_t second = at(i + 1);
  if (second < secondMin || second > secondMax) return 0;
  for (size_t k = 2; k < len; ++k)
    if (!IsContinuation(at(i + k))) return 0;
  return len;
}

std::string EscapeControls(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    const size_t len = Utf8SequenceLength(bytes, i);
    // 0xC2 only ever leads a two-byte sequence, so C2 80..9F is always a C1 control.
    const bool c1 = len == 2 && b == 0xC2 && static_cast<uint8_t>(bytes[i + 1]) <= 0x9F;
    // A byte 0x80..0x9F outside UTF-8 is a C1 control to terminals that read
    // eight-bit controls (0x9B starts a sequence as ESC [ does).
    const bool stray = len == 0 && b >= 0x80 && b <= 0x9F;
    if (b < 0x20 || b == 0x7F || c1 || stray) {
      out += "\\x";
      AppendHexByte(out, b);
      if (c1) {
        out += "\\x";
        AppendHexByte(out, static_cast<uint8_t>(bytes[i + 1]));
        i += 2;
      } else {
        ++i;
      }
    } else if (b == '\\') {
      out += "\\\\";
      ++i;
    } else if (len > 1) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      out += static_cast<char>(b);
      ++i;
    }
  }
  return out;
}

std::string JsonStringLiteral(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 2);
  out += '"';
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t len = Utf8SequenceLength(bytes, i);
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (len == 0) {  // a byte outside valid UTF-8: its lone surrogate
      out += "\\udc";
      AppendHexByte(out, b);
      ++i;
      continue;
    }
    if (len == 1) {
      switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (b < 0x20 || b == 0x7F) {
            out += "\\u00";
            AppendHexByte(out, b);
          } else {
            out += static_cast<char>(b);
          }
      }
    } else if (b == 0xC2 && static_cast<uint8_t>(bytes[i + 1]) <= 0x9F) {  // U+0080..U+009F
      out += "\\u00";
      AppendHexByte(out, static_cast<uint8_t>(bytes[i + 1]));
    } else {
      out.append(bytes.substr(i, len));
    }
    i += len;
  }
  out += '"';
  return out;
}

}  // namespace tenzu
