/*
 * Turns the selected names of a folder into source and target pairs, in selection order, dropping
 * names that fail the extension test or, after it, the signature test.
 */
#include "convert/batchplan.h"

#include "formats/jwsunit.h"

namespace tenzu {
bool HasJwsExtension(const std::string& name) { return UpperExtension(name) == ".JWS"; }

std::string JwwTargetName(const std::string& name) { return ReplaceExtension(name, ".jww"); }

std::vector<TBatchItem> PlanBatch(const std::string& listFolder,
                                  const std::vector<std::string>& selectedNames,
                                  const std::string& saveFolder) {
  std::vector<TBatchItem> plan;
  for (const std::string& name : selectedNames) {
    if (!HasJwsExtension(name)) continue;
    // No separator is added here, so listFolder and saveFolder must already end with one.
    std::string source = listFolder + name;
    if (!IsJwsFile(source)) continue;
    plan.push_back(TBatchItem{std::move(source), saveFolder + JwwTargetName(name)});
  }
  return plan;
}

}  // namespace tenzu
