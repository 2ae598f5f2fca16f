#include "io/native_file.h"

#include <windows.h>

#include <limits>

#include "io/file_read.h"
#include "io/system_error.h"
#include "io/windows/wide_path.h"

namespace tenzu {
namespace {

HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// One read or write call moves at most this much (the calls count in DWORD).
constexpr size_t kMaxCall = size_t{1} << 30;

}  // namespace

FileHandle OpenRegularFile(const std::string& path, uint64_t& size, std::string* error) {
  // Others may read, write, rename or remove the file meanwhile, as on
  // POSIX systems; FILE_FLAG_BACKUP_SEMANTICS lets a folder open, so that
  // it is told apart from a file that cannot be opened.
  const HANDLE h =
      ::CreateFileW(WideSystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = SystemErrorText(LastSystemError());
    return kNoFile;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(h, &info) != 0;
  // Disk files only: a pipe or a device never reaches the readers.
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || ::GetFileType(h) != FILE_TYPE_DISK) {
    if (error)
      *error = known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                   ? SystemErrorText(SystemErrorOf(SystemFailure::IsAFolder))
                   : kNotARegularFile;
    ::CloseHandle(h);
    return kNoFile;
  }
  size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return reinterpret_cast<FileHandle>(h);
}

bool ReadFully(FileHandle file, uint8_t* dst, size_t want, size_t& got) {
  got = 0;
  while (got < want) {
    const size_t ask = want - got < kMaxCall ? want - got : kMaxCall;
    DWORD n = 0;
    if (!::ReadFile(AsHandle(file), dst + got, static_cast<DWORD>(ask), &n, nullptr)) return false;
    if (n == 0) break;
    got += n;
  }
  return true;
}

bool WriteFully(FileHandle file, const uint8_t* data, size_t n, int& error) {
  while (n > 0) {
    const size_t ask = n < kMaxCall ? n : kMaxCall;
    DWORD wrote = 0;
    if (!::WriteFile(AsHandle(file), data, static_cast<DWORD>(ask), &wrote, nullptr)) {
      error = LastSystemError();
      return false;
    }
    if (wrote == 0) {
      error = ERROR_DISK_FULL;
      return false;
    }
    data += wrote;
    n -= wrote;
  }
  return true;
}

void CloseFile(FileHandle file) {
  if (file != kNoFile) ::CloseHandle(AsHandle(file));
}

int64_t FilePosition(FileHandle file) {
  LARGE_INTEGER zero{}, at{};
  if (!::SetFilePointerEx(AsHandle(file), zero, &at, FILE_CURRENT)) return -1;
  return at.QuadPart;
}

bool FileVolume(FileHandle file, uint64_t& volume) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(AsHandle(file), &info)) return false;
  volume = info.dwVolumeSerialNumber;
  return true;
}

// Windows counts open handles in the millions: no limit a batch can reach.
size_t OpenFileLimit() { return 0; }

void* AllocatePages(size_t bytes) { return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void FreePages(void* pages, size_t) { ::VirtualFree(pages, 0, MEM_RELEASE); }

// Large pages on Windows need a privilege that ordinary users lack: the
// pages stay as they are.
void AdviseHugePages(void*, size_t) {}

uint64_t CurrentProcessId() { return ::GetCurrentProcessId(); }

}  // namespace tenzu
