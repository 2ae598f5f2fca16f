// The desktop program: one main window; the application ends with it.
#include <QApplication>

#include "ui/desktop_services.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tenzu"));
  tenzu::SystemDesktop desktop;
  tenzu::MainWindow form1(desktop);
  form1.show();
  return QApplication::exec();
}
