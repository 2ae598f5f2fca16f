/*
 * Splits and rebuilds path texts by searching backwards for the last separator and the last dot.
 * The extension functions share ExtensionDot, so they agree on where an extension starts.
 */
#include "util/path_text.h"

namespace tenzu {

std::string WithTrailingSeparator(std::string folder) {
  // An empty text becomes "/".
  if (folder.empty() || folder.back() != kPathSeparator) folder.push_back(kPathSeparator);
  return folder;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind(kPathSeparator);
  // The separator stays with the folder, so FolderOf plus FileNameOf gives back the path.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind(kPathSeparator);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

namespace {

// Position of the extension's "." in the path, or npos.
size_t ExtensionDot(std::string_view path) {
  const size_t slash = path.rfind(kPathSeparator);
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A dot before the name belongs to a folder: in "/a.b/c" the dot is at 2 and the name starts at
  // 5, so there is no extension. A name like ".x" is all extension.
  return (dot == std::string_view::npos || dot < nameStart) ? std::string_view::npos : dot;
}

}  // namespace

// The result views the caller's bytes and is valid only as long as they are.
std::string_view FileExtension(std::string_view path) {
  const size_t dot = ExtensionDot(path);
  return dot == std::string_view::npos ? std::string_view() : path.substr(dot);
}

std::string UpperExtension(std::string_view path) { return UpperAscii(FileExtension(path)); }

// The new extension is appended as given, so it must bring its own dot.
std::string ReplaceExtension(const std::string& path, std::string_view newExtension) {
  const size_t dot = ExtensionDot(path);
  std::string out = dot == std::string::npos ? path : path.substr(0, dot);
  out.append(newExtension);
  return out;
}

}  // namespace tenzu
