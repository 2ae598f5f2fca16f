#include "ui/desktop_places.h"

// <windows.h> first: the other Windows headers use its types.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <QDir>
#include <cstdio>

#include "ui/path_names.h"
#include "util/path_text.h"

namespace tenzu {

namespace {

// A known folder of the user's (its path bytes, UTF-8, "/" separated, no
// trailing "/"); empty when the system has none.
std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path)))
    folder = PathBytes(QDir::fromNativeSeparators(QString::fromWCharArray(path)));
  ::CoTaskMemFree(path);
  return folder;
}

std::wstring NativeWide(const std::string& path) { return QDir::toNativeSeparators(PathText(path)).toStdWString(); }

}  // namespace

SettingsFileLocation SettingsLocationFor(const std::string& programFolder) {
  // The program folder is Program Files, or a read-only or network folder,
  // far more often than a folder of the user's own: the settings are always
  // written to the user's roaming application data. A tenzu.ini beside the
  // program (a copy that ran from a folder of its own, as earlier versions
  // did) is read until that file exists, so its settings carry over once.
  const std::string roaming = KnownFolder(FOLDERID_RoamingAppData);
  return ResolveIniLocation(programFolder, roaming.empty(), roaming.empty() ? std::string() : roaming + "/tenzu");
}

QString DefaultThumbnailRoot() {
  return PathText(KnownFolder(FOLDERID_LocalAppData)) + QStringLiteral("/tenzu/thumbnails");
}

bool OpenWithAssociatedProgram(const std::string& file) {
  const std::wstring path = NativeWide(file);
  SHELLEXECUTEINFOW run{};
  run.cbSize = sizeof run;
  // No error box of the shell's own: the window says what failed.
  run.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  run.lpFile = path.c_str();
  run.nShow = SW_SHOWNORMAL;
  return ::ShellExecuteExW(&run) != FALSE;
}

bool ShowInFileManager(const std::string& file) {
  const std::wstring path = NativeWide(file);
  // The shell's own call: Explorer opens the folder with the file selected
  // (or selects it in a window already open there).
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool shown = false;
  if (PIDLIST_ABSOLUTE item = ::ILCreateFromPathW(path.c_str())) {
    shown = SUCCEEDED(::SHOpenFolderAndSelectItems(item, 0, nullptr, 0));
    ::ILFree(item);
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  if (shown) return true;
  // Without the shell's folder view, the folder itself.
  const std::wstring folder = NativeWide(FolderOf(file));
  return reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) >
         32;
}

void AttachStartingConsole() {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) return;  // a file, a pipe or a console already
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!::_wfreopen(L"CONOUT$", L"w", stdout)) return;
}

}  // namespace tenzu
