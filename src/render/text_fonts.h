// The fonts texts are drawn with. Drawings name Windows' Japanese fonts
// ("ＭＳ ゴシック", "ＭＳ Ｐ明朝" ...), which other systems lack and would
// replace by a Latin face. Each name is mapped to a Japanese font of its
// kind, gothic or mincho, fixed or proportional: Windows' own where the
// system has it, Debian's IPA fonts elsewhere. A font the system has under
// the file's own name comes first.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tenzu {

// The families to try for a text whose file names `fontName`, in order.
QStringList TextFontFamilies(const QString& fontName);

// The font for `fontName` at `pixelSize` pixels.
QFont TextFont(const QString& fontName, int pixelSize);

}  // namespace tenzu
