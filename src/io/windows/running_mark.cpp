#include "io/running_mark.h"

#include <windows.h>

#include <string>

namespace tenzu {

void MarkProgramRunning() {
  // In the global namespace, so that an installer run by another user (or
  // elevated, in another session) sees it too; the session's own namespace
  // when the global one is refused. The handle is never closed: the system
  // drops the mark when the process ends, however it ends.
  const std::wstring global = std::wstring(L"Global\\") + kRunningMarkName;
  if (::CreateMutexW(nullptr, FALSE, global.c_str())) return;
  ::CreateMutexW(nullptr, FALSE, kRunningMarkName);
}

}  // namespace tenzu
