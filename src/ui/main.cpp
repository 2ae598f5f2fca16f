// The desktop program: one main window; the application ends with it.
// `tenzu --version` prints the version; `tenzu PATH...` opens a folder, or
// lists the folder of the JW files given and selects them.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "io/running_mark.h"
#include "ui/desktop_places.h"
#include "ui/desktop_services.h"
#include "ui/main_window.h"
#include "ui/path_names.h"
#include "ui/translations.h"
#include "ui/ui_fonts.h"

int main(int argc, char** argv) {
  // Answered before any window system is needed, in the console the program
  // was started from.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      tenzu::AttachStartingConsole();
      std::printf("tenzu %s\n", TENZU_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      tenzu::AttachStartingConsole();
      std::printf("Usage: tenzu [--version] [FOLDER | JW_FILE...]\n");
      return 0;
    }
  }
  tenzu::MarkProgramRunning();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tenzu"));
  QApplication::setApplicationVersion(QStringLiteral(TENZU_VERSION));
  tenzu::InstallQtTranslations(app);
  tenzu::UseJapaneseApplicationFont();
  tenzu::SystemDesktop desktop;
  tenzu::MainWindow window(desktop);
  window.show();
  // The arguments' bytes as given: a name in any encoding is found again.
  const std::vector<std::string> paths = tenzu::CommandLinePaths(argc, argv);
  if (!paths.empty()) window.OpenPaths(paths);
  return QApplication::exec();
}
