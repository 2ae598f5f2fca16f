// File names and paths between the program's path bytes and the window's
// texts. One implementation per platform.
//
// On POSIX systems a name is any bytes; JW files often come with names in
// code page 932 (Shift-JIS). Inside the window a path is carried as a text
// that keeps every byte: valid UTF-8 as its characters, each other byte as
// the lone surrogate U+DC80..U+DCFF (the "surrogateescape" form that
// `tenzu-cli info --json` writes too); PathBytes gives the bytes back
// exactly. Such a text is never handed to Qt's file classes, which would
// lose those bytes, nor shown: PathDisplay gives the readable form. On
// Windows the core's paths are UTF-8, and both forms are the UTF-16 text.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QUrl;

namespace tenzu {

// The text form that keeps every byte, and its bytes.
QString PathText(const std::string& bytes);
std::string PathBytes(const QString& text);

// The path as it is shown: each name valid UTF-8 as it is; otherwise, when
// it reads as code page 932, as such; otherwise its bytes outside UTF-8
// written "\xNN".
QString PathDisplay(const std::string& bytes);
// The same for a path held in the text form that keeps every byte.
inline QString PathDisplay(const QString& text) { return PathDisplay(PathBytes(text)); }

// The bytes of a path the user typed or pasted. Each name of it that does
// not exist as typed (UTF-8) is looked for in the forms PathDisplay shows:
// its "\xNN" written out as bytes, and its code page 932 bytes; the first
// that exists in the folder found so far is taken. A name found in none
// stays UTF-8.
std::string TypedPathBytes(const QString& typed);

// A path as typed or pasted into a box, without the blanks around it and
// without the double quotes Explorer's "パスのコピー" puts around it.
QString TypedPath(const QString& text);

// The path bytes of a local file URL, its percent escapes kept as bytes
// (QUrl::toLocalFile reads them as UTF-8); empty for a URL that is not local.
std::string LocalFileBytes(const QUrl& url);
// The URL of a local path's bytes.
QUrl LocalFileUrl(const std::string& bytes);

// The paths the program was started with (argv after the program name), as
// absolute path bytes: on POSIX systems the arguments' bytes as given.
std::vector<std::string> CommandLinePaths(int argc, char** argv);

}  // namespace tenzu
