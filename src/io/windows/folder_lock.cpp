#include "io/folder_lock.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "io/windows/wide_path.h"

namespace tenzu {
namespace {

// The name of the system object that stands for `folder`: its volume and
// file number, so that every path to one folder (a drive letter, a network
// name, a different letter case) gives the same name. Empty when the
// folder cannot be opened.
std::wstring LockNameOf(const std::string& folder) {
  const HANDLE h = ::CreateFileW(WideSystemPath(folder.empty() ? "." : folder).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  if (!known || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  wchar_t name[96];
  std::swprintf(name, sizeof name / sizeof name[0], L"tenzu-save-folder-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber), static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  return name;
}

enum class Take { Taken, HeldElsewhere, Failed };

// The lock is the object's existence: whoever creates it holds the folder
// until the handle is closed, which the system also does when the holder
// dies. The global name reaches batches of other users' sessions; where it
// cannot be used the session's own name does.
Take TakeObject(const std::wstring& name, HANDLE& held) {
  for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
    const HANDLE h = ::CreateEventW(nullptr, TRUE, FALSE, (space + name).c_str());
    const DWORD e = ::GetLastError();
    if (h && e != ERROR_ALREADY_EXISTS) {
      held = h;
      return Take::Taken;
    }
    if (h) {
      ::CloseHandle(h);
      return Take::HeldElsewhere;
    }
    // Another user's object of that name, which this user may not open.
    if (e == ERROR_ACCESS_DENIED) return Take::HeldElsewhere;
  }
  return Take::Failed;
}

}  // namespace

FolderLock::Result FolderLock::Acquire(const std::string& folder, const std::function<void()>& onWait,
                                       const std::atomic<bool>* cancel, int pollMs) {
  Release();
  const std::wstring name = LockNameOf(folder);
  if (name.empty()) return Result::Unavailable;
  bool told = false;
  for (;;) {
    HANDLE held = nullptr;
    switch (TakeObject(name, held)) {
      case Take::Taken: handle_ = reinterpret_cast<FileHandle>(held); return Result::Locked;
      case Take::Failed: return Result::Unavailable;
      case Take::HeldElsewhere: break;
    }
    if (!told) {
      told = true;
      if (onWait) onWait();
    }
    if (cancel && cancel->load()) return Result::Cancelled;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
}

void FolderLock::Release() {
  if (handle_ == kNoFile) return;
  ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNoFile;
}

}  // namespace tenzu
