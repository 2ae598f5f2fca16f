/*
 * Gives the program its desktop services: message boxes, file dialogs, opening files, the settings
 * location and a poll for the Esc key. The poll works with an event filter on the whole
 * application: EscPressed lets pending events run, eventFilter notes Esc among them, and
 * EscPressed then reports it. Other user input arriving during that pumping is swallowed, so a
 * long job cannot be disturbed by clicks or keys.
 */
#include "ui/seam.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

namespace tenzu {

namespace {
// The poll lets the window process pending events at most this often.
constexpr qint64 kPumpIntervalMs = 10;

// Paint, timer and other events not listed here still reach their widgets while a job polls.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}
}  // namespace

TDesktopSeam::TDesktopSeam() {
  // EscPressed reads the elapsed time, which is meaningful only once the timer has been started.
  sincePump_.start();
  if (qApp) qApp->installEventFilter(this);
}

TDesktopSeam::~TDesktopSeam() {
  if (qApp) qApp->removeEventFilter(this);
}

bool TDesktopSeam::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat events are ignored, as some platforms send a release with each repeat and a held
    // key would seem to be let go.
    if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
      escDown_ = (type == QEvent::KeyPress);
      // The latch outlives the release, so a short tap between two polls is still seen.
      if (escDown_) escLatched_ = true;
    }
  }
  // This comes after the Esc bookkeeping, so that Esc is recorded even though the event itself is
  // swallowed.
  if (polling_ && IsUserInput(type)) return true;
  return QObject::eventFilter(watched, event);
}

TMsgAnswer TDesktopSeam::MessageBox(QWidget* parent, TMsgSymbol symbol, TMsgButtons buttons,
                                    const QString& text) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (symbol == TMsgSymbol::Error) icon = QMessageBox::Critical;
  if (symbol == TMsgSymbol::Question) icon = QMessageBox::Question;
  QMessageBox box(icon, QStringLiteral("tenzu"), text,
                  buttons == TMsgButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No)
                                                : QMessageBox::Ok,
                  parent);
  const int result = box.exec();
  if (result == QMessageBox::Yes) return TMsgAnswer::Yes;
  if (result == QMessageBox::No) return TMsgAnswer::No;
  if (result == QMessageBox::Ok) return TMsgAnswer::Ok;
  return TMsgAnswer::Closed;
}

void TDesktopSeam::Beep() { QApplication::beep(); }

void TDesktopSeam::OpenFile(const QString& path) {
  // The desktop's association decides the program; no command line is built.
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Forgets a tap made before the job began. escDown_ is left alone, so a key still held down counts
// as pressed.
void TDesktopSeam::BeginEscWatch() { escLatched_ = false; }

bool TDesktopSeam::EscPressed() {
  // polling_ keeps a handler run by processEvents from pumping again if it calls EscPressed
  // itself. A call 4 ms after the last pump skips the pumping and only reads the state.
  if (!polling_ && sincePump_.elapsed() >= kPumpIntervalMs) {
    polling_ = true;
    QCoreApplication::processEvents();
    polling_ = false;
    sincePump_.restart();
  }
  // A tap is reported once, because the latch is cleared below; a held key is reported at each
  // call until its release.
  const bool pressed = escDown_ || escLatched_;
  escLatched_ = false;
  return pressed;
}

QString TDesktopSeam::ChooseFolder(QWidget* parent, const QString& title,
                                   const QString& startFolder) {
  return QFileDialog::getExistingDirectory(parent, title, startFolder);
}

QString TDesktopSeam::ChooseOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                                     const QString& filter) {
  QFileDialog dialog(parent, title, startFolder, filter);
  dialog.setFileMode(QFileDialog::ExistingFile);  // the path and the file must exist
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Added to a typed name that has no suffix: "plan" becomes "plan.jww".
  dialog.setDefaultSuffix(QStringLiteral("jww"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

TIniLocation TDesktopSeam::SettingsLocation(const std::string& programFolder) {
  const QString folder = QFile::decodeName(QByteArray::fromStdString(programFolder));
  const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  // The program folder is passed on with whether it can be written, and the user's folder goes
  // back from text to bytes, the form in which the first one came.
  return ResolveIniLocation(programFolder, QFileInfo(folder).isWritable(),
                            QFile::encodeName(user).toStdString());
}

}  // namespace tenzu
