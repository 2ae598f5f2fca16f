// Not a test: shows the real main window converting a folder of JWS files and
// saves pictures of the settings dialog, of the window in the middle of the
// batch (progress bar, Cancel button, per-file status) and after it.
// Usage: batch_shot JWS_FOLDER [OUTPUT_PREFIX]  (default /tmp/tenzu-batch)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

#include "gui/fake_seam.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tenzu"));
  if (argc < 2) {
    std::fprintf(stderr, "usage: batch_shot JWS_FOLDER [OUTPUT_PREFIX]\n");
    return 2;
  }
  const QString source = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const QString prefix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/tenzu-batch");
  QTemporaryDir save;

  tenzu::testing::FakeSeam seam;
  seam.iniFile = QFile::encodeName(save.path() + "/tenzu.ini").toStdString();
  tenzu::TForm1 form(seam);
  form.show();
  QApplication::processEvents();

  // The settings dialog with a reference file and the fixed scale.
  form.Settings.ReferenceFile = QFile::encodeName(source + "/reference.jww").toStdString();
  form.Settings.ScaleMode = 0;
  form.Settings.ScaleValue = 2.5;
  form.Form2->show();
  QApplication::processEvents();
  form.Form2->grab().save(prefix + "-dialog.png");
  form.Form2->Button4Click();
  form.Settings = tenzu::TConvertSettings{};

  // The parent of the JWS folder as search folder, the JWS folder clicked.
  seam.folderAnswer = QFileInfo(source).path();
  form.MnuFileSFolderClick();
  for (QTreeWidgetItemIterator it(form.TreeView1); *it; ++it)
    if ((*it)->text(0) == QFileInfo(source).fileName()) form.TreeView1->setCurrentItem(*it);
  form.TreeView1Click();
  form.Button2Click();
  seam.folderAnswer = save.path();
  form.Button3Click();
  seam.answer = tenzu::TMsgAnswer::Yes;

  const int total = form.GridModel->FileRowCount();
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
  form.Button4Click();
  QApplication::processEvents();
  form.grab().save(prefix + "-after.png");
  std::printf("%s-dialog.png\n%s-during.png\n%s-after.png\n%d files, %d written\n", qPrintable(prefix),
              qPrintable(prefix), qPrintable(prefix), total,
              static_cast<int>(QDir(save.path()).entryList({"*.jww"}, QDir::Files).size()));
  return 0;
}
