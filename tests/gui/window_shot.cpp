// Not a test: shows the real main window with a listed folder of sample files
// and saves a picture of it, for looking at fonts, menus, alignment and the
// status bar, and a third of the thumbnail grid; then one picture of the
// window for each of a few real drawings in the preview pane (one holding
// print-settings texts, two with half-width texts).
// Usage: window_shot [OUTPUT.png]  (default /tmp/tenzu-window.png)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "gui/shot_start.h"
#include "support/jww_fixtures.h"
#include "ui/folder_tree_controller.h"
#include "ui/main_window.h"
#include "ui/path_names.h"

namespace {

void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string OldHeader(size_t size, const std::string& id, const std::string& memo1, const std::string& memo2) {
  std::string b(size, '\0');
  b.replace(0, id.size(), id);
  b.replace(40, memo1.size(), memo1);
  b.replace(72, memo2.size(), memo2);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tenzu::testing::StartShotApplication();
  const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/tenzu-window.png");

  QTemporaryDir temp;
  const tenzu::testing::ShotFolders folders = tenzu::testing::MakeShotFolders(temp);
  const QString& list = folders.list;
  for (const char* sub : {"2024年 計画/詳細", "archive/old", "buildings", ".cache"})
    QDir().mkpath(folders.root + "/" + QString::fromUtf8(sub));
  tenzu::testing::CopyAllSamples(list);
  tenzu::JwwDocument jww = tenzu::testing::NewJwwDrawing();
  jww.Header.Memo = "\x88\xea\x8a\x4b\x95\xbd\x96\xca\x90\x7d";  // 一階平面図
  tenzu::WriteJwwFile(tenzu::PathBytes(list + "/plan1F.jww"), 420, jww);
  WriteBytes(list + "/old.jwc", OldHeader(800, "jw_cad(c)data.......", "\x8b\x8c\x90\x7d\x96\xca", "1998"));
  WriteBytes(list + "/site.JWK", OldHeader(400, "jw_cad", "\x94\x7a\x92\x75\x90\x7d", ""));
  WriteBytes(list + "/notes.txt", std::string(12345, 'n'));

  tenzu::testing::FakeDesktop desktop;
  tenzu::MainWindow form(desktop);
  tenzu::testing::ShowListed(form, desktop, folders);
  tenzu::testing::ClickRow(form, 1);
  QApplication::processEvents();
  if (!form.grab().save(output)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
    return 1;
  }
  // The file menu opened, as a second picture.
  QMenu* file = tenzu::testing::Part<QMenu>(form, "fileMenu");
  file->popup(form.mapToGlobal(QPoint(0, form.menuBar()->height())));
  QApplication::processEvents();
  QString menuOut = output;
  menuOut.replace(QStringLiteral(".png"), QStringLiteral("-menu.png"));
  file->grab().save(menuOut);
  file->hide();
  // The thumbnail grid once every picture has arrived.
  tenzu::testing::Choose(form, "thumbnailViewAction");
  auto* model = tenzu::testing::FileList(form);
  for (int wait = 0; wait < 600; ++wait) {
    bool all = true;
    for (int r = 0; r < model->FileRowCount(); ++r) all = all && model->HasThumbnail(r);
    if (all) break;
    QTest::qWait(50);
  }
  QString gridOut = output;
  gridOut.replace(QStringLiteral(".png"), QStringLiteral("-thumbnails.png"));
  form.grab().save(gridOut);
  std::printf("%s\n%s\n%s\n", qPrintable(output), qPrintable(menuOut), qPrintable(gridOut));
  tenzu::testing::Choose(form, "detailViewAction");
  for (const QString& name :
       {QStringLiteral("2blocks.jww"), QStringLiteral("Test2.jww"), QStringLiteral("サンプル.jww")}) {
    const int row = tenzu::testing::RowOf(form, name);
    if (row < 0) continue;
    tenzu::testing::ClickRow(form, row);
    QTest::qWait(1500);  // the preview is drawn in the background
    QString previewOut = output;
    previewOut.replace(QStringLiteral(".png"), QStringLiteral("-preview-") + QFileInfo(name).baseName() + ".png");
    form.grab().save(previewOut);
    std::printf("%s\n", qPrintable(previewOut));
  }
  // A scan under way (F5), held at its first step: the tree and the list
  // stay, the status bar tells of the scan and offers キャンセル.
  auto* scan = form.findChild<tenzu::FolderTreeController*>();
  tenzu::testing::StepGate gate(1);
  scan->OnStep = gate.Hook();
  tenzu::testing::Part<QAction>(form, "refreshAction")->trigger();
  QString scanOut = output;
  scanOut.replace(QStringLiteral(".png"), QStringLiteral("-scanning.png"));
  gate.HoldAndRun([&] {
    QApplication::processEvents();
    form.grab().save(scanOut);
  });
  tenzu::testing::Settle(form);
  scan->OnStep = {};
  std::printf("%s\n", qPrintable(scanOut));
  return 0;
}
