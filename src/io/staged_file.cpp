// The parts of StagedFile that are the same on every system: its temporary
// names and the moving of an open staged file.
#include "io/staged_file.h"

#include <cstdio>
#include <random>
#include <utility>

#include "io/native_file.h"
#include "io/staging_names.h"
#include "util/path_text.h"

namespace tenzu {
namespace {

// ".tenzu-" + 8 lower-case hex digits + ".tmp": 19 bytes, so any target
// name the file system accepts has a temporary name it accepts too.
constexpr std::string_view kStagingPrefix = ".tenzu-";
constexpr std::string_view kStagingSuffix = ".tmp";
constexpr size_t kStagingHexDigits = 8;

}  // namespace

std::string FolderPart(const std::string& folder) {
  return folder.empty() ? std::string("./") : WithTrailingSeparator(folder);
}

// Seeded once per thread: a batch names thousands of files, and asking the
// system for entropy per file costs more than the rest of a small file's
// name. The exclusive creation makes a collision harmless.
std::string TemporaryName(const std::string& folder) {
  thread_local std::mt19937_64 rng = [] {
    std::random_device rd;
    return std::mt19937_64((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ CurrentProcessId());
  }();
  char hex[kStagingHexDigits + 1];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(rng() & 0xFFFFFFFFu));
  std::string name = FolderPart(folder);
  name += kStagingPrefix;
  name += hex;
  name += kStagingSuffix;
  return name;
}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    Discard();
    file_ = std::exchange(other.file_, kNoFile);
    tempPath_ = std::move(other.tempPath_);
    other.tempPath_.clear();
  }
  return *this;
}

bool IsStagingName(std::string_view name) {
  if (name.size() != kStagingPrefix.size() + kStagingHexDigits + kStagingSuffix.size()) return false;
  if (name.substr(0, kStagingPrefix.size()) != kStagingPrefix) return false;
  if (name.substr(name.size() - kStagingSuffix.size()) != kStagingSuffix) return false;
  for (char c : name.substr(kStagingPrefix.size(), kStagingHexDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace tenzu
