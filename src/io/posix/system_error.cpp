/*
 * Turns errno values into text and back into portable failure kinds. SystemFailureNamedBy reverses
 * SystemErrorText by producing the text of each listed number again and comparing, so both must
 * run under the same message language.
 */
#include "io/system_error.h"

#include <string.h>

#include <cerrno>

namespace tenzu {

std::string SystemErrorText(int error) {
  char buf[256] = {};
  // The GNU strerror_r returns its text (not always in buf); the XSI one
  // fills buf and returns an int.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
  const char* text = ::strerror_r(error, buf, sizeof buf);
  return text ? std::string(text) : "error " + std::to_string(error);
#else
  // The buffer is used only on success; otherwise the number itself becomes the text.
  if (::strerror_r(error, buf, sizeof buf) != 0) return "error " + std::to_string(error);
  return buf;
#endif
}

// Call this straight after the failure, since a later library call may overwrite errno.
int LastSystemError() { return errno; }

int SystemErrorOf(SystemFailure failure) {
  switch (failure) {
    case SystemFailure::DiskFull: return ENOSPC;
    case SystemFailure::OutOfMemory: return ENOMEM;
    case SystemFailure::InputOutput: return EIO;
    case SystemFailure::NotFound: return ENOENT;
    case SystemFailure::IsAFolder: return EISDIR;
    case SystemFailure::BadFile: return EBADF;
    case SystemFailure::Exists: return EEXIST;
    case SystemFailure::NoPermission: return EACCES;
    case SystemFailure::ReadOnly: return EROFS;
    case SystemFailure::TooLarge: return EFBIG;
  }
  // Reached only by a value outside the enumerators, which is then reported as a general
  // input/output error.
  return EIO;
}

std::optional<SystemFailure> SystemFailureNamedBy(std::string_view text) {
  struct Named {
    int error;
    SystemFailure failure;
  };
  // EOVERFLOW: a file too large for the calls' offsets.
  static constexpr Named kNamed[] = {
      {ENOENT, SystemFailure::NotFound},    {ENOTDIR, SystemFailure::NotFound}, {EACCES, SystemFailure::NoPermission},
      {EPERM, SystemFailure::NoPermission}, {ENOSPC, SystemFailure::DiskFull},  {EDQUOT, SystemFailure::DiskFull},
      {EROFS, SystemFailure::ReadOnly},     {EFBIG, SystemFailure::TooLarge},   {EOVERFLOW, SystemFailure::TooLarge},
      {ENOMEM, SystemFailure::OutOfMemory}, {EISDIR, SystemFailure::IsAFolder},
  };
  // The match is on the whole text, so a reason with a file name or prefix added finds nothing.
  for (const Named& n : kNamed)
    if (SystemErrorText(n.error) == text) return n.failure;
  return std::nullopt;
}

// ENOTDIR arises when a part on the way is not a folder, as in "a/b" where "a" is a file.
bool IsNotFoundError(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace tenzu
