// The desktop program: one main window; the application ends with it.
#include <QApplication>

#include "ui/desktop_services.h"
#include "ui/main_window.h"
#include "ui/translations.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tenzu"));
  tenzu::InstallJapaneseTranslations(app);
  tenzu::SystemDesktop desktop;
  tenzu::MainWindow window(desktop);
  window.show();
  return QApplication::exec();
}
