#include "ui/path_names.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "util/readable_name.h"

namespace tenzu {

// The core's paths are UTF-8 on Windows and every name is a UTF-16 text
// there; QFile::encodeName would give the ANSI code page, which cannot hold
// every name.
QString PathText(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string PathBytes(const QString& text) { return text.toUtf8().toStdString(); }

// Shown with Windows' separators, as Explorer shows a path.
QString PathDisplay(const std::string& bytes) { return QString::fromStdString(ReadablePath(bytes)); }

std::string TypedPathBytes(const QString& typed) { return PathBytes(QDir::fromNativeSeparators(typed)); }

std::string LocalFileBytes(const QUrl& url) { return url.isLocalFile() ? PathBytes(url.toLocalFile()) : std::string(); }

QUrl LocalFileUrl(const std::string& bytes) { return QUrl::fromLocalFile(PathText(bytes)); }

// argv holds the ANSI code page's forms; the application's arguments are
// the UTF-16 command line.
std::vector<std::string> CommandLinePaths(int /*argc*/, char** /*argv*/) {
  QStringList arguments = QCoreApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  std::vector<std::string> paths;
  for (const QString& argument : arguments)
    if (!argument.isEmpty()) paths.push_back(PathBytes(QDir::cleanPath(QFileInfo(argument).absoluteFilePath())));
  return paths;
}

}  // namespace tenzu
