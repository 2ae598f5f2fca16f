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

// Gives the application's font, which every dialog and message box takes,
// a Japanese face on Windows: the system's message font there may have no
// Japanese (Wine's Tahoma, or a system set up in another language), and
// its texts then fall back to a Mincho face. The system's size is kept.
// Elsewhere the system's font stays as it is; fontconfig already picks a
// Japanese face for Japanese texts.
void UseJapaneseApplicationFont();

// The picture of every tree node: a yellow folder.
QIcon FolderIcon();

}  // namespace tenzu
