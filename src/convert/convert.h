// Conversion of one JWS file into one JWW file.
#pragma once

#include <functional>
#include <string>

#include "convert/unitval.h"
#include "model/jwsdata.h"
#include "model/jwwdata.h"
#include "util/pathtext.h"

namespace tenzu {

enum class TConvertResult {
  Converted,      // the target was written
  NotJws,         // asked to probe: the source does not start with "JwsData"; nothing was touched
  JwsUnreadable,  // the source could not be read as a JWS file; nothing was touched
  WriteFailed,    // the target could not be written; no target file is left
};

struct TConvertOutcome {
  TConvertResult Result = TConvertResult::JwsUnreadable;
  // The reference file named an existing file that is not a readable JWW
  // header; the defaults of a new drawing were used instead.
  bool ReferenceRefused = false;
  // The output header came from the reference file.
  bool ReferenceUsed = false;
};

using TStatusCallback = std::function<void(const std::string& utf8Text)>;

// The status text shown while one file converts.
std::string ConvertingStatusText(const std::string& source, const std::string& target);

// Converts `source` into `target` with the given settings, using the two
// documents passed in (both are left empty on return). The status text goes
// to `status` before the work starts. A caller that has not tested the
// source with IsJwsFile passes `probeSignature`: the signature is then tested
// on the bytes read for the conversion, without opening the file twice.
TConvertOutcome ConvertJwsToJww(const std::string& source, const std::string& target,
                                const TConvertSettings& settings, TJwsData& jws, TJwwData& jww,
                                const TStatusCallback& status = {}, bool probeSignature = false);

// Builds the JWW document of a conversion from a JWS document that has been
// read: the header of a new drawing or of the reference file, the scales of
// the scale mode, and the drawing, moved over from `jws` unchanged (only the
// SXF parts of dimensions are emptied when the header's version has none).
// Fills ReferenceUsed / ReferenceRefused of the result.
TConvertOutcome BuildJwwDrawing(TJwsData& jws, const TConvertSettings& settings, TJwwData& jww);

// Moves an existing target aside to the same path with the extension ".BAK",
// replacing an older file of that name. Failures are ignored.
void BackupTarget(const std::string& target);

// Copies the seven attribute fields.
void CopyEntBase(TEntBase& destination, const TEntBase& source);

}  // namespace tenzu
