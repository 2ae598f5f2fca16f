#include "ui/path_names.h"

#include <QByteArray>
#include <QFile>

namespace tenzu {

QString PathText(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string PathBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace tenzu
