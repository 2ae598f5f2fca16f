// Not a test: times the folder-tree build of the main window over a tree of
// folders against `find -type d` over the same tree, in one run, and the
// grid's header-click sort of 20,000 rows.
// Usage: tree_timing [FOLDER_COUNT]  (default 20000; the tree is made under /tmp)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>

#include "browse/row_sort.h"
#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
  const QString root = QStringLiteral("/tmp/tenzu-tree-%1").arg(count);
  if (!QDir(root).exists()) {
    // 20 top folders, 25 below each, the rest one more level down: 20000
    // folders of a typical drawing archive depth.
    int made = 0;
    for (int a = 0; made < count; ++a) {
      const QString top = root + QStringLiteral("/project%1").arg(a, 3, 10, QLatin1Char('0'));
      QDir().mkpath(top), ++made;
      for (int b = 0; b < 25 && made < count; ++b) {
        const QString mid = top + QStringLiteral("/floor%1").arg(b);
        QDir().mkpath(mid), ++made;
        for (int c = 0; c < 39 && made < count; ++c) QDir().mkpath(mid + QStringLiteral("/part%1").arg(c)), ++made;
      }
    }
  }
  auto timeFind = [&root] {
    QElapsedTimer t;
    t.start();
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("d")});
    find.waitForFinished(-1);
    const qsizetype lines = find.readAllStandardOutput().count('\n');
    return std::make_pair(t.nsecsElapsed() / 1e6, lines);
  };
  tenzu::testing::FakeDesktop desktop;
  tenzu::MainWindow form(desktop);
  form.show();
  for (int round = 0; round < 3; ++round) {
    const auto [findMs, findLines] = timeFind();
    desktop.folderAnswer = root;
    QElapsedTimer t;
    t.start();
    tenzu::testing::Choose(form, "chooseSearchFolderAction");
    const double treeMs = t.nsecsElapsed() / 1e6;
    int nodes = 0;
    for (QTreeWidgetItemIterator it(tenzu::testing::Part<QTreeWidget>(form, "folderTree")); *it; ++it) ++nodes;
    std::printf("round %d: find -type d %.1f ms (%lld folders), tree %.1f ms (%d nodes), ratio %.2f\n", round, findMs,
                static_cast<long long>(findLines), treeMs, nodes, treeMs / findMs);
  }
  // 20,000 rows with many equal cells, sorted by name and by memo both ways.
  std::mt19937 random(1);
  std::vector<tenzu::FileRow> rows(20000);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].Name = "drawing" + std::to_string(random() % 5000) + ".jww";
    rows[i].Size = static_cast<int64_t>(random() % 100000);
    rows[i].Extension = ".JWW";
    rows[i].Memo = "\x90\x7d\x96\xca " + std::to_string(random() % 300);
    rows[i].ModifiedTime = 1704067200;
  }
  {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    QElapsedTimer t;
    t.start();
    tenzu::SortRowOrder(order, rows, tenzu::RowColumn::Name, false);
    std::printf("order of 20000 rows by name %.1f ms (%zu)\n", t.nsecsElapsed() / 1e6, order.size());
  }
  tenzu::FileListModel model;
  model.SetRows(rows, 8);
  for (int column : {tenzu::ColName, tenzu::ColSize, tenzu::ColMemo}) {
    for (bool descending : {false, true}) {
      QElapsedTimer t;
      t.start();
      model.SortByColumn(column, descending);
      std::printf("sort 20000 rows by column %d %s: %.1f ms\n", column, descending ? "descending" : "ascending",
                  t.nsecsElapsed() / 1e6);
    }
  }
  return 0;
}
