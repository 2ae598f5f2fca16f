// Which selected rows of a folder listing convert, and into which files.
#pragma once

#include <string>
#include <vector>

#include "util/path_text.h"

namespace tenzu {

// True when the name's extension (from its last ".") is ".JWS" in any letter case.
bool HasJwsExtension(const std::string& name);

// The name with its extension replaced by ".jww" (lower case); the rest keeps its case.
std::string JwwTargetName(const std::string& name);

struct BatchItem {
  std::string Source;  // list folder + name
  std::string Target;  // save folder + name with ".jww"
  // The source has not been probed with IsJwsFile: the conversion tests the
  // signature itself and reports NotJws for a file without it.
  bool ProbeSignature = false;
};

// Sources that would all be saved under one target. None of them is
// converted: the later conversion would move the earlier one's output to
// ".BAK", and the user's earlier ".BAK" and target would be lost.
struct TargetCollision {
  std::string Target;
  std::vector<std::string> Sources;  // in the order they were given
};

// An item whose output would be written over one of the batch's sources:
// its target, or the name an earlier target is kept under, is that source
// (the same path, another path to the same file, or a hard link to it). The
// item is refused, so that no source is replaced or moved aside before it
// is read.
struct SourceOverwrite {
  BatchItem Item;
  std::string Source;   // the source that would be replaced
  bool Backup = false;  // by the earlier target's ".BAK" name, not by the target
};

struct BatchPlan {
  std::vector<BatchItem> Items;             // to convert, in the order given
  std::vector<SourceOverwrite> Overwrites;  // refused, in the order given
  std::vector<TargetCollision> Collisions;  // refused, in order of first appearance
  std::vector<std::string> Repeated;        // sources given again (the same file): converted once
  std::vector<std::string> NotJws;          // ".JWS" names without the JWS signature: skipped
};

// Whether a batch keeps an earlier target under its ".BAK" name (the
// conversion does, pictures are replaced).
enum class BackupNames { Kept, None };

// Splits candidate items before anything is written. A source that is the
// same file as an earlier one (the same path, or another path to the same
// file) is converted once. An item whose target, or with `backups` Kept
// whose target's ".BAK" name, is one of the sources goes into Overwrites.
// Targets claimed by more than one source go into Collisions with all their
// sources; targets are compared without regard to the case of ASCII
// letters, as the folders of Windows and macOS compare names, so a batch
// never depends on the save folder's file system.
BatchPlan ResolveTargets(std::vector<BatchItem> candidates, BackupNames backups = BackupNames::Kept);

// The window's plan: the selected names of one listed folder, in order.
// Names with a ".JWS" extension whose file lacks the JWS signature are
// skipped (NotJws); a file that cannot be read stays in the plan, so that
// its conversion reports the reason.
BatchPlan PlanBatch(const std::string& listFolder, const std::vector<std::string>& selectedNames,
                    const std::string& saveFolder);

// How many of the items' targets exist already: the earlier files that the
// batch will keep under their ".BAK" names.
size_t CountExistingTargets(const std::vector<BatchItem>& items);

}  // namespace tenzu
