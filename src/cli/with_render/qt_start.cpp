#include "cli/with_render/qt_start.h"

#include <QString>
#include <QtGlobal>
#include <iostream>

#include "util/display_text.h"

namespace tenzu::cli {
namespace {

void PassOnQtFailures(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::cerr << "tenzu-cli: Qt: " << EscapeControls(text.toStdString()) << "\n";
}

}  // namespace

std::unique_ptr<QGuiApplication> StartQt() {
  qInstallMessageHandler(PassOnQtFailures);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt keeps references to these for the application's lifetime; only the
  // program's name is passed, so no user argument is read as a Qt option.
  static int argc = 1;
  static char name[] = "tenzu-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace tenzu::cli
