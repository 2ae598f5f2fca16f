/*
 * Converts text between UTF-8 and UTF-16 and prepares paths for the wide file calls. Both
 * converters measure first, then fill a string of exactly that size, and return an empty string if
 * measuring fails. WideSystemPath builds on WideFromUtf8 and falls back to the plain converted
 * path when it cannot form a long one.
 */
#include "io/windows/wide_path.h"

#include <windows.h>

namespace tenzu {

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::wstring WideSystemPath(std::string_view path) {
  std::wstring wide = WideFromUtf8(path);
  // CreateDirectoryW's limit, the lowest of the classic ones.
  constexpr size_t kClassicLimit = MAX_PATH - 12;
  // With MAX_PATH at 260 the limit is 248: 247 characters pass unchanged, 248 go on.
  if (wide.size() < kClassicLimit || wide.starts_with(LR"(\\?\)") || wide.starts_with(L"//?/")) return wide;
  // The "\\?\" form is taken literally: no "/" turned to "\", no "." or
  // ".." resolved, no relative path; GetFullPathNameW does all three.
  const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  const DWORD written = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  // The sizing call counts the terminator and this one does not, so a complete result is shorter
  // than n.
  if (written == 0 || written >= n) return wide;
  full.resize(written);
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);  // \\server\share
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return LR"(\\?\)" + full;
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace tenzu
