// For the picture-taking programs (not tests): the start they share. The
// application named and given its Japanese font, a folder of sample drawings
// in a temporary folder of the program's own (its thumbnails cached there
// too), and the main window listing it.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <initializer_list>

#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "ui/main_window.h"
#include "ui/ui_fonts.h"

namespace tenzu::testing {

inline void StartShotApplication() {
  QApplication::setApplicationName(QStringLiteral("tenzu"));
  UseJapaneseApplicationFont();
}

// `temp`/図面 (the search folder) and its 2024年 計画 (the folder listed).
struct ShotFolders {
  QString root;
  QString list;
};

// Makes the folders in `temp` and points the thumbnail cache there.
inline ShotFolders MakeShotFolders(const QTemporaryDir& temp) {
  qputenv("XDG_CACHE_HOME", QFile::encodeName(temp.path() + QStringLiteral("/cache")));
  ShotFolders folders{temp.path() + QStringLiteral("/図面"), temp.path() + QStringLiteral("/図面/2024年 計画")};
  QDir().mkpath(folders.list);
  return folders;
}

// Copies the samples named ("jww/Test2.jww") into `folder`.
inline void CopySamples(const QString& folder, std::initializer_list<const char*> names) {
  const QString samples = QStringLiteral(TENZU_TEST_DATA "/samples/");
  for (const char* name : names)
    QFile::copy(samples + QString::fromUtf8(name), folder + "/" + QFileInfo(QString::fromUtf8(name)).fileName());
}

// Copies every sample, of every kind, into `folder`.
inline void CopyAllSamples(const QString& folder) {
  const QDir samples(QStringLiteral(TENZU_TEST_DATA "/samples"));
  for (const QString& kind : samples.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QDir from(samples.filePath(kind));
    for (const QString& name : from.entryList(QDir::Files)) QFile::copy(from.filePath(name), folder + "/" + name);
  }
}

// Shows `form`, chooses the search folder `folders.root` as the user would
// (through the desktop's folder answer) and clicks the listed folder.
inline void ShowListed(MainWindow& form, FakeDesktop& desktop, const ShotFolders& folders) {
  desktop.folderAnswer = folders.root;
  form.show();
  Choose(form, "chooseSearchFolderAction");
  ClickNode(form, QFileInfo(folders.list).fileName());
}

}  // namespace tenzu::testing
