#include "ui/desktop_places.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "ui/path_names.h"
#include "util/path_text.h"

namespace tenzu {

SettingsFileLocation SettingsLocationFor(const std::string& programFolder) {
  const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return ResolveIniLocation(programFolder, QFileInfo(PathText(programFolder)).isWritable(), PathBytes(user));
}

QString DefaultThumbnailRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails");
}

bool OpenWithAssociatedProgram(const std::string& file) {
  // The desktop's association decides the program; no command line is built.
  return QDesktopServices::openUrl(LocalFileUrl(file));
}

bool ShowInFileManager(const std::string& file) {
  // freedesktop file managers have no common way to select a file without
  // D-Bus: the folder is opened.
  return QDesktopServices::openUrl(LocalFileUrl(FolderOf(file)));
}

void AttachStartingConsole() {}

}  // namespace tenzu
