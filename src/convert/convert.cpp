#include "convert/convert.h"

#include <sys/stat.h>

#include <cstdio>

#include "convert/defaults.h"
#include "formats/jwsunit.h"
#include "formats/jwwunit.h"

namespace tenzu {
namespace {

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void ZeroSxfParts(TEntList& list) {
  for (TEntSunpo& d : list.Sunpos) {
    d.SxfLine1 = TEntSen{};
    d.SxfLine2 = TEntSen{};
    d.SxfPoint1 = TEntTen{};
    d.SxfPoint2 = TEntTen{};
    d.SxfPoint3 = TEntTen{};
    d.SxfPoint4 = TEntTen{};
  }
}

}  // namespace

std::string ConvertingStatusText(const std::string& source, const std::string& target) {
  return "ファイル「" + source + "」→「" + target + "」変換中です。";
}

void CopyEntBase(TEntBase& destination, const TEntBase& source) {
  static_cast<TEntBase&>(destination) = source;
}

void BackupTarget(const std::string& target) {
  if (!FileExists(target)) return;
  const std::string bak = ReplaceExtension(target, ".BAK");
  std::remove(bak.c_str());
  std::rename(target.c_str(), bak.c_str());
}

TConvertOutcome BuildJwwDrawing(TJwsData& jws, const TConvertSettings& settings, TJwwData& jww) {
  TConvertOutcome outcome;
  // The reference file's header replaces a new drawing's header whole, so
  // the defaults are built only when no reference is read. A damaged or
  // foreign reference: go on as a new drawing.
  if (!settings.ReferenceFile.empty() && FileExists(settings.ReferenceFile)) {
    outcome.ReferenceUsed = ReadJwwFile(settings.ReferenceFile, jww);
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
  static_cast<TEntList&>(jww) = std::move(static_cast<TEntList&>(jws));
  jww.BlockDefCount = jws.BlockDefCount;
  jww.BlockDefs = std::move(jws.BlockDefs);
  if (jww.Header.Version < kJwwExtVersion) {
    // An older header's version carries no SXF part in dimensions.
    ZeroSxfParts(jww);
    for (TEntBlockDef& def : jww.BlockDefs) ZeroSxfParts(def);
  }

  outcome.Result = TConvertResult::Converted;
  return outcome;
}

TConvertOutcome ConvertJwsToJww(const std::string& source, const std::string& target,
                                const TConvertSettings& settings, TJwsData& jws, TJwwData& jww,
                                const TStatusCallback& status, bool probeSignature) {
  TConvertOutcome outcome;
  if (status) status(ConvertingStatusText(source, target));

  bool signature = true;
  const bool read = probeSignature ? ReadJwsFileIfSigned(source, jws, signature)
                                   : ReadJwsFile(source, jws);
  if (!read) {
    outcome.Result = signature ? TConvertResult::JwsUnreadable : TConvertResult::NotJws;
    ClearJwwData(jww);
    ClearJwsData(jws);
    return outcome;
  }

  BackupTarget(target);
  const TConvertOutcome built = BuildJwwDrawing(jws, settings, jww);
  outcome.ReferenceUsed = built.ReferenceUsed;
  outcome.ReferenceRefused = built.ReferenceRefused;

  outcome.Result = WriteJwwFile(target, jww.Header.Version, jww) ? TConvertResult::Converted
                                                                 : TConvertResult::WriteFailed;
  ClearJwwData(jww);
  ClearJwsData(jws);
  return outcome;
}

}  // namespace tenzu
