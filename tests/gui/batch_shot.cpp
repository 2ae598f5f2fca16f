// Not a test: shows the real main window converting a folder of JWS files and
// saves pictures of the settings dialog, of the window in the middle of the
// batch (progress bar, Cancel button, per-file status) and after it. With
// REPORT_SHOT set to a PNG path it then runs a second batch in which files
// fail and are skipped, shows the real report dialog and saves the whole
// screen (run it under xvfb-run, or under Wine with a display).
// Usage: batch_shot JWS_FOLDER [OUTPUT_PREFIX]  (default /tmp/tenzu-batch)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "gui/shot_desktop.h"
#include "gui/shot_start.h"
#include "ui/conversion_settings_dialog.h"
#include "ui/main_window.h"
#include "ui/path_names.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tenzu::testing::StartShotApplication();
  if (argc < 2) {
    std::fprintf(stderr, "usage: batch_shot JWS_FOLDER [OUTPUT_PREFIX]\n");
    return 2;
  }
  const QString source = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const QString prefix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/tenzu-batch");
  QTemporaryDir save;

  tenzu::testing::ShotDesktop desktop;
  desktop.iniFile = tenzu::PathBytes(save.path() + "/tenzu.ini");
  tenzu::MainWindow form(desktop);
  form.show();
  QApplication::processEvents();

  // The settings dialog with a reference file and the fixed scale.
  // Typed into the dialog and cancelled, so the batch runs with the defaults.
  using tenzu::testing::Part;
  auto* dialog = Part<tenzu::ConversionSettingsDialog>(form, "ConversionSettingsDialog");
  dialog->show();
  desktop.fileAnswer = source + "/reference.jww";
  Part<QPushButton>(*dialog, "chooseReferenceButton")->click();
  Part<QRadioButton>(*dialog, "scaleMode0")->click();
  Part<QLineEdit>(*dialog, "fixedScaleEdit")->setText(QStringLiteral("2.5"));
  QApplication::processEvents();
  dialog->grab().save(prefix + "-dialog.png");
  Part<QPushButton>(*dialog, "cancelButton")->click();

  // The parent of the JWS folder as search folder, the JWS folder clicked.
  desktop.folderAnswer = QFileInfo(source).path();
  tenzu::testing::Choose(form, "chooseSearchFolderAction");
  tenzu::testing::ClickNode(form, QFileInfo(source).fileName());
  tenzu::testing::Click(form, "selectAllButton");
  desktop.folderAnswer = save.path();
  tenzu::testing::Click(form, "chooseSaveFolderButton");
  desktop.answer = true;

  const int total = tenzu::testing::FileList(form)->FileRowCount();
  bool shot = false;
  form.OnBatchFileDone = [&](size_t done) {
    if (shot || static_cast<int>(done) < total / 3) return;
    shot = true;
    QMetaObject::invokeMethod(
        &form,
        [&] {
          QApplication::processEvents();
          form.grab().save(prefix + "-during.png");
        },
        Qt::BlockingQueuedConnection);
  };
  tenzu::testing::Click(form, "convertButton");
  QApplication::processEvents();
  form.grab().save(prefix + "-after.png");
  std::printf("%s-dialog.png\n%s-during.png\n%s-after.png\n%d files, %d written\n", qPrintable(prefix),
              qPrintable(prefix), qPrintable(prefix), total,
              static_cast<int>(QDir(save.path()).entryList({"*.jww"}, QDir::Files).size()));

  desktop.reportShot = qEnvironmentVariable("REPORT_SHOT");
  if (desktop.reportShot.isEmpty()) return 0;
  // A second batch from a copy of the folder's first three files, plus a
  // file that is no JWS file, one removed after the listing, and a target
  // whose earlier drawing cannot be kept because a folder has its ".BAK" name.
  QTemporaryDir work;
  const QString list = work.path() + "/図面", out = work.path() + "/保存先";
  QDir().mkpath(list);
  QDir().mkpath(out);
  const QStringList jws = QDir(source).entryList({"*.jws", "*.JWS"}, QDir::Files, QDir::Name);
  for (int i = 0; i < jws.size() && i < 3; ++i) QFile::copy(source + "/" + jws[i], list + "/" + jws[i]);
  QFile::copy(source + "/" + jws.value(0), list + "/消えた図面.jws");
  QFile fake(list + "/メモ.jws");
  if (fake.open(QIODevice::WriteOnly)) fake.write("not a figure file");
  fake.close();
  const QString kept = QFileInfo(jws.value(1)).completeBaseName();
  QFile older(out + "/" + kept + ".jww");
  if (older.open(QIODevice::WriteOnly)) older.write("older drawing");
  older.close();
  QDir().mkpath(out + "/" + kept + ".BAK");
  desktop.folderAnswer = work.path();
  tenzu::testing::Choose(form, "chooseSearchFolderAction");
  tenzu::testing::ClickNode(form, QStringLiteral("図面"));
  tenzu::testing::Click(form, "selectAllButton");
  QFile::remove(list + "/消えた図面.jws");
  desktop.folderAnswer = out;
  tenzu::testing::Click(form, "chooseSaveFolderButton");
  form.OnBatchFileDone = {};
  tenzu::testing::Click(form, "convertButton");
  std::printf("%s\n%s\n", qPrintable(desktop.reportShot), qPrintable(form.StatusText()));
  if (!desktop.reports.empty()) std::printf("%s\n", qPrintable(desktop.reports.back().details));
  return 0;
}
