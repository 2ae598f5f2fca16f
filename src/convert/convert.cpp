#include "convert/convert.h"

#include "formats/jws.h"
#include "formats/jww.h"
#include "formats/jww_defaults.h"
#include "io/path_info.h"

namespace tenzu {
namespace {

bool FileExists(const std::string& path) {
  const PathKind kind = QueryPath(path).Kind;
  return kind != PathKind::Missing && kind != PathKind::Folder;
}

// The SXF parts are not written below version 4.20.
void DropSxfParts(EntityList& list) {
  for (Dimension& d : list.Dimensions) d.Sxf.Reset();
}

}  // namespace

std::string BackupPathOf(const std::string& target) { return ReplaceExtension(target, ".BAK"); }

ConvertOutcome BuildJwwDrawing(JwsDocument& jws, const ConvertSettings& settings, JwwDocument& jww) {
  ConvertOutcome outcome;
  // The reference file's header replaces a new drawing's header whole, so
  // the defaults are built only when no reference is read. A damaged or
  // foreign reference: go on as a new drawing.
  if (!settings.ReferenceFile.empty() && FileExists(settings.ReferenceFile)) {
    outcome.ReferenceUsed = ReadJwwHeaderFile(settings.ReferenceFile, jww);
    outcome.ReferenceRefused = !outcome.ReferenceUsed;
  }
  if (!outcome.ReferenceUsed) SetNewDrawing(jww);

  // Scales of the 16 layer groups; nothing else of the groups changes.
  for (size_t g = 0; g < jww.LayerGroups.size() && g < kLayerGroupCount; ++g) {
    if (settings.ScaleMode == kScaleModeFixed) {
      jww.LayerGroups[g].Scale = settings.ScaleValue;
    } else if (settings.ScaleMode == kScaleModeJws) {
      jww.LayerGroups[g].Scale = g < jws.LayerGroups.size() ? jws.LayerGroups[g].Scale : 0.0;
    }
  }

  // The drawing passes over whole: every entity value stays as read. The JWS
  // document is emptied right after, so its lists are moved, not copied.
  static_cast<EntityList&>(jww) = std::move(static_cast<EntityList&>(jws));
  jww.BlockDefinitionCount = jws.BlockDefinitionCount;
  jww.BlockDefinitions = std::move(jws.BlockDefinitions);
  if (jww.Header.Version < kJwwExtVersion) {
    // An older header's version carries no SXF part in dimensions.
    DropSxfParts(jww);
    DropSxfParts(jww.BlockDefinitions.Entities);
  }

  outcome.Result = ConvertResult::Converted;
  return outcome;
}

ConvertOutcome StageConversion(const std::string& source, const std::string& target, const ConvertSettings& settings,
                               JwsDocument& jws, JwwDocument& jww, StagedFile& staged, bool probeSignature) {
  ConvertOutcome outcome;
  auto done = [&](ConvertResult result) {
    outcome.Result = result;
    ClearJwwDocument(jww);
    ClearJwsDocument(jws);
    return outcome;
  };

  bool signature = true;
  const bool read = probeSignature ? ReadJwsFileIfSigned(source, jws, signature, &outcome.Reason)
                                   : ReadJwsFile(source, jws, &outcome.Reason);
  if (!read) {
    // A file that could be read but lacks the signature is no JWS file; one
    // that cannot be read at all is a failure with the system's reason.
    if (!signature && outcome.Reason.empty()) {
      outcome.Reason = "does not start with \"JwsData\"";
      return done(ConvertResult::NotJws);
    }
    if (outcome.Reason.empty()) outcome.Reason = "not a readable JWS file";
    return done(ConvertResult::JwsUnreadable);
  }

  const ConvertOutcome built = BuildJwwDrawing(jws, settings, jww);
  outcome.ReferenceUsed = built.ReferenceUsed;
  outcome.ReferenceRefused = built.ReferenceRefused;

  if (!staged.Create(FolderOf(target), outcome.Reason) ||
      !WriteJwwTo(staged.Handle(), jww.Header.Version, jww, outcome.Reason)) {
    staged.Discard();
    return done(ConvertResult::WriteFailed);
  }
  outcome.Reason.clear();
  return done(ConvertResult::Converted);
}

void CommitConversion(StagedFile& staged, const std::string& target, ConvertOutcome& outcome) {
  if (outcome.Result != ConvertResult::Converted) return;
  if (!staged.Commit(target, BackupPathOf(target), outcome.BackedUp, outcome.Reason))
    outcome.Result = ConvertResult::WriteFailed;
}

ConvertOutcome ConvertJwsToJww(const std::string& source, const std::string& target, const ConvertSettings& settings,
                               JwsDocument& jws, JwwDocument& jww, bool probeSignature) {
  StagedFile staged;
  ConvertOutcome outcome = StageConversion(source, target, settings, jws, jww, staged, probeSignature);
  if (outcome.Result != ConvertResult::Converted) return outcome;
  if (!staged.Sync(outcome.Reason)) {
    outcome.Result = ConvertResult::WriteFailed;
    return outcome;
  }
  CommitConversion(staged, target, outcome);
  if (outcome.Result == ConvertResult::Converted) {
    // The new name and the backup's name last as the content does. A folder
    // that cannot be synced leaves the files in place: not a failure of them.
    std::string ignored;
    (void)SyncFolder(FolderOf(target), ignored);
  }
  return outcome;
}

}  // namespace tenzu
