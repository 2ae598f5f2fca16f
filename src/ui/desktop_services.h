// The window's contact points with the desktop: questions and messages, the
// report of a batch, the signal of a refused step, the shell open and the
// folder choice. The window calls only this interface, so tests
// replace it with a scripted one.
#pragma once

#include <QString>
#include <string>

#include "settings/settings_file.h"

class QWidget;

namespace tenzu {

// How a message weighs: Information tells or guides, Warning refuses a step,
// Error reports a failure.
enum class Severity { Information, Warning, Error };

// What a yes/no question asks. The system shows every kind alike; the kind
// lets a scripted desktop answer each as its caller would be answered.
enum class Question {
  Exit,               // close the program
  MakeSaveFolder,     // make the typed save folder, which does not exist
  UseSettingsAnyway,  // convert although the settings cannot be used as they are
  StartBatch,         // convert the files the question counts
  ReplaceOutputs,     // export although earlier files of the outputs' names would be replaced
};

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;
  // Asks `question` (a `kind` of question) in a modal box; true only when
  // the user answers yes.
  virtual bool Confirm(QWidget* parent, Question kind, const QString& question) = 0;
  // Tells `text` in a modal box the user closes.
  virtual void Tell(QWidget* parent, Severity severity, const QString& text) = 0;
  // A modal report: the summary above a read-only text the user can select
  // and copy (one line per file), and an OK button.
  virtual void ShowReport(QWidget* parent, const QString& title, const QString& summary, const QString& details) = 0;
  // Signals that a step the user asked for is refused (the system beep).
  virtual void SignalRefused() = 0;
  // Asks the desktop to open a local file with its associated program;
  // false when no program took it.
  virtual bool OpenFile(const QString& path) = 0;
  // Shows a local file in the desktop's file manager, selected in its folder
  // where the file manager allows; false when none opened.
  virtual bool ShowInFolder(const QString& file) = 0;
  // A folder picker opening in `startFolder`; returns the chosen folder or an
  // empty text when the user cancels.
  virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) = 0;
  // A file picker for an existing file, opening in `startFolder` and offering
  // `filter` ("caption(*.ext)"); returns the chosen file or an empty text.
  virtual QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                                 const QString& filter) = 0;
  // Where the settings file is read and written for the executable's folder
  // (bytes, ending with "/"). An empty path means no file.
  virtual SettingsFileLocation SettingsLocation(const std::string& programFolder) = 0;
};

// The real desktop: Qt's message boxes and file dialogs, the system's shell.
class SystemDesktop : public DesktopServices {
 public:
  bool Confirm(QWidget* parent, Question kind, const QString& question) override;
  void Tell(QWidget* parent, Severity severity, const QString& text) override;
  void ShowReport(QWidget* parent, const QString& title, const QString& summary, const QString& details) override;
  void SignalRefused() override;
  bool OpenFile(const QString& path) override;
  bool ShowInFolder(const QString& file) override;
  QString ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
  QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                         const QString& filter) override;
  SettingsFileLocation SettingsLocation(const std::string& programFolder) override;
};

}  // namespace tenzu
