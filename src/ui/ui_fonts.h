// The fonts of the windows and the picture of the folder tree's nodes.
#pragma once

#include <QFont>
#include <QIcon>

namespace tenzu {

// The main window's font: "ＭＳ Ｐゴシック" 12 px, else a proportional Japanese Gothic.
QFont WindowFont();

// The file list's font: "ＭＳ ゴシック" 13 px, else a fixed-pitch Japanese
// Gothic, else the system's fixed-pitch font. The size column's alignment
// depends on it.
QFont FileListFont();

// The settings dialog's font: `base` with "ＭＳ ゴシック" 13 px, else a
// fixed-pitch Japanese Gothic.
QFont DialogFont(const QFont& base);

// The picture of every tree node: a yellow folder.
QIcon FolderIcon();

}  // namespace tenzu
