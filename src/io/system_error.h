// The system's error numbers and its own words for them, for failure
// messages. An error number is the system's: errno on POSIX systems, the
// thread's last-error code on Windows.
#pragma once

#include <string>

namespace tenzu {

// "No space left on device" for ENOSPC; thread-safe.
std::string SystemErrorText(int error);

// The error number the last failed system call of this thread left.
int LastSystemError();

// Failures that portable code names itself, each as this system's number.
enum class SystemFailure {
  DiskFull,     // nothing more fits on the disk
  OutOfMemory,  // memory could not be had
  InputOutput,  // a write failed without saying why
  NotFound,     // no file of that name
  IsAFolder,    // a folder where a file was expected
  BadFile,      // the file is not open
  Exists,       // a file of that name exists
};
int SystemErrorOf(SystemFailure failure);

// True for the numbers that say a path names nothing: the file or a folder
// on the way to it does not exist.
bool IsNotFoundError(int error);

}  // namespace tenzu
