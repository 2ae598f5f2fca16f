// Conversion of one JWS file into one JWW file.
#pragma once

#include <string>

#include "convert/convert_settings.h"
#include "io/staged_file.h"
#include "model/jws_document.h"
#include "model/jww_document.h"
#include "util/out_of_memory.h"
#include "util/path_text.h"

namespace tenzu {

enum class ConvertResult {
  Converted,      // the target was written (by StageConversion: written, not yet named)
  NotJws,         // asked to probe: the source does not start with "JwsData"; nothing was touched
  JwsUnreadable,  // the source could not be read or parsed as a JWS file; nothing was touched
  WriteFailed,    // the new drawing could not be written, or the earlier target could
                  // not be kept as ".BAK": the save folder is as it was
  OutOfMemory,    // memory ran out while the source was read or the drawing made;
                  // nothing was touched
};

struct ConvertOutcome {
  ConvertResult Result = ConvertResult::JwsUnreadable;
  // Why, for every result but Converted: the system's words ("No space left
  // on device"), or the reader's offset and what it expected there.
  std::string Reason;
  // An earlier file of the target's name was kept under the ".BAK" name.
  bool BackedUp = false;
  // The reference file named an existing file that is not a readable JWW
  // header; the defaults of a new drawing were used instead.
  bool ReferenceRefused = false;
  // The output header came from the reference file.
  bool ReferenceUsed = false;
};

// Converts `source` into `target` with the given settings, using the two
// documents passed in (both are left empty on return). A caller that has not tested the
// source with IsJwsFile passes `probeSignature`: the signature is then tested
// on the bytes read for the conversion, without opening the file twice.
//
// The new drawing is written completely and synced before any name in the
// save folder changes; only then does an earlier target become the ".BAK"
// file (replacing an older one) and the new drawing take the target's name.
// When the earlier target cannot be kept as ".BAK", the new drawing is not
// given the name. On any failure the save folder is as it was.
ConvertOutcome ConvertJwsToJww(const std::string& source, const std::string& target, const ConvertSettings& settings,
                               JwsDocument& jws, JwwDocument& jww, bool probeSignature = false);

// The first half of a conversion: reads the source and writes the new
// drawing into `staged`, a file without its name yet in the target's folder.
// Converted means written; nothing of the save folder's named files changed.
ConvertOutcome StageConversion(const std::string& source, const std::string& target, const ConvertSettings& settings,
                               JwsDocument& jws, JwwDocument& jww, StagedFile& staged, bool probeSignature = false);

// The second half: gives a staged drawing the target's name, the earlier
// target kept as ".BAK". Sets the outcome's BackedUp, or WriteFailed with
// the reason. The caller has synced the content when it wants it durable.
void CommitConversion(StagedFile& staged, const std::string& target, ConvertOutcome& outcome);

// The name an earlier target is kept under: the same path with ".BAK".
std::string BackupPathOf(const std::string& target);

// Builds the JWW document of a conversion from a JWS document that has been
// read: the header of a new drawing or of the reference file, the scales of
// the scale mode, and the drawing, moved over from `jws` unchanged (only the
// SXF parts of dimensions are emptied when the header's version has none).
// Fills ReferenceUsed / ReferenceRefused of the result.
ConvertOutcome BuildJwwDrawing(JwsDocument& jws, const ConvertSettings& settings, JwwDocument& jww);

}  // namespace tenzu
