// File names and paths between the program's path texts and the window's
// texts: decoded and encoded the way the core names files (the system's
// encoding on POSIX systems, so a name that is not valid in it still comes
// back as the same bytes; UTF-8 on Windows, where the core uses the wide
// file calls). One implementation per platform.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace tenzu {

QString PathText(const std::string& bytes);

std::string PathBytes(const QString& text);

}  // namespace tenzu
