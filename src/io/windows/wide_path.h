// Paths and texts between tenzu's UTF-8 strings and the UTF-16 that the
// wide file calls of Windows take: every name works whatever the system's
// code page is.
#pragma once

#include <string>
#include <string_view>

namespace tenzu {

std::wstring WideFromUtf8(std::string_view utf8);
// A path for the wide file calls: as WideFromUtf8, and a path too long for
// the system's classic limit (260 characters, 248 for folders) made absolute
// and given the "\\?\" form that lifts it, whatever the system's long-path
// setting is. Shorter paths are passed as they are.
std::wstring WideSystemPath(std::string_view path);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace tenzu
