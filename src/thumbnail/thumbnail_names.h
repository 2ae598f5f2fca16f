// Where the shared thumbnail cache of the desktop keeps the picture of a
// file, and when a kept picture still stands for that file. The layout is the
// one file managers share: under the cache root, "normal" holds pictures of
// at most 128 pixels, "large" of at most 256, and "fail/<program>-<version>"
// marks files a program could not draw; each file is named by the MD5 of the
// file's URI and carries the URI, the file's modification time and size.
// Plain texts only: reading and writing the pictures is the window's part.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tenzu {

enum class ThumbnailSize { Normal, Large };

// 128 for Normal, 256 for Large.
int ThumbnailPixels(ThumbnailSize size);

// The file's URI as the cache names it: "file://" and the absolute path with
// every byte but the unreserved ones and those GLib keeps in a path
// (! $ & ' ( ) * + , = : @ /) written as %XX, as file managers name it.
// A Windows path "C:/x" gives "file:///C:/x".
std::string FileUri(const std::string& absolutePath);

// The picture's name for a URI: its MD5 in hexadecimal and ".png".
std::string ThumbnailFileName(const std::string& uri);

// The folders under `root` (the cache's "thumbnails" folder, with or without
// a trailing separator) and the picture of `uri` in them.
std::string ThumbnailFolder(const std::string& root, ThumbnailSize size);
std::string ThumbnailPath(const std::string& root, ThumbnailSize size, const std::string& uri);
// "fail/tenzu-<version>": pictures that record a file this program version could not draw.
std::string FailureFolder(const std::string& root, const std::string& version);
std::string FailurePath(const std::string& root, const std::string& version, const std::string& uri);

// What a picture says of its file.
struct ThumbnailStamp {
  std::string Uri;
  int64_t ModifiedTime = 0;  // seconds since 1970-01-01 UTC
  uint64_t Size = 0;         // bytes
};

// The stamp of the file at `path` now; false when it is no regular file.
// A relative path is taken from the current folder.
bool StampOfFile(const std::string& path, ThumbnailStamp& stamp);

// The text fields a picture is written with, in order: Thumb::URI,
// Thumb::MTime, Thumb::Size (decimal numbers).
std::vector<std::pair<std::string, std::string>> StampFields(const ThumbnailStamp& stamp);

// True when the text fields read from a kept picture name this very file:
// the same URI, modification time and size. A picture without one of them
// (or with a field that is no whole decimal number) stands for nothing.
bool StampMatches(const std::map<std::string, std::string>& fields, const ThumbnailStamp& file);

}  // namespace tenzu
