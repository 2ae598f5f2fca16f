// A scanned folder tree turned into tree items, without a window: texts,
// parents, kept paths and icons, and the lookups by pre-order position.
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

#include "ui/folder_tree_items.h"

using namespace tenzu;

namespace {

QIcon RedIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  return QIcon(pixmap);
}

}  // namespace

class FolderTreeItemsTest : public QObject {
  Q_OBJECT
 private slots:
  void ItemsFollowTheNodes() {
    struct Case {
      const char* what;
      FolderTree tree;
      QStringList texts;  // in pre-order
      QList<int> parents;  // pre-order position of each item's parent, -1 for the root
    };
    const Case cases[] = {
        {"root only", {{{-1, "/s/", "/s/"}}, false}, {"ROOT"}, {-1}},
        {"chain", {{{-1, "/s/", "/s/"}, {0, "a", "/s/a/"}, {1, "b", "/s/a/b/"}}, false}, {"ROOT", "a", "b"}, {-1, 0, 1}},
        {"siblings after a subtree",
         {{{-1, "/s/", "/s/"}, {0, "a", "/s/a/"}, {1, "a1", "/s/a/a1/"}, {0, "b", "/s/b/"}, {3, "b1", "/s/b/b1/"},
           {0, "c", "/s/c/"}},
          true},
         {"ROOT", "a", "a1", "b", "b1", "c"},
         {-1, 0, 1, 0, 3, 0}},
        {"names decoded", {{{-1, "/s/", "/s/"}, {0, "図面 2024", "/s/図面 2024/"}}, false}, {"ROOT", "図面 2024"}, {-1, 0}},
    };
    const QIcon icon = RedIcon();
    for (const Case& c : cases) {
      QTreeWidget view;
      QTreeWidgetItem* root = FolderTreeItems(c.tree, QStringLiteral("ROOT"), icon);
      QVERIFY2(root && !root->parent() && !root->treeWidget(), c.what);
      view.addTopLevelItem(root);
      QCOMPARE(view.topLevelItemCount(), 1);
      int i = 0;
      for (QTreeWidgetItemIterator it(&view); *it; ++it, ++i) {
        QTreeWidgetItem* item = *it;
        QVERIFY2(i < c.texts.size(), c.what);
        QCOMPARE(item->text(0), c.texts[i]);
        QCOMPARE(FolderItemPath(item), c.tree.Nodes[static_cast<size_t>(i)].Path);
        QCOMPARE(item->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        QCOMPARE(PreorderIndex(&view, item->parent()), c.parents[i]);
        QCOMPARE(PreorderIndex(&view, item), i);
        QCOMPARE(ItemAtPreorder(&view, i), item);
      }
      QCOMPARE(i, static_cast<int>(c.tree.Nodes.size()));
      QCOMPARE(ItemAtPreorder(&view, i), nullptr);
      QCOMPARE(ItemAtPreorder(&view, -1), nullptr);
    }
  }

  void NothingToFind() {
    QCOMPARE(FolderTreeItems(FolderTree{}, QStringLiteral("ROOT"), QIcon()), nullptr);
    QCOMPARE(FolderItemPath(nullptr), std::string());
    QTreeWidget view;
    QCOMPARE(ItemAtPreorder(&view, 0), nullptr);
    QCOMPARE(PreorderIndex(&view, nullptr), -1);
    // An item of another view is not in this one.
    QTreeWidget other;
    other.addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("x"))));
    view.addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("x"))));
    QCOMPARE(PreorderIndex(&view, other.topLevelItem(0)), -1);
    QCOMPARE(PreorderIndex(&view, view.topLevelItem(0)), 0);
  }
};

QTEST_MAIN(FolderTreeItemsTest)
#include "folder_tree_items_test.moc"
