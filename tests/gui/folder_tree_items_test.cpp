// A scanned folder tree turned into tree items, without a window: texts,
// parents, kept paths and icons, and the lookup by folder path.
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
      QStringList texts;   // in pre-order
      QList<int> parents;  // the node of each item's parent, -1 for the root
    };
    const Case cases[] = {
        {"root only", {{{-1, "/s/", "/s/"}}, false}, {"ROOT"}, {-1}},
        {"chain",
         {{{-1, "/s/", "/s/"}, {0, "a", "/s/a/"}, {1, "b", "/s/a/b/"}}, false},
         {"ROOT", "a", "b"},
         {-1, 0, 1}},
        {"siblings after a subtree",
         {{{-1, "/s/", "/s/"},
           {0, "a", "/s/a/"},
           {1, "a1", "/s/a/a1/"},
           {0, "b", "/s/b/"},
           {3, "b1", "/s/b/b1/"},
           {0, "c", "/s/c/"}},
          true},
         {"ROOT", "a", "a1", "b", "b1", "c"},
         {-1, 0, 1, 0, 3, 0}},
        {"names decoded",
         {{{-1, "/s/", "/s/"}, {0, "図面 2024", "/s/図面 2024/"}}, false},
         {"ROOT", "図面 2024"},
         {-1, 0}},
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
        const int parent = c.parents[i];
        QCOMPARE(item->parent(),
                 parent < 0 ? nullptr : FindFolderItem(&view, c.tree.Nodes[static_cast<size_t>(parent)].Path));
        QCOMPARE(FindFolderItem(&view, c.tree.Nodes[static_cast<size_t>(i)].Path), item);
      }
      QCOMPARE(i, static_cast<int>(c.tree.Nodes.size()));
      // Only a whole kept path finds an item.
      for (const std::string none : {"/s/none/", "/s", "/", ""}) QCOMPARE(FindFolderItem(&view, none), nullptr);
    }
  }

  void NothingToFind() {
    QCOMPARE(FolderTreeItems(FolderTree{}, QStringLiteral("ROOT"), QIcon()), nullptr);
    QCOMPARE(FolderItemPath(nullptr), std::string());
    QTreeWidget view;
    QCOMPARE(FindFolderItem(&view, "/s/"), nullptr);
    // A folder of another view is not found in this one.
    QTreeWidget other;
    other.addTopLevelItem(FolderTreeItems({{{-1, "/o/", "/o/"}}, false}, QStringLiteral("ROOT"), QIcon()));
    view.addTopLevelItem(FolderTreeItems({{{-1, "/s/", "/s/"}}, false}, QStringLiteral("ROOT"), QIcon()));
    QCOMPARE(FindFolderItem(&view, "/o/"), nullptr);
    QCOMPARE(FindFolderItem(&other, "/o/"), other.topLevelItem(0));
    QCOMPARE(FindFolderItem(&view, "/s/"), view.topLevelItem(0));
  }

  // Names that are not UTF-8 keep their bytes: folders that differ only in
  // such bytes are told apart, though their texts may read alike.
  void PathsAreFoundByTheirBytes() {
    const FolderTree tree{{{-1, "/s/", "/s/"}, {0, "\x82\xa0", "/s/\x82\xa0/"}, {0, "\x83\xa0", "/s/\x83\xa0/"}},
                          false};
    QTreeWidget view;
    view.addTopLevelItem(FolderTreeItems(tree, QStringLiteral("ROOT"), QIcon()));
    QTreeWidgetItem* root = view.topLevelItem(0);
    QCOMPARE(root->childCount(), 2);
    QCOMPARE(FindFolderItem(&view, "/s/\x82\xa0/"), root->child(0));
    QCOMPARE(FindFolderItem(&view, "/s/\x83\xa0/"), root->child(1));
    QCOMPARE(FolderItemPath(root->child(1)), std::string("/s/\x83\xa0/"));
  }
};

QTEST_MAIN(FolderTreeItemsTest)
#include "folder_tree_items_test.moc"
