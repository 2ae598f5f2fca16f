/*
 * Puts bytes under a target name by way of a staged file.
 */
#include "export/output_file.h"

#include "io/staged_file.h"
#include "util/path_text.h"

namespace tenzu {

bool WriteOutputFile(const std::string& target, std::string_view bytes, std::string& error) {
  StagedFile file;
  bool backedUp = false;
  // The && chain stops at the first failure, so Commit runs only after Sync succeeds.
  return file.Create(FolderOf(target), error) && file.Write(bytes, error) && file.Sync(error) &&
         file.Commit(target, "", backedUp, error);
}

}  // namespace tenzu
