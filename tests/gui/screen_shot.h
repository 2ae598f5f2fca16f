// For the picture-taking programs (not tests): the whole screen saved as a
// PNG, message boxes and dialogs included, through Qt's own screen grab, so
// that it works alike under Xvfb on Linux and under Wine (Windows' screen).
#pragma once

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <cstdio>

namespace tenzu::testing {

inline bool SaveScreen(const QString& path) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const bool saved = screen && screen->grabWindow(0).save(path, "PNG");
  std::printf("%s%s\n", qPrintable(path), saved ? "" : "  (the screen could not be saved)");
  std::fflush(stdout);
  return saved;
}

}  // namespace tenzu::testing
