// Writes a JWW file crash-safely for tests and benchmarks, as the
// conversion stages its outputs: unnamed (or under a short temporary name)
// in the target's folder, synced, and given the target's name only when
// complete, replacing an earlier file in one step. False (no file of the
// target's name changed, no temporary file left) on any failure, with
// `error` in the system's words.
#pragma once

#include <cstdint>
#include <string>

#include "formats/jww.h"
#include "io/staged_file.h"
#include "io/system_error.h"
#include "model/jww_document.h"
#include "util/path_text.h"

namespace tenzu {

inline bool WriteJwwFile(const std::string& path, int32_t version, const JwwDocument& jww, std::string& error) {
  if (path.empty()) {
    error = SystemErrorText(SystemErrorOf(SystemFailure::NotFound));
    return false;
  }
  StagedFile file;
  bool backedUp = false;
  return file.Create(FolderOf(path), error) && WriteJwwTo(file.Handle(), version, jww, error) && file.Sync(error) &&
         file.Commit(path, std::string(), backedUp, error);
}

inline bool WriteJwwFile(const std::string& path, int32_t version, const JwwDocument& jww) {
  std::string error;
  return WriteJwwFile(path, version, jww, error);
}

}  // namespace tenzu
