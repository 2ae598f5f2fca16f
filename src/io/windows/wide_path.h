// Paths and texts between tenzu's UTF-8 strings and the UTF-16 that the
// wide file calls of Windows take: every name works whatever the system's
// code page is.
#pragma once

#include <string>
#include <string_view>

namespace tenzu {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace tenzu
