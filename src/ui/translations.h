// Qt's own texts in Japanese: the standard buttons ("はい", "いいえ",
// "キャンセル"), the file and folder dialogs, the context menus of text
// boxes. The program's own texts are Japanese already.
#pragma once

class QCoreApplication;

namespace tenzu {

// Installs Qt's Japanese translations on the application and makes Japanese
// the default locale. Looks beside the program first (a packaged program
// carries its own "translations" folder), then in Qt's translations folder.
// False when no translation file was found; the texts then stay English.
bool InstallJapaneseTranslations(QCoreApplication& app);

}  // namespace tenzu
