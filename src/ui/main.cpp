// The desktop program: one main window; the application ends with it.
#include <QApplication>

#include "ui/seam.h"
#include "ui/unit1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tenzu"));
  tenzu::TDesktopSeam seam;
  tenzu::TForm1 form1(seam);
  form1.show();
  return QApplication::exec();
}
