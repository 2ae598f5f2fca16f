/*
 * Carries paths between raw bytes and the window's text, and finds which bytes a typed path, a
 * file URL or a command line argument means. PathText and PathBytes are the inverse pair the rest
 * leans on: a byte that is not part of valid UTF-8 travels as one lone surrogate. TypedPathBytes
 * asks the file system name by name, while CleanAbsolute works on the text alone.
 */
#include "ui/path_names.h"

#include <unistd.h>
#include <QByteArray>
#include <QUrl>
#include <climits>

#include "io/path_info.h"
#include "util/display_text.h"
#include "util/readable_name.h"
#include "util/sjis.h"

namespace tenzu {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // lone surrogates U+DC80..U+DCFF stand for bytes 0x80..0xFF

// The range starts at 0x80 because a smaller byte is plain ASCII, which is valid UTF-8 and needs
// no escape.
bool IsEscapedByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "\xNN" written out as the byte NN; every other byte as it is.
std::string Unescaped(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must be inside the text, so a cut off "\x8" at the end is copied as it stands.
    // For "\x83" the digits 8 and 3 give 8 * 16 + 3 = 131, the byte 0x83.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
        HexDigit(text[i + 3]) >= 0) {
      bytes.push_back(static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3])));
      i += 3;
    } else {
      bytes.push_back(text[i]);
    }
  }
  return bytes;
}

std::string Cp932Of(const QString& name) {
  const auto* units = reinterpret_cast<const uint8_t*>(name.utf16());
  // The span counts bytes, two for each UTF-16 unit, and looks into the buffer of `name` without
  // copying it.
  return Utf16LeToCp932(std::span<const uint8_t>(units, static_cast<size_t>(name.size()) * 2));
}

// The path without "." names, with ".." taking away the name before it and
// without doubled separators; `path` starts with "/".
std::string CleanAbsolute(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  std::string clean;
  for (const std::string& name : names) clean += '/' + name;
  return clean.empty() ? "/" : clean;
}

}  // namespace

QString PathText(const std::string& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = Utf8SequenceLength(bytes, i);
    if (len == 0) {
      // The cast to uint8_t comes first because char may be signed; the byte 0x83 must add 0x83
      // and give U+DC83, not a value below the base.
      text.append(QChar(static_cast<char16_t>(kEscapeBase + static_cast<uint8_t>(bytes[i]))));
      ++i;
      continue;
    }
    // A run of valid UTF-8 at once.
    size_t end = i + len;
    for (size_t next; end < bytes.size() && (next = Utf8SequenceLength(bytes, end)) > 0;) end += next;
    text.append(QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(end - i)));
    i = end;
  }
  return text;
}

std::string PathBytes(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  qsizetype runStart = 0;
  const auto flush = [&](qsizetype end) {
    if (end > runStart) bytes += QStringView(text).mid(runStart, end - runStart).toUtf8().toStdString();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    // A low surrogate after a high one is half of a character, not a byte.
    const bool paired = i > 0 && QChar::isHighSurrogate(text[i - 1].unicode());
    if (IsEscapedByte(unit) && !paired) {
      flush(i);
      bytes.push_back(static_cast<char>(unit - kEscapeBase));
      runStart = i + 1;
    }
  }
  flush(text.size());
  return bytes;
}

QString PathDisplay(const std::string& bytes) { return QString::fromStdString(ReadablePath(bytes)); }

std::string TypedPathBytes(const QString& typed) {
  std::string path;
  const QStringList names = typed.split(QLatin1Char('/'));
  for (qsizetype n = 0; n < names.size(); ++n) {
    if (n > 0) path += '/';
    const QString& name = names[n];
    const std::string asTyped = PathBytes(name);
    std::string chosen = asTyped;
    // The name is looked up behind the names already chosen, so a folder found in another form
    // leads to the right place for the next name. Empty names, such as the one before a leading
    // "/", are not looked up.
    if (!asTyped.empty() && QueryPath(path + asTyped).Kind == PathKind::Missing) {
      for (const std::string& other : {Unescaped(asTyped), Cp932Of(name)}) {
        if (other != asTyped && QueryPath(path + other).Kind != PathKind::Missing) {
          chosen = other;
          break;
        }
      }
    }
    path += chosen;
  }
  return path;
}

std::string LocalFileBytes(const QUrl& url) {
  if (!url.isLocalFile()) return {};
  // The fully encoded path is pure ASCII, so toLatin1 loses nothing, and "%83" then decodes to the
  // single byte 0x83 without passing through UTF-8.
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

QUrl LocalFileUrl(const std::string& bytes) {
  // "/" is left unencoded to keep the separators, while "%", "#" and "?" in a name are escaped and
  // cannot be read as URL syntax.
  const QByteArray path = QByteArray::fromStdString(bytes).toPercentEncoding("/");
  return QUrl::fromEncoded(QByteArrayLiteral("file://") + path, QUrl::StrictMode);
}

std::vector<std::string> CommandLinePaths(int argc, char** argv) {
  std::string current;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string path = argv[i];
    if (path.empty()) continue;
    if (path.front() != '/') {
      // The working folder is asked for at the first relative argument and reused for later ones.
      // Started in "/home", "../a" becomes "/home/../a" and then "/a".
      if (current.empty()) {
        char buffer[PATH_MAX];
        if (getcwd(buffer, sizeof buffer)) current = buffer;
      }
      path.insert(0, current + '/');
    }
    paths.push_back(CleanAbsolute(path));
  }
  return paths;
}

}  // namespace tenzu
