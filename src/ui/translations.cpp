/*
 * Puts Qt's own texts in Japanese unless TENZU_LANG asks for English, and tells whether the
 * system's dialogs would match that choice.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tenzu {

bool EnglishQtTextsAsked() {
  // " EN_us " becomes "en_us" and counts; "english" or an unset variable does not.
  const QString asked = qEnvironmentVariable("TENZU_LANG").trimmed().toLower();
  return asked == QLatin1String("en") || asked.startsWith(QLatin1String("en_")) ||
         asked.startsWith(QLatin1String("en-"));
}

bool InstallJapaneseTranslations(QCoreApplication& app) {
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  // The default locale stays Japanese even when no translation is found below.
  QLocale::setDefault(japanese);
  // The folder beside the program is tried before Qt's own.
  const QString folders[] = {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  for (const QString& folder : folders) {
    auto* translator = new QTranslator(&app);
    // "qtbase_ja" holds the widgets' and dialogs' texts.
    if (translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      // Installing does not pass ownership; the app, as parent, deletes the translator.
      QCoreApplication::installTranslator(translator);
      return true;
    }
    delete translator;
  }
  return false;
}

bool InstallQtTranslations(QCoreApplication& app) { return !EnglishQtTextsAsked() && InstallJapaneseTranslations(app); }

bool NativeDialogsSpeakOurLanguage() {
  if (EnglishQtTextsAsked()) return true;
  // The system's locale, not the default one Japanese was made above.
  const QStringList languages = QLocale::system().uiLanguages();
  // Only the first language counts: "en-US" before "ja-JP" gives false.
  return !languages.isEmpty() && languages.first().startsWith(QLatin1String("ja"));
}

}  // namespace tenzu
