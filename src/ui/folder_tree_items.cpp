#include "ui/folder_tree_items.h"

#include <QByteArray>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <vector>

#include "ui/path_names.h"

namespace tenzu {

namespace {

// The full path of a node's folder as bytes, ending with "/".
constexpr int kPathRole = Qt::UserRole + 1;

}  // namespace

QTreeWidgetItem* FolderTreeItems(const FolderTree& tree, const QString& rootText, const QIcon& icon) {
  // Nodes come in pre-order, so a node's parent item exists before the node.
  std::vector<QTreeWidgetItem*> items;
  items.reserve(tree.Nodes.size());
  for (const FolderNode& node : tree.Nodes) {
    const QString text = node.Parent < 0 ? rootText : PathDisplay(node.Name);
    QTreeWidgetItem* parent = node.Parent < 0 ? nullptr : items[static_cast<size_t>(node.Parent)];
    auto* item = parent ? new QTreeWidgetItem(parent, QStringList(text)) : new QTreeWidgetItem(QStringList(text));
    item->setData(0, kPathRole, QByteArray::fromStdString(node.Path));
    item->setIcon(0, icon);
    items.push_back(item);
  }
  return items.empty() ? nullptr : items.front();
}

std::string FolderItemPath(const QTreeWidgetItem* item) {
  return item ? item->data(0, kPathRole).toByteArray().toStdString() : std::string();
}

QTreeWidgetItem* FindFolderItem(QTreeWidget* view, const std::string& path) {
  if (path.empty()) return nullptr;
  for (QTreeWidgetItemIterator it(view); *it; ++it)
    if (FolderItemPath(*it) == path) return *it;
  return nullptr;
}

}  // namespace tenzu
