#include "convert/batchplan.h"

#include "formats/jwsunit.h"

namespace tenzu {
namespace {

// Position of the extension's "." in a bare file name, or npos.
size_t ExtensionDot(const std::string& name) { return name.find_last_of('.'); }

}  // namespace

std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || folder.back() != kPathSeparator) folder.push_back(kPathSeparator);
  return folder;
}

bool HasJwsExtension(const std::string& name) {
  const size_t dot = ExtensionDot(name);
  if (dot == std::string::npos || name.size() - dot != 4) return false;
  auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  return up(name[dot + 1]) == 'J' && up(name[dot + 2]) == 'W' && up(name[dot + 3]) == 'S';
}

std::string JwwTargetName(const std::string& name) {
  const size_t dot = ExtensionDot(name);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".jww";
}

std::vector<TBatchItem> PlanBatch(const std::string& listFolder,
                                  const std::vector<std::string>& selectedNames,
                                  const std::string& saveFolder) {
  std::vector<TBatchItem> plan;
  for (const std::string& name : selectedNames) {
    if (!HasJwsExtension(name)) continue;
    std::string source = listFolder + name;
    if (!IsJwsFile(source)) continue;
    plan.push_back(TBatchItem{std::move(source), saveFolder + JwwTargetName(name)});
  }
  return plan;
}

}  // namespace tenzu
