#include "ui/path_names.h"

#include <QByteArray>

namespace tenzu {

// The core's paths are UTF-8 on Windows; QFile::encodeName would give the
// ANSI code page, which cannot hold every name.
QString PathText(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string PathBytes(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace tenzu
