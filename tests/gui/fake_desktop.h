// A scripted desktop for window tests: records questions and messages,
// reports, refusals and opened files, and answers folder choices and questions.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/desktop_services.h"

namespace tenzu::testing {

class FakeDesktop : public DesktopServices {
 public:
  // A question asked or a message told, in the order shown.
  struct Box {
    std::optional<Question> asked;  // what a question asks
    std::optional<Severity> told;   // the level of a message
    QString text;
  };
  std::vector<Box> boxes;
  struct Report {
    QString title, summary, details;
  };
  std::vector<Report> reports;
  int refusals = 0;  // refused steps signalled
  std::vector<QString> opened;
  QString folderAnswer;  // empty: the user cancels
  QString lastTitle, lastStart, lastFilter;
  QString fileAnswer;  // the chosen file of a file picker; empty: the user cancels
  int fileChoices = 0;
  std::string iniFile;       // the settings file; empty: none is read or written
  std::string iniWriteFile;  // where the settings are written, when not to iniFile
  // The answer to each kind of question unless a test sets one: a batch or
  // an export goes ahead, nothing else is agreed to.
  std::map<Question, bool> answerFor = {{Question::Exit, false},
                                        {Question::MakeSaveFolder, false},
                                        {Question::UseSettingsAnyway, false},
                                        {Question::StartBatch, true},
                                        {Question::ReplaceOutputs, true}};
  std::optional<bool> answer;  // when set, the answer to every question
  std::deque<bool> answers;    // given in turn to the next questions; then `answer` or `answerFor`
  int folderChoices = 0;

  bool Confirm(QWidget*, Question kind, const QString& question) override {
    boxes.push_back({kind, std::nullopt, question});
    if (answers.empty()) return answer.value_or(answerFor.at(kind));
    const bool next = answers.front();
    answers.pop_front();
    return next;
  }
  void Tell(QWidget*, Severity severity, const QString& text) override {
    boxes.push_back({std::nullopt, severity, text});
  }
  void ShowReport(QWidget*, const QString& title, const QString& summary, const QString& details) override {
    reports.push_back({title, summary, details});
  }
  void SignalRefused() override { ++refusals; }
  bool openSucceeds = true;  // whether a program takes the files and folders opened
  std::vector<QString> shownFiles;
  bool OpenFile(const QString& path) override {
    opened.push_back(path);
    return openSucceeds;
  }
  bool ShowInFolder(const QString& file) override {
    shownFiles.push_back(file);
    return openSucceeds;
  }
  QString ChooseFolder(QWidget*, const QString& title, const QString& start) override {
    ++folderChoices;
    lastTitle = title;
    lastStart = start;
    return folderAnswer;
  }
  QString ChooseOpenFile(QWidget*, const QString& title, const QString& start, const QString& filter) override {
    ++fileChoices;
    lastTitle = title;
    lastStart = start;
    lastFilter = filter;
    return fileAnswer;
  }
  SettingsFileLocation SettingsLocation(const std::string&) override {
    return {iniFile, iniWriteFile.empty() ? iniFile : iniWriteFile};
  }
  void Reset() { *this = FakeDesktop(); }
};

}  // namespace tenzu::testing
