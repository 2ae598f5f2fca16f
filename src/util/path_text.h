// Path and file-name texts: separators, folders and extensions. Texts are
// bytes; only ASCII letters change case.
#pragma once

#include <string>
#include <string_view>

namespace tenzu {

// The platform's path separator; folder texts always end with it.
constexpr char kPathSeparator = '/';
// The separator a path is shown to a person with: the system's own, so a
// path copied from a message or a report can be pasted into its file
// manager.
#ifdef _WIN32
constexpr char kShownPathSeparator = '\\';
#else
constexpr char kShownPathSeparator = '/';
#endif

// The folder text with one trailing separator added when missing.
std::string WithTrailingSeparator(std::string folder);

// The folder part of a path with its trailing separator; "" without one.
std::string FolderOf(const std::string& path);

// The file name: what follows the last separator (the whole path without one).
std::string FileNameOf(const std::string& path);

char UpperAscii(char c);
std::string UpperAscii(std::string_view text);

// The extension of the path's file name with its dot (from the last "." after
// the last separator); "" when the name has none.
std::string_view FileExtension(std::string_view path);
// The same with ASCII letters upper-cased: ".JWW" for "plan.jww".
std::string UpperExtension(std::string_view path);

// The path with its file name's extension replaced (or added when it has none).
std::string ReplaceExtension(const std::string& path, std::string_view newExtension);

}  // namespace tenzu
