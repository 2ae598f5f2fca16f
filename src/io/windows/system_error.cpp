#include "io/system_error.h"

#include <windows.h>

#include "io/windows/wide_path.h"

namespace tenzu {
namespace {
// "An operation is not supported on a directory": what a folder opened as a
// file is, in the system's words (older SDK headers lack the name).
constexpr int kErrorDirectoryNotSupported = 336;
}  // namespace

std::string SystemErrorText(int error) {
  // In the user's language where the system has the text, as the system's
  // own dialogs say it; without the line end the message table adds.
  wchar_t* text = nullptr;
  const DWORD n =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0 || !text) return "error " + std::to_string(error);
  std::wstring wide(text, n);
  ::LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) wide.pop_back();
  return Utf8FromWide(wide);
}

int LastSystemError() { return static_cast<int>(::GetLastError()); }

int SystemErrorOf(SystemFailure failure) {
  switch (failure) {
    case SystemFailure::DiskFull: return ERROR_DISK_FULL;
    case SystemFailure::OutOfMemory: return ERROR_NOT_ENOUGH_MEMORY;
    case SystemFailure::InputOutput: return ERROR_WRITE_FAULT;
    case SystemFailure::NotFound: return ERROR_FILE_NOT_FOUND;
    case SystemFailure::IsAFolder: return kErrorDirectoryNotSupported;
    case SystemFailure::BadFile: return ERROR_INVALID_HANDLE;
    case SystemFailure::Exists: return ERROR_ALREADY_EXISTS;
    case SystemFailure::NoPermission: return ERROR_ACCESS_DENIED;
    case SystemFailure::ReadOnly: return ERROR_WRITE_PROTECT;
    case SystemFailure::TooLarge: return ERROR_FILE_TOO_LARGE;
  }
  return ERROR_WRITE_FAULT;
}

std::optional<SystemFailure> SystemFailureNamedBy(std::string_view text) {
  struct Named {
    DWORD error;
    SystemFailure failure;
  };
  static constexpr Named kNamed[] = {
      {ERROR_FILE_NOT_FOUND, SystemFailure::NotFound},
      {ERROR_PATH_NOT_FOUND, SystemFailure::NotFound},
      {ERROR_BAD_NETPATH, SystemFailure::NotFound},
      {ERROR_ACCESS_DENIED, SystemFailure::NoPermission},
      {ERROR_DISK_FULL, SystemFailure::DiskFull},
      {ERROR_HANDLE_DISK_FULL, SystemFailure::DiskFull},
      {ERROR_WRITE_PROTECT, SystemFailure::ReadOnly},
      {ERROR_FILE_TOO_LARGE, SystemFailure::TooLarge},
      {ERROR_NOT_ENOUGH_MEMORY, SystemFailure::OutOfMemory},
      {ERROR_OUTOFMEMORY, SystemFailure::OutOfMemory},
      {kErrorDirectoryNotSupported, SystemFailure::IsAFolder},
  };
  for (const Named& n : kNamed)
    if (SystemErrorText(static_cast<int>(n.error)) == text) return n.failure;
  return std::nullopt;
}

bool IsNotFoundError(int error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
         error == ERROR_BAD_NETPATH;
}

}  // namespace tenzu
