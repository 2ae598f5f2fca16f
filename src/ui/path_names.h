// File names and paths between the program's bytes and the window's texts:
// decoded and encoded the way the system names files, so a name that is not
// valid in the system's encoding still comes back as the same bytes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace tenzu {

inline QString PathText(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

inline std::string PathBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace tenzu
