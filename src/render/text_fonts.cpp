#include "render/text_fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace tenzu {

namespace {

// The Japanese fonts of each kind, best first: Windows' own (under their
// English and their Japanese names), then Debian's IPA fonts.
const QStringList& Gothic() {
  static const QStringList f{QStringLiteral("MS Gothic"), QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                             QStringLiteral("Yu Gothic"), QStringLiteral("Noto Sans CJK JP")};
  return f;
}
const QStringList& ProportionalGothic() {
  static const QStringList f{QStringLiteral("MS PGothic"), QStringLiteral("ＭＳ Ｐゴシック"),
                             QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                             QStringLiteral("Yu Gothic"),  QStringLiteral("Noto Sans CJK JP")};
  return f;
}
const QStringList& Mincho() {
  static const QStringList f{QStringLiteral("MS Mincho"),         QStringLiteral("ＭＳ 明朝"),
                             QStringLiteral("IPAMincho"),         QStringLiteral("Yu Mincho"),
                             QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAGothic")};
  return f;
}
const QStringList& ProportionalMincho() {
  static const QStringList f{QStringLiteral("MS PMincho"), QStringLiteral("ＭＳ Ｐ明朝"),
                             QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho"),
                             QStringLiteral("Yu Mincho"),  QStringLiteral("Noto Serif CJK JP"),
                             QStringLiteral("IPAGothic")};
  return f;
}

// The kind of font a name asks for. Full-width letters read as their
// half-width forms and blanks are ignored: "ＭＳ Ｐゴシック" is "MSPゴシック".
const QStringList& KindOf(const QString& fontName) {
  QString name = fontName.normalized(QString::NormalizationForm_KC).toLower();
  name.remove(QLatin1Char(' '));
  const bool mincho = name.contains(u"明朝") || name.contains(u"mincho");
  const bool proportional =
      name.contains(u"pゴシック") || name.contains(u"pgothic") || name.contains(u"p明朝") || name.contains(u"pmincho");
  if (mincho) return proportional ? ProportionalMincho() : Mincho();
  return proportional ? ProportionalGothic() : Gothic();
}

}  // namespace

QStringList TextFontFamilies(const QString& fontName) {
  // Asked once a name: the font database is slow to ask and drawings use a few names.
  static QMutex mutex;
  static QHash<QString, QStringList> known;
  const QMutexLocker lock(&mutex);
  const auto it = known.constFind(fontName);
  if (it != known.constEnd()) return *it;
  QStringList families;
  if (!fontName.isEmpty() && QFontDatabase::hasFamily(fontName)) families << fontName;
  for (const QString& family : KindOf(fontName))
    if (QFontDatabase::hasFamily(family) && !families.contains(family)) families << family;
  // None of them here: the kind's names still make the system look for a
  // Japanese face rather than its default.
  if (families.isEmpty()) families = KindOf(fontName);
  known.insert(fontName, families);
  return families;
}

QFont TextFont(const QString& fontName, int pixelSize) {
  QFont font;
  font.setFamilies(TextFontFamilies(fontName));
  font.setPixelSize(pixelSize);
  font.setStyleHint(QFont::AnyStyle, QFont::PreferAntialias);
  return font;
}

}  // namespace tenzu
