// For the picture-taking programs (not tests): a scripted desktop whose
// report is the real dialog, photographed from the screen and then closed.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "gui/fake_desktop.h"
#include "gui/screen_shot.h"
#include "ui/desktop_services.h"

namespace tenzu::testing {

class ShotDesktop : public FakeDesktop {
 public:
  QString reportShot;  // where the report's picture goes; empty: no dialog is shown
  void ShowReport(QWidget* parent, const QString& title, const QString& summary, const QString& details) override {
    FakeDesktop::ShowReport(parent, title, summary, details);
    if (reportShot.isEmpty()) return;
    QTimer::singleShot(800, [this] {
      SaveScreen(reportShot);
      if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    desktop_.ShowReport(parent, title, summary, details);
  }

 private:
  SystemDesktop desktop_;
};

}  // namespace tenzu::testing
