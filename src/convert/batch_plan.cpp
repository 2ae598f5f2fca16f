/*
 * Decides, before a batch writes anything, which sources go on and which are refused. PlanBatch
 * sorts the selected names by extension and signature and hands the rest to ResolveTargets, which
 * drops repeated sources, then outputs that would hit a source, then targets claimed twice. Each
 * step works on what the one before left, so an item ends up in a single list of the plan.
 */
#include "convert/batch_plan.h"

#include <map>
#include <utility>

#include "convert/convert.h"
#include "formats/jws.h"
#include "io/path_info.h"

namespace tenzu {
namespace {

// What a source is, for telling two paths to one file apart from two files:
// its device and file number where it can be examined, its path text otherwise.
std::pair<std::string, FileId> FileIdentity(const std::string& path) {
  FileId id;
  // The text half stays empty for a file that could be examined, so its identity does not match
  // one made from a path's text.
  if (FileIdOf(path, id)) return {std::string(), id};
  return {path, FileId{}};
}

}  // namespace

bool HasJwsExtension(const std::string& name) { return UpperExtension(name) == ".JWS"; }

std::string JwwTargetName(const std::string& name) { return ReplaceExtension(name, ".jww"); }

BatchPlan ResolveTargets(std::vector<BatchItem> candidates, BackupNames backups) {
  BatchPlan plan;
  std::map<std::pair<std::string, FileId>, std::string> sources;  // identity -> source
  std::vector<BatchItem> given;
  for (BatchItem& item : candidates) {
    if (!sources.try_emplace(FileIdentity(item.Source), item.Source).second) {
      plan.Repeated.push_back(std::move(item.Source));
      continue;
    }
    given.push_back(std::move(item));
  }
  // Outputs that would land on a source, found by identity: a path that
  // names no file yet matches a source only by the same text.
  const auto sourceAt = [&sources](const std::string& path) -> const std::string* {
    const auto found = sources.find(FileIdentity(path));
    return found == sources.end() ? nullptr : &found->second;
  };
  std::vector<BatchItem> unique;
  // This needs the finished map of sources, since a target may be a source given later: with x ->
  // y before y -> z, the first item is refused because y is still to be read.
  for (BatchItem& item : given) {
    const std::string* source = sourceAt(item.Target);
    bool backup = false;
    if (!source && backups == BackupNames::Kept) {
      source = sourceAt(BackupPathOf(item.Target));
      backup = source != nullptr;
    }
    if (source) {
      plan.Overwrites.push_back(SourceOverwrite{std::move(item), *source, backup});
      continue;
    }
    unique.push_back(std::move(item));
  }
  std::map<std::string, std::vector<size_t>> byTarget;
  // Indices are grouped under the upper-cased target, so "out/a.jww" and "out/A.JWW" share one
  // entry.
  for (size_t i = 0; i < unique.size(); ++i) byTarget[UpperAscii(unique[i].Target)].push_back(i);
  std::vector<bool> refused(unique.size(), false);
  for (size_t i = 0; i < unique.size(); ++i) {
    const std::vector<size_t>& claims = byTarget[UpperAscii(unique[i].Target)];
    // The first claimant records the collision for the whole group: with claims {0, 2}, item 0
    // refuses both and item 2 is passed over here.
    if (claims.size() < 2 || claims.front() != i) continue;
    TargetCollision c;
    c.Target = unique[i].Target;
    for (size_t k : claims) {
      refused[k] = true;
      c.Sources.push_back(unique[k].Source);
    }
    plan.Collisions.push_back(std::move(c));
  }
  for (size_t i = 0; i < unique.size(); ++i)
    if (!refused[i]) plan.Items.push_back(std::move(unique[i]));
  return plan;
}

BatchPlan PlanBatch(const std::string& listFolder, const std::vector<std::string>& selectedNames,
                    const std::string& saveFolder) {
  std::vector<BatchItem> candidates;
  std::vector<std::string> notJws;
  for (const std::string& name : selectedNames) {
    if (!HasJwsExtension(name)) continue;
    std::string source = listFolder + name;
    switch (ProbeJwsFile(source)) {
      case JwsProbe::NotJws: notJws.push_back(std::move(source)); continue;
      case JwsProbe::Unreadable:
        // The conversion reads it again and reports why it cannot.
        candidates.push_back(BatchItem{std::move(source), saveFolder + JwwTargetName(name), true});
        continue;
      case JwsProbe::Jws:
        candidates.push_back(BatchItem{std::move(source), saveFolder + JwwTargetName(name)});
        continue;
    }
  }
  BatchPlan plan = ResolveTargets(std::move(candidates));
  plan.NotJws = std::move(notJws);
  return plan;
}

size_t CountExistingTargets(const std::vector<BatchItem>& items) {
  size_t existing = 0;
  for (const BatchItem& item : items) {
    // A link found at the target counts as an earlier file; a folder there does not.
    const PathKind kind = QueryPathNoFollow(item.Target).Kind;
    if (kind != PathKind::Missing && kind != PathKind::Folder) ++existing;
  }
  return existing;
}

}  // namespace tenzu
