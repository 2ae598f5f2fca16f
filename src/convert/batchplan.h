// Which selected rows of a folder listing convert, and into which files.
#pragma once

#include <string>
#include <vector>

#include "util/pathtext.h"

namespace tenzu {

// True when the name's extension (from its last ".") is ".JWS" in any letter case.
bool HasJwsExtension(const std::string& name);

// The name with its extension replaced by ".jww" (lower case); the rest keeps its case.
std::string JwwTargetName(const std::string& name);

struct TBatchItem {
  std::string Source;  // list folder + name
  std::string Target;  // save folder + name with ".jww"
  // The source has not been probed with IsJwsFile: the conversion tests the
  // signature itself and reports NotJws for a file without it.
  bool ProbeSignature = false;
};

// The (source, target) pairs of the selected names, in order: names with a
// ".JWS" extension whose file starts with the JWS signature.
std::vector<TBatchItem> PlanBatch(const std::string& listFolder,
                                  const std::vector<std::string>& selectedNames,
                                  const std::string& saveFolder);

}  // namespace tenzu
