// Where the desktop program keeps its files on this system, and how it hands
// a file to the desktop. One implementation per platform:
// - Linux and other freedesktop systems: settings beside the program when
//   that folder is writable, else in ~/.config/tenzu; thumbnails in the
//   shared freedesktop cache (~/.cache/thumbnails), which file managers read
//   too; files opened and folders shown through the desktop's handlers.
// - Windows: settings in %APPDATA%\tenzu (a tenzu.ini beside the program is
//   read while there is none there yet); thumbnails in
//   %LOCALAPPDATA%\tenzu\thumbnails; files opened through the shell, and
//   Explorer showing a file with it selected.
#pragma once

#include <QString>

#include "settings/settings_file.h"

namespace tenzu {

// The settings file to read and the one to write for a program in
// `programFolder` (bytes, ending with "/").
SettingsFileLocation SettingsLocationFor(const std::string& programFolder);

// The folder the thumbnail cache lives in.
QString DefaultThumbnailRoot();

// Asks the desktop to open a local file (path bytes) with its associated
// program; false when no program took it.
bool OpenWithAssociatedProgram(const std::string& file);

// Shows a local file (path bytes) in the desktop's file manager: selected in
// its folder where the file manager allows, else its folder opened. False
// when nothing opened.
bool ShowInFileManager(const std::string& file);

// Makes the standard output reach the console the program was started
// from, when it has none of its own: a Windows window program is given
// none, so `tenzu --version` typed at a prompt would print nothing. Output
// sent to a file or a pipe is left as it is.
void AttachStartingConsole();

}  // namespace tenzu
