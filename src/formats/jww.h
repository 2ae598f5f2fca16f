// JWW drawing files: the header (formats/jww_header.cpp), the writer
// (formats/jww_writer.cpp) and the reader of the whole drawing
// (formats/jww_reader.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "archive/archive.h"
#include "formats/entity_layouts.h"
#include "io/file_handle.h"
#include "model/jww_document.h"

namespace tenzu {

// Version thresholds of the JWW format.
constexpr int32_t kJwwMinReadVersion = 220;
constexpr int32_t kJww223 = 223;
constexpr int32_t kJww225 = 225;
constexpr int32_t kJww230 = 230;
constexpr int32_t kJwwJumpVersion = 300;  // eight jump entries with group words and the Aux fields
constexpr int32_t kJwwSkyVersion = 300;
// Extended colours and line types, SXF dimensions: the entity records' own
// threshold (formats/entity_layouts.h), under the name the JWW callers use.
constexpr int32_t kJwwExtVersion = kExtVersion;
constexpr int32_t kJwwPrintLevelVersion = 600;  // the print word carries PrintFlag + 10 x PrintFlagLevel
constexpr int32_t kJwwImageVersion = 700;
constexpr int32_t kJwwNewDrawingVersion = 420;

// Writers: build into `out`, change nothing in the document.
void WriteJwwHeader(ByteWriter& out, int32_t version, const JwwDocument& jww);
void WriteJwwBody(ByteWriter& out, int32_t version, const JwwDocument& jww);
void WriteAttributes(ByteWriter& out, int32_t version, int kind, const EntityAttributes& base);

// Writes the header and the body to an open file. False on a write error,
// with `error` in the system's words ("No space left on device").
bool WriteJwwTo(FileHandle file, int32_t version, const JwwDocument& jww, std::string& error);

// Test seam: when set, the writer of this thread reports a write error once
// that many bytes have gone to the file.
void SetJwwWriteFaultForTesting(std::optional<size_t> failAfterBytes);

// Readers of the header only, for the file list and the reference header.
bool IsJwwFile(const std::string& path);
// True when the bytes begin with "JwwData.".
bool IsJwwSignature(std::span<const uint8_t> data);
bool ReadJwwListInfo(const std::string& path, JwwDocument& jww);
// On false, `error` (when given) says why: the file cannot be read, its
// version is too old, or the header ends early, with the row, the field and
// the offset where it ends.
bool ReadJwwHeaderFile(const std::string& path, JwwDocument& jww, std::string* error = nullptr);
// The same over bytes in memory.
bool ParseJwwListInfo(std::span<const uint8_t> data, JwwDocument& jww);
bool ParseJwwHeader(std::span<const uint8_t> data, JwwDocument& jww, std::string* error = nullptr);

// The whole drawing: the header, the entity list, the block definitions and,
// from version 700, the embedded images, into `jww` (cleared first; the
// header tables sized). Reading is checked as for JWS files: on false,
// `error` (when given) says why: the system's words when the file cannot be
// read, the header's row and field or the offset and what was expected there
// when it does not parse; what was read before the failure stays in `jww`.
// Bytes after the last block definition (or the images) are not read; `end`
// (when given) receives the offset where the drawing ended.
bool ReadJwwFile(const std::string& path, JwwDocument& jww, std::string* error = nullptr);
bool ParseJwwFile(std::span<const uint8_t> data, JwwDocument& jww, std::string* error = nullptr, size_t* end = nullptr);

}  // namespace tenzu
