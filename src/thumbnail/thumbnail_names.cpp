/*
 * Turns a file's path into the URI, picture name and folders of the cache, and tests a kept
 * picture's fields against the file as it is now. StampOfFile builds the stamp, StampFields turns
 * it into text, and StampMatches parses such text and compares it with a fresh stamp. Picture
 * names are a hash of the URI, so the same file spelled with another path gets another picture.
 */
#include "thumbnail/thumbnail_names.h"

#include <charconv>
#include <filesystem>

#include "io/path_info.h"
#include "util/md5.h"
#include "util/path_text.h"

namespace tenzu {

namespace {

// "%" is not in the list, so a name holding "%41" is written "%2541" and cannot be mistaken for an
// escaped "A".
bool KeptInUri(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (char kept : std::string_view("-._~!$&'()*+,=:@/"))
    if (c == static_cast<unsigned char>(kept)) return true;
  return false;
}

// The whole text as a decimal number (an optional "-" and digits).
template <class Number>
bool WholeNumber(const std::string& text, Number& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // from_chars skips no spaces and reports overflow as an error; `stop == end` refuses trailing
  // text, so "12x" fails. For an unsigned Number a "-" fails too.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

const std::string* Field(const std::map<std::string, std::string>& fields, const char* key) {
  const auto found = fields.find(key);
  return found == fields.end() ? nullptr : &found->second;
}

}  // namespace

int ThumbnailPixels(ThumbnailSize size) { return size == ThumbnailSize::Large ? 256 : 128; }

std::string FileUri(const std::string& absolutePath) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string uri = "file://";
  if (absolutePath.empty() || absolutePath.front() != '/') uri += '/';
  // The byte must be unsigned: as a negative char, `c >> 4` would index before kDigits. A space,
  // 0x20, gives digits 2 and 0, so "%20".
  for (unsigned char c : absolutePath) {
    if (KeptInUri(c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kDigits[c >> 4];
      uri += kDigits[c & 15];
    }
  }
  return uri;
}

std::string ThumbnailFileName(const std::string& uri) { return Md5Hex(uri) + ".png"; }

std::string ThumbnailFolder(const std::string& root, ThumbnailSize size) {
  return WithTrailingSeparator(root) + (size == ThumbnailSize::Large ? "large" : "normal");
}

std::string ThumbnailPath(const std::string& root, ThumbnailSize size, const std::string& uri) {
  return ThumbnailFolder(root, size) + kPathSeparator + ThumbnailFileName(uri);
}

std::string FailureFolder(const std::string& root, const std::string& version) {
  return WithTrailingSeparator(root) + "fail" + kPathSeparator + "tenzu-" + version;
}

std::string FailurePath(const std::string& root, const std::string& version, const std::string& uri) {
  return FailureFolder(root, version) + kPathSeparator + ThumbnailFileName(uri);
}

bool StampOfFile(const std::string& path, ThumbnailStamp& stamp) {
  const PathInfo info = QueryPath(path);
  if (info.Kind != PathKind::File) return false;
  std::string absolute = path;
  const bool rooted = !path.empty() && (path.front() == '/' || (path.size() > 1 && path[1] == ':'));
  if (!rooted) {
    std::error_code error;
    // The error_code overload reports failure instead of throwing. The generic form uses "/" on
    // Windows too, and the UTF-8 bytes are copied because u8string is a type of its own.
    const std::u8string here = std::filesystem::current_path(error).generic_u8string();
    if (error) return false;
    absolute = WithTrailingSeparator(std::string(here.begin(), here.end())) + path;
  }
  // Written only once nothing can fail any more, so a false return leaves the caller's stamp as it
  // was.
  stamp.Uri = FileUri(absolute);
  stamp.ModifiedTime = info.ModifiedTime;
  stamp.Size = info.Size;
  return true;
}

std::vector<std::pair<std::string, std::string>> StampFields(const ThumbnailStamp& stamp) {
  return {{"Thumb::URI", stamp.Uri},
          {"Thumb::MTime", std::to_string(stamp.ModifiedTime)},
          {"Thumb::Size", std::to_string(stamp.Size)}};
}

bool StampMatches(const std::map<std::string, std::string>& fields, const ThumbnailStamp& file) {
  const std::string* uri = Field(fields, "Thumb::URI");
  const std::string* time = Field(fields, "Thumb::MTime");
  const std::string* size = Field(fields, "Thumb::Size");
  if (!uri || !time || !size || *uri != file.Uri) return false;
  int64_t storedTime = 0;
  uint64_t storedSize = 0;
  // Numbers are compared, not texts, so a stored "007" equals 7.
  return WholeNumber(*time, storedTime) && storedTime == file.ModifiedTime && WholeNumber(*size, storedSize) &&
         storedSize == file.Size;
}

}  // namespace tenzu
