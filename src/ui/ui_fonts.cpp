/*
 * Picks fonts by walking ordered lists of family names and taking the first one installed, and
 * paints the folder picture in memory. The functions that return a font also set its size in
 * pixels, so it does not follow the screen's DPI. Fonts and pixmaps need Qt's application object,
 * so it must exist before any of these calls.
 */
#include "ui/ui_fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

namespace tenzu {

namespace {

// The order of `wanted` decides, not that of the installed families. An empty result means no
// match, and callers test for it.
QString PickFamily(const QStringList& wanted) {
  const QStringList present = QFontDatabase::families();
  for (const QString& family : wanted)
    if (present.contains(family, Qt::CaseInsensitive)) return family;
  return QString();
}

// The proportional Japanese Gothic face of the windows; "" when none is
// installed.
QString WindowFamily() {
  return PickFamily({
#ifdef Q_OS_WIN
      // Windows' own Japanese UI faces, newest first, as its programs use them.
      QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI"), QStringLiteral("MS UI Gothic"),
#endif
      QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
      QStringLiteral("IPA Pゴシック"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic")});
}

}  // namespace

QFont WindowFont() {
  QFont font = QApplication::font();
  const QString family = WindowFamily();
  if (!family.isEmpty()) font.setFamily(family);
  font.setPixelSize(12);
  return font;
}

void UseJapaneseApplicationFont() {
#ifdef Q_OS_WIN
  const QString family = WindowFamily();
  if (family.isEmpty()) return;
  QFont font = QApplication::font();
  font.setFamily(family);
  QApplication::setFont(font);
#endif
}

QFont FileListFont() {
  const QString family =
      PickFamily({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"),
                  QStringLiteral("IPAゴシック"), QStringLiteral("Noto Sans Mono CJK JP")});
  QFont font = family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(family);
  font.setFixedPitch(true);
  font.setPixelSize(13);
  return font;
}

QFont DialogFont(const QFont& base) {
  QFont font = base;
  const QString family =
      PickFamily({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"),
                  QStringLiteral("IPAゴシック"), QStringLiteral("Noto Sans Mono CJK JP")});
  // Without a match the family of `base` stays and only the size changes; FileListFont takes the
  // system's fixed font instead.
  if (!family.isEmpty()) font.setFamily(family);
  font.setPixelSize(13);
  return font;
}

QIcon FolderIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(128, 96, 0));
  painter.setBrush(QColor(240, 200, 40));
  // The tab's outline reaches down to row 5 and the body starts at row 4, so the body, painted
  // second, covers the tab's lower edge.
  painter.drawRect(1, 2, 6, 3);
  painter.drawRect(1, 4, 13, 9);
  return QIcon(pixmap);
}

}  // namespace tenzu
