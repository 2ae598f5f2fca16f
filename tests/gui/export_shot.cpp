// Not a test: shows the real main window exporting drawings and saves
// pictures of the screen with the 書き出し menu open, with the file list's
// right-click menu open, of the window in the middle of the export
// (progress bar, Cancel, the file being written) and of the real report
// dialog at the end, where one file fails. Run it under xvfb-run.
// Usage: export_shot [OUTPUT_PREFIX]  (default /tmp/tenzu-export)
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

#include "gui/form_parts.h"
#include "gui/shot_desktop.h"
#include "gui/shot_start.h"
#include "gui/step_gate.h"
#include "ui/main_window.h"

using tenzu::testing::Part;
using tenzu::testing::SaveScreen;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tenzu::testing::StartShotApplication();
  const QString prefix = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/tenzu-export");

  QTemporaryDir temp;
  const tenzu::testing::ShotFolders folders = tenzu::testing::MakeShotFolders(temp);
  const QString out = temp.path() + QStringLiteral("/書き出し先");
  QDir().mkpath(out);
  tenzu::testing::CopySamples(folders.list,
                              {"jww/Test2.jww", "jww/サンプル.jww", "jws/31一本引.jws", "jws/女性-001.jws"});
  QFile fake(folders.list + QStringLiteral("/壊れた図面.jww"));
  if (fake.open(QIODevice::WriteOnly)) fake.write("not a drawing");
  fake.close();

  tenzu::testing::ShotDesktop desktop;
  tenzu::MainWindow form(desktop);
  form.move(0, 0);
  tenzu::testing::ShowListed(form, desktop, folders);
  auto* table = Part<QTableView>(form, "fileTable");
  table->selectAll();
  QApplication::processEvents();

  // The 書き出し menu opened from the menu bar.
  QMenuBar* bar = form.menuBar();
  QMenu* menu = Part<QMenu>(form, "exportMenu");
  menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
  QTest::qWait(300);
  SaveScreen(prefix + "-menu.png");
  menu->hide();

  // The file list's right-click menu on a selected file.
  QMenu* fileMenu = Part<QMenu>(form, "fileContextMenu");
  const QPoint at = table->visualRect(table->model()->index(1, 0)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
  QApplication::sendEvent(table->viewport(), &event);
  QTest::qWait(300);
  SaveScreen(prefix + "-context.png");
  fileMenu->hide();

  // The export held after its first file, then the report.
  tenzu::testing::StepGate gate(1);
  form.OnExportStep = gate.Hook();
  desktop.folderAnswer = out;
  desktop.reportShot = prefix + "-report.png";
  Part<QAction>(form, "exportPdfAction")->trigger();
  gate.HoldAndRun([&] {
    QTest::qWait(100);
    form.grab().save(prefix + "-during.png");
    std::printf("%s-during.png\n", qPrintable(prefix));
  });
  tenzu::testing::Settle(form);
  std::printf("%s\n", qPrintable(form.StatusText()));
  if (!desktop.reports.empty())
    std::printf("%s\n%s\n", qPrintable(desktop.reports.back().summary), qPrintable(desktop.reports.back().details));
  return 0;
}
