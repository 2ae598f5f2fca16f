// The application object Qt's text layout needs, for the commands that
// paint (`render`, `export --format pdf`). The other commands never start Qt.
#pragma once

#include <QGuiApplication>
#include <memory>

namespace tenzu::cli {

// On the off-screen platform when QT_QPA_PLATFORM does not name one, so the
// commands run on machines without a display. Qt's own notes on the session
// (no runtime folder, no display) are not passed on: only its critical and
// fatal messages, as "tenzu-cli: Qt: ...".
std::unique_ptr<QGuiApplication> StartQt();

}  // namespace tenzu::cli
