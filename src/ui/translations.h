// Qt's own texts in Japanese: the standard buttons ("はい", "いいえ",
// "キャンセル"), the file and folder dialogs, the context menus of text
// boxes. The program's own texts are Japanese already. A user who wants
// Qt's texts in English sets the environment variable TENZU_LANG=en.
#pragma once

class QCoreApplication;

namespace tenzu {

// True when the user asked for Qt's texts in English: TENZU_LANG is "en"
// or begins with "en_" or "en-" ("en_US.UTF-8").
bool EnglishQtTextsAsked();

// Installs Qt's Japanese translations on the application and makes Japanese
// the default locale. Looks beside the program first (a packaged program
// carries its own "translations" folder), then in Qt's translations folder.
// False when no translation file was found; the texts then stay English.
bool InstallJapaneseTranslations(QCoreApplication& app);

// What the program does at start: Qt's texts in Japanese whatever the
// system's language, unless English was asked for. True when Japanese
// translations were installed.
bool InstallQtTranslations(QCoreApplication& app);

// True when the system's own (native) file and folder dialogs speak the
// language of Qt's texts: the system's user-interface language is Japanese
// (on Linux LANGUAGE, LC_ALL, LC_MESSAGES or LANG; on Windows the display
// language), or English was asked for. Otherwise tenzu shows Qt's own
// dialogs, which take the installed Japanese translation.
bool NativeDialogsSpeakOurLanguage();

}  // namespace tenzu
