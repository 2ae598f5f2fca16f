// Code page 932 through the system's own conversion, as every Windows
// program converts it.
#include "util/sjis.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "util/sjis_windows_bytes.h"

namespace tenzu {
namespace {

constexpr UINT kCp932 = 932;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void AppendUtf8(std::string& out, const wchar_t* wide, int n) {
  if (n <= 0) return;
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(bytes));
  ::WideCharToMultiByte(CP_UTF8, 0, wide, n, out.data() + at, bytes, nullptr, nullptr);
}

// CP932 bytes that decode whole; false when some byte sequence is invalid.
bool DecodeStrict(std::string_view cp932, std::wstring& wide) {
  const int n =
      ::MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, cp932.data(), static_cast<int>(cp932.size()), nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<size_t>(n));
  return ::MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, cp932.data(), static_cast<int>(cp932.size()), wide.data(),
                               n) == n;
}

}  // namespace

std::string Utf16LeToCp932(std::span<const uint8_t> utf16le) {
  const size_t units = utf16le.size() / 2;
  std::string result;
  if (units == 0) return result;
  // Code page 932 has no character beyond the first 65536: a surrogate
  // pair is one character without a form, one "?" as for any other.
  std::wstring wide;
  wide.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    const auto unit = static_cast<wchar_t>(utf16le[2 * i] | (utf16le[2 * i + 1] << 8));
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const auto next = static_cast<wchar_t>(utf16le[2 * i + 2] | (utf16le[2 * i + 3] << 8));
      if (next >= 0xDC00 && next <= 0xDFFF) {
        wide.push_back(L'?');
        ++i;
        continue;
      }
    }
    wide.push_back(unit);
  }
  // A character without a CP932 form becomes the code page's default "?".
  const int count = static_cast<int>(wide.size());
  const int n = ::WideCharToMultiByte(kCp932, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return result;
  result.resize(static_cast<size_t>(n));
  ::WideCharToMultiByte(kCp932, 0, wide.data(), count, result.data(), n, nullptr, nullptr);
  return result;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string result;
  if (cp932.empty()) return result;
  std::wstring wide;
  if (DecodeStrict(cp932, wide)) {
    AppendUtf8(result, wide.data(), static_cast<int>(wide.size()));
    return result;
  }
  // Some sequence does not decode: character by character, each one that
  // does not decode becomes U+FFFD and only its first byte is passed over.
  size_t i = 0;
  while (i < cp932.size()) {
    const auto byte = static_cast<uint8_t>(cp932[i]);
    const size_t len = ::IsDBCSLeadByteEx(kCp932, byte) && i + 1 < cp932.size() ? 2 : 1;
    wchar_t unit[2];
    const int n = ::MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, cp932.data() + i, static_cast<int>(len), unit, 2);
    if (n > 0) {
      AppendUtf8(result, unit, n);
      i += len;
      continue;
    }
    std::string_view windows;
    for (const WindowsOnlyByte& w : kWindowsOnly)
      if (w.byte == byte) windows = w.utf8;
    result.append(windows.empty() ? kReplacement : windows);
    ++i;
  }
  return result;
}

}  // namespace tenzu
