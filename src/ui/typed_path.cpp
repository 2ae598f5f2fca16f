/*
 * Cleans up a typed path: outer blanks go, then one pair of enclosing double quotes.
 */
#include "ui/path_names.h"

namespace tenzu {

QString TypedPath(const QString& text) {
  QString typed = text.trimmed();
  if (typed.size() >= 2 && typed.startsWith(QLatin1Char('"')) && typed.endsWith(QLatin1Char('"')))
    typed = typed.mid(1, typed.size() - 2).trimmed();
  return typed;
}

}  // namespace tenzu
