// The system's error numbers and its own words for them, for failure
// messages. An error number is the system's: errno on POSIX systems, the
// thread's last-error code on Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tenzu {

// "No space left on device" for ENOSPC; thread-safe.
std::string SystemErrorText(int error);

// The error number the last failed system call of this thread left.
int LastSystemError();

// Failures that portable code names itself, each as this system's number.
enum class SystemFailure {
  DiskFull,      // nothing more fits on the disk
  OutOfMemory,   // memory could not be had
  InputOutput,   // a write failed without saying why
  NotFound,      // no file of that name
  IsAFolder,     // a folder where a file was expected
  BadFile,       // the file is not open
  Exists,        // a file of that name exists
  NoPermission,  // the user may not read or write there
  ReadOnly,      // the file system is mounted (or the medium set) read-only
  TooLarge,      // the file is larger than the system or the file system takes
};
int SystemErrorOf(SystemFailure failure);

// The failure whose text `text` is, for the failures the window tells in
// words of its own (NotFound, NoPermission, DiskFull, ReadOnly, TooLarge,
// OutOfMemory, IsAFolder): `text` is SystemErrorText of one of the numbers
// that stand for it (ENOENT or ENOTDIR for NotFound, EACCES or EPERM for
// NoPermission, ...). The reasons of failures are kept as the system's text,
// so that the command line says them as the system does; this reads them
// back, in the same process and so in the same language. Empty for any
// other text.
std::optional<SystemFailure> SystemFailureNamedBy(std::string_view text);

// True for the numbers that say a path names nothing: the file or a folder
// on the way to it does not exist.
bool IsNotFoundError(int error);

}  // namespace tenzu
