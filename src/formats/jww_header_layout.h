// The JWW header layout, described once as data.
//
// The header is a fixed sequence of rows. Each row names the versions that
// contain it and lists its fields in file order; a row repeats over an outer
// index (a group, a pen, an extended colour ...) and each item of the row may
// repeat over an inner index (the 16 layers of a group, the ten segments of a
// line type). Every field knows its type on disk and where it lives in
// JwwDocument. The header writer and both header readers walk this one
// description, so what is written and what is read cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "archive/archive.h"
#include "model/jww_document.h"

namespace tenzu::jwwlayout {

enum class FieldType : uint8_t {
  Signature,  // 8 bytes, stored as read; written padded with zero bytes or cut to 8
  Version,    // i32: the writer writes its version argument, the reader stores it
  Memo,       // archive string, written as stored (never cleaned)
  Name,       // archive string, cleaned by CleanTextForWrite on writing
  I32,
  U32,
  F64,
  Zeros,        // `zeroBytes` zero bytes on writing, skipped on reading
  HeaderWord6,  // i32, clamped to -101 on writing when the version is 420 or less
  PrintWord,    // i32 combined print word: PrintFlag + 10 * PrintFlagLevel
};

// Where a field lives in the document for the given outer and inner index:
// a pointer of the field's own type, so a field can only be read and
// written as what it is.
using Place = std::variant<std::monostate, int32_t*, uint32_t*, double*, std::string*>;
using Accessor = Place (*)(JwwDocument& jww, size_t outer, size_t inner);

struct Field {
  FieldType type;
  Accessor at;         // unused for Zeros
  uint16_t zeroBytes;  // for Zeros only
};

struct Item {
  uint16_t innerCount;
  std::span<const Field> fields;
};

struct Row {
  const char* label;   // row number of the layout ("6", "17a" ...)
  int32_t minVersion;  // the row is present when minVersion <= version <= maxVersion
  int32_t maxVersion;
  uint16_t outerCount;
  std::span<const Item> items;
  bool listInfo;  // part of what ReadJwwListInfo walks (rows 1 to 28)
};

// The rows in file order.
std::span<const Row> HeaderRows();

inline bool RowPresent(const Row& row, int32_t version) {
  return version >= row.minVersion && version <= row.maxVersion;
}

// True when the field's place has the type its FieldType reads and writes
// (fields without a place included); every row's fields are checked by a test.
bool PlaceMatchesType(const Field& f, JwwDocument& jww);

// On-disk width of a fixed-width field (0 for strings).
size_t FixedWidth(const Field& f);

// Bytes a row takes for a version when every string in it is empty.
size_t RowSizeWithEmptyStrings(const Row& row, int32_t version);

// Table sizes the header needs, checked before writing.
bool TablesSizedForHeader(const JwwDocument& jww);

// Walkers. The writer reads the document only; the readers store into it.
void WriteHeaderRows(ByteWriter& out, int32_t version, const JwwDocument& jww);

// Where the header bytes that WriteHeaderRows writes for `version` from
// `jww` hold each layer group's Scale: offsets[g] for group g, found by
// walking the rows as the writer does. False when the tables are not sized
// for the header.
bool GroupScaleOffsets(int32_t version, const JwwDocument& jww, std::array<size_t, kLayerGroupCount>& offsets);

// The field a header read stopped at because the data ended inside it.
struct HeaderStop {
  size_t offset = 0;          // where the field begins
  const char* row = nullptr;  // the row's label; null when no field was reached
  size_t entry = 0;           // outer index, from 0
  size_t entries = 0;         // the row's outer count
  size_t field = 0;           // the field's place within one entry, from 0
  FieldType type = FieldType::I32;
};

// "the header ends inside row 6 (entry 4 of 16), field 3 (f64), which
// begins at offset 464".
std::string DescribeStop(const HeaderStop& stop);

// Reads rows [firstRow, lastRow) with the thresholds applied to `version`.
// False when the data ends first; what was read before stays stored, and
// `stop` (when given) tells the field the data ended inside.
[[nodiscard]] bool ReadHeaderRows(ByteReader& in, int32_t version, JwwDocument& jww, size_t firstRow, size_t lastRow,
                                  HeaderStop* stop = nullptr);

// Reads Signature, Version and Memo and steps over the rest of the listInfo
// rows without storing them.
[[nodiscard]] bool ReadListInfoRows(ByteReader& in, JwwDocument& jww);

// Index of the first row after the version word (the Memo row).
constexpr size_t kRowAfterVersion = 2;

}  // namespace tenzu::jwwlayout
