// The scanned folder tree as the items of the window's tree view, and the
// lookup the window makes on them by folder path.
#pragma once

#include <QIcon>
#include <QString>
#include <string>

#include "browse/folder_tree.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tenzu {

// The items of a scanned tree, built detached from any view: the root shows
// `rootText`, every other item its folder's name decoded as the system names
// files; each shows `icon` and keeps its folder's path. Returns the root, which
// owns the others; nullptr for a tree without nodes.
QTreeWidgetItem* FolderTreeItems(const FolderTree& tree, const QString& rootText, const QIcon& icon);

// The path an item keeps (bytes, ending with "/"); empty for nullptr.
std::string FolderItemPath(const QTreeWidgetItem* item);

// The item of `view` that keeps `path` (bytes, ending with "/"); nullptr when
// there is none.
QTreeWidgetItem* FindFolderItem(QTreeWidget* view, const std::string& path);

}  // namespace tenzu
