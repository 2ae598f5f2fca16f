#include "ui/desktop_services.h"

#include "ui/desktop_places.h"

#include "ui/path_names.h"
#include "ui/translations.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace tenzu {

namespace {
// The system's own dialogs speak the system's language (a GTK or portal
// dialog on Linux, the shell's on Windows); where that is not Japanese, Qt's
// own dialog is shown, which speaks the translation installed.
QFileDialog::Options DialogOptions() {
  return NativeDialogsSpeakOurLanguage() ? QFileDialog::Options() : QFileDialog::DontUseNativeDialog;
}
}  // namespace

bool SystemDesktop::Confirm(QWidget* parent, Question, const QString& question) {
  // Yes is the default button; Esc and the close button answer No.
  QMessageBox box(QMessageBox::Question, QStringLiteral("tenzu"), question, QMessageBox::Yes | QMessageBox::No, parent);
  return box.exec() == QMessageBox::Yes;
}

void SystemDesktop::Tell(QWidget* parent, Severity severity, const QString& text) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (severity == Severity::Warning) icon = QMessageBox::Warning;
  if (severity == Severity::Error) icon = QMessageBox::Critical;
  QMessageBox box(icon, QStringLiteral("tenzu"), text, QMessageBox::Ok, parent);
  box.exec();
}

void SystemDesktop::ShowReport(QWidget* parent, const QString& title, const QString& summary, const QString& details) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ReportDialog"));
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* head = new QLabel(summary, &dialog);
  head->setObjectName(QStringLiteral("ReportSummary"));
  head->setWordWrap(true);
  head->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* text = new QPlainTextEdit(&dialog);
  text->setObjectName(QStringLiteral("ReportDetails"));
  text->setReadOnly(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Long paths wrap at the edge: every reason stays in view without scrolling sideways.
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text->setPlainText(details);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  buttons->setObjectName(QStringLiteral("ReportButtons"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Ok)->setFocus();  // Enter closes; the text shows no caret
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(head);
  layout->addWidget(text, 1);
  layout->addWidget(buttons);
  // Wide enough for the longest line where the screen allows, so that each
  // file keeps to one line; a longer one wraps at the edge. High enough for
  // every line up to most of the screen.
  const QFontMetrics metrics(text->font());
  int longest = 0;
  const QStringList lines = details.split(QLatin1Char('\n'));
  for (const QString& line : lines) longest = std::max(longest, metrics.horizontalAdvance(line));
  const QRect screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
  const int width = std::clamp(longest + 64, 480, std::max(480, screen.width() * 9 / 10));
  const int height = std::clamp(static_cast<int>(lines.size()) * metrics.lineSpacing() + 160, 240,
                                std::max(240, screen.height() * 7 / 10));
  dialog.resize(width, height);
  dialog.exec();
}

void SystemDesktop::SignalRefused() { QApplication::beep(); }

bool SystemDesktop::OpenFile(const QString& path) { return OpenWithAssociatedProgram(PathBytes(path)); }

bool SystemDesktop::ShowInFolder(const QString& file) { return ShowInFileManager(PathBytes(file)); }

QString SystemDesktop::ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) {
  return QFileDialog::getExistingDirectory(parent, title, startFolder, QFileDialog::ShowDirsOnly | DialogOptions());
}

QString SystemDesktop::ChooseOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                                      const QString& filter) {
  QFileDialog dialog(parent, title, startFolder, filter);
  dialog.setFileMode(QFileDialog::ExistingFile);  // the path and the file must exist
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QStringLiteral("jww"));
  dialog.setOptions(DialogOptions());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

SettingsFileLocation SystemDesktop::SettingsLocation(const std::string& programFolder) {
  return SettingsLocationFor(programFolder);
}

}  // namespace tenzu
