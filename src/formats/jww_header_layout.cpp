/*
 * Turns a table of rows, items and fields into the code that writes, reads, skips and measures the
 * JWW header. Captureless lambdas in the field arrays map an outer and an inner index to a typed
 * pointer into the document, and `kRows` puts those arrays in file order with their version
 * bounds. The walkers go through present rows, outer entries, items, inner repeats and fields in
 * that nesting, and leave the bytes of one field to `WriteField` or `ReadField`. A change to the
 * table therefore reaches writing, reading and offset finding together, while a new field type
 * needs a case in each switch. Walkers that follow the pointers need the document's tables sized
 * beforehand.
 */
#include "formats/jww_header_layout.h"

#include <climits>
#include <string>

#include "formats/jww.h"
#include "util/text.h"

namespace tenzu::jwwlayout {
namespace {

// A field's place in the document; `j` is the document, `o` the outer and
// `i` the inner index of the row being walked.
#define AT(expr)                                    \
  [](JwwDocument& j, size_t o, size_t i) -> Place { \
    (void)j;                                        \
    (void)o;                                        \
    (void)i;                                        \
    return Place(&(expr));                          \
  }

// For fields with a place in the document; the zero byte count stays 0 because only `Zeros` fields
// use it.
constexpr Field F(FieldType t, Accessor a) { return Field{t, a, 0}; }
// A run of filler has no place in the document, so its accessor is null and must not be called;
// `WriteField` and `ReadField` use just the count.
constexpr Field Zero(uint16_t n) { return Field{FieldType::Zeros, nullptr, n}; }

// As the lower bound this admits every version, even the 0 that `ReadListInfoRows` starts with
// before it has read the version word.
constexpr int32_t kAny = INT32_MIN;
constexpr int32_t kAll = INT32_MAX;

using T = FieldType;

// Row 1, 2, 3, 4, 5.
constexpr Field kSignature[] = {F(T::Signature, AT(j.Header.Signature))};
constexpr Field kVersion[] = {F(T::Version, AT(j.Header.Version))};
constexpr Field kMemo[] = {F(T::Memo, AT(j.Header.Memo))};
constexpr Field kPaperSize[] = {F(T::I32, AT(j.Header.PaperSize))};
constexpr Field kWriteGroup[] = {F(T::I32, AT(j.Header.WriteGroup))};
// Row 6: each group's states, then the states of its 16 layers.
constexpr Field kGroupStates[] = {F(T::U32, AT(j.LayerGroups[o].State)), F(T::U32, AT(j.LayerGroups[o].WriteLayer)),
                                  F(T::F64, AT(j.LayerGroups[o].Scale)), F(T::U32, AT(j.LayerGroups[o].Protect))};
// Layers lie in one flat table, 16 to a group: group 2, layer 3 is entry 2 * 16 + 3 = 35.
constexpr Field kLayerStates[] = {F(T::U32, AT(j.Layers[o * 16 + i].State)),
                                  F(T::U32, AT(j.Layers[o * 16 + i].Protect))};
// Rows 7 to 10.
constexpr Field kZeros56[] = {Zero(56)};
constexpr Field kHeaderWords[] = {F(T::I32, AT(j.Header.HeaderWord1)), F(T::I32, AT(j.Header.HeaderWord2)),
                                  F(T::I32, AT(j.Header.HeaderWord3)), F(T::I32, AT(j.Header.HeaderWord4)),
                                  F(T::I32, AT(j.Header.HeaderWord5))};
constexpr Field kZeros4[] = {Zero(4)};
// Has a type of its own, though it is four bytes like any I32, because the writer may have to
// raise its value for older versions.
constexpr Field kHeaderWord6[] = {F(T::HeaderWord6, AT(j.Header.HeaderWord6))};
// Row 11.
constexpr Field kPrintGrid[] = {F(T::F64, AT(j.Header.PrintOriginX)), F(T::F64, AT(j.Header.PrintOriginY)),
                                F(T::F64, AT(j.Header.PrintScale)),   F(T::I32, AT(j.Header.PrintSettings)),
                                F(T::I32, AT(j.Header.GridMode)),     F(T::F64, AT(j.Header.GridMinSpacing)),
                                F(T::F64, AT(j.Header.GridSpacingX)), F(T::F64, AT(j.Header.GridSpacingY)),
                                F(T::F64, AT(j.Header.GridOriginX)),  F(T::F64, AT(j.Header.GridOriginY))};
// Rows 12 and 13.
constexpr Field kLayerName[] = {F(T::Name, AT(j.Layers[o * 16 + i].Name))};
constexpr Field kGroupName[] = {F(T::Name, AT(j.LayerGroups[o].Name))};
// Rows 14 to 16.
constexpr Field kShadow[] = {F(T::F64, AT(j.Header.ShadowLevel)), F(T::F64, AT(j.Header.ShadowLatitude)),
                             F(T::I32, AT(j.Header.ShadowHours)), F(T::F64, AT(j.Header.WallShadowLevel))};
constexpr Field kSky[] = {F(T::F64, AT(j.Header.SkyLevel)), F(T::F64, AT(j.Header.SkyDiameter))};
constexpr Field kView[] = {F(T::I32, AT(j.Header.Unit3D)),      F(T::F64, AT(j.Header.ViewScale)),
                           F(T::F64, AT(j.Header.ViewOriginX)), F(T::F64, AT(j.Header.ViewOriginY)),
                           F(T::F64, AT(j.Header.RangeScale)),  F(T::F64, AT(j.Header.RangeOriginX)),
                           F(T::F64, AT(j.Header.RangeOriginY))};
// Row 17a: eight jump entries with group words, then the Aux fields.
constexpr Field kJump8[] = {F(T::F64, AT(j.Header.JumpScale[o])), F(T::F64, AT(j.Header.JumpX[o])),
                            F(T::F64, AT(j.Header.JumpY[o])), F(T::I32, AT(j.Header.JumpGroup[o]))};
constexpr Field kAux[] = {F(T::F64, AT(j.Header.AuxReal1)), F(T::F64, AT(j.Header.AuxReal2)),
                          F(T::F64, AT(j.Header.AuxReal3)), F(T::I32, AT(j.Header.AuxWord1)),
                          F(T::F64, AT(j.Header.AuxReal4)), F(T::F64, AT(j.Header.AuxReal5)),
                          F(T::F64, AT(j.Header.AuxReal6)), F(T::I32, AT(j.Header.AuxWord2))};
// Row 17b: four jump entries without group words.
constexpr Field kJump4[] = {F(T::F64, AT(j.Header.JumpScale[o])), F(T::F64, AT(j.Header.JumpX[o])),
                            F(T::F64, AT(j.Header.JumpY[o]))};
// Row 18.
constexpr Field kParallelSpacing[] = {F(T::F64, AT(j.Header.ParallelSpacings[i]))};
// A separate array because it occurs once, after the ten repeated spacings of the same row; joined
// to them it would repeat ten times.
constexpr Field kParallelEnd[] = {F(T::F64, AT(j.Header.ParallelEndLength))};
// Rows 19 to 23.
constexpr Field kPen1[] = {F(T::U32, AT(j.Pens[o].Color)), F(T::U32, AT(j.Pens[o].Width))};
// Goes to the same pens as row 19. The file holds the first part of all ten pens before the second
// part of the first one, so the two arrays can't be merged into one row.
constexpr Field kPen2[] = {F(T::U32, AT(j.Pens[o].Color2)), F(T::U32, AT(j.Pens[o].Width2)),
                           F(T::F64, AT(j.Pens[o].LineWidth))};
constexpr Field kLineType[] = {F(T::U32, AT(j.LineTypes[o].Pattern)), F(T::U32, AT(j.LineTypes[o].PatternBits)),
                               F(T::U32, AT(j.LineTypes[o].Value1)), F(T::U32, AT(j.LineTypes[o].Value2))};
constexpr Field kRandomLine[] = {F(T::U32, AT(j.RandomLines[o].Pattern)), F(T::U32, AT(j.RandomLines[o].Value1)),
                                 F(T::U32, AT(j.RandomLines[o].Value2)), F(T::U32, AT(j.RandomLines[o].Value3)),
                                 F(T::U32, AT(j.RandomLines[o].Value4))};
constexpr Field kDoubleLineType[] = {
    F(T::U32, AT(j.DoubleLineTypes[o].Pattern)), F(T::U32, AT(j.DoubleLineTypes[o].PatternBits)),
    F(T::U32, AT(j.DoubleLineTypes[o].Value1)), F(T::U32, AT(j.DoubleLineTypes[o].Value2))};
// Rows 24 to 28.
constexpr Field kDrawFlag[] = {F(T::I32, AT(j.Header.DrawFlags[i]))};
// No accessor, since this one word on disk is made from two header members, `PrintFlag` and
// `PrintFlagLevel`; the read and write cases reach them directly.
constexpr Field kPrintWord[] = {F(T::PrintWord, nullptr)};
constexpr Field kExt223Word[] = {F(T::I32, AT(j.Header.Ext223Words[i]))};
constexpr Field kExt223Real[] = {F(T::F64, AT(j.Header.Ext223Reals[i]))};
constexpr Field kExt225Real[] = {F(T::F64, AT(j.Header.Ext225Reals[i]))};
constexpr Field kExt230Word[] = {F(T::I32, AT(j.Header.Ext230Words[i]))};
// Rows 29 to 32: extended colours and line types.
constexpr Field kColorEx1[] = {F(T::U32, AT(j.ExtendedColors[o].Color)), F(T::U32, AT(j.ExtendedColors[o].Width))};
constexpr Field kColorEx2[] = {F(T::Name, AT(j.ExtendedColors[o].Name)), F(T::U32, AT(j.ExtendedColors[o].Color2)),
                               F(T::U32, AT(j.ExtendedColors[o].Width2)), F(T::F64, AT(j.ExtendedColors[o].LineWidth))};
constexpr Field kLineTypeEx1[] = {
    F(T::U32, AT(j.ExtendedLineTypes[o].Pattern)), F(T::U32, AT(j.ExtendedLineTypes[o].PatternBits)),
    F(T::U32, AT(j.ExtendedLineTypes[o].Value1)), F(T::U32, AT(j.ExtendedLineTypes[o].Value2))};
constexpr Field kLineTypeEx2[] = {F(T::Name, AT(j.ExtendedLineTypes[o].Name)),
                                  F(T::U32, AT(j.ExtendedLineTypes[o].SegmentCount))};
// Ten segments are stored for each line type whatever its `SegmentCount` says, so the count
// doesn't change the row's size.
constexpr Field kLineTypeExSegment[] = {F(T::F64, AT(j.ExtendedLineTypes[o].Segments[i]))};
// Rows 33 and 34.
constexpr Field kTextKind[] = {F(T::F64, AT(j.TextKinds[o].SizeX)), F(T::F64, AT(j.TextKinds[o].SizeY)),
                               F(T::F64, AT(j.TextKinds[o].Spacing)), F(T::I32, AT(j.TextKinds[o].ColorNumber))};
constexpr Field kTextSettings[] = {F(T::F64, AT(j.Header.TextSizeX)),     F(T::F64, AT(j.Header.TextSizeY)),
                                   F(T::F64, AT(j.Header.TextSpacing)),   F(T::I32, AT(j.Header.TextColorNumber)),
                                   F(T::I32, AT(j.Header.TextKind)),      F(T::F64, AT(j.Header.TextLinePitch)),
                                   F(T::F64, AT(j.Header.TextLineCount)), F(T::I32, AT(j.Header.TextShiftOn))};
constexpr Field kTextShiftX[] = {F(T::F64, AT(j.Header.TextShiftX[i]))};
constexpr Field kTextShiftY[] = {F(T::F64, AT(j.Header.TextShiftY[i]))};

#undef AT

// Items: (inner count, fields).
constexpr Item kISignature[] = {{1, kSignature}};
constexpr Item kIVersion[] = {{1, kVersion}};
constexpr Item kIMemo[] = {{1, kMemo}};
constexpr Item kIPaperSize[] = {{1, kPaperSize}};
constexpr Item kIWriteGroup[] = {{1, kWriteGroup}};
// One group entry is 4 + 4 + 8 + 4 = 20 bytes of group states, then 16 layers of 8 bytes, 148 in
// all. The 16 entries of row 6 take 2368 bytes.
constexpr Item kIStates[] = {{1, kGroupStates}, {16, kLayerStates}};
constexpr Item kIZeros56[] = {{1, kZeros56}};
constexpr Item kIHeaderWords[] = {{1, kHeaderWords}};
constexpr Item kIZeros4[] = {{1, kZeros4}};
constexpr Item kIHeaderWord6[] = {{1, kHeaderWord6}};
constexpr Item kIPrintGrid[] = {{1, kPrintGrid}};
constexpr Item kILayerNames[] = {{16, kLayerName}};
constexpr Item kIGroupNames[] = {{1, kGroupName}};
constexpr Item kIShadow[] = {{1, kShadow}};
constexpr Item kISky[] = {{1, kSky}};
constexpr Item kIView[] = {{1, kView}};
constexpr Item kIJump8[] = {{1, kJump8}};
constexpr Item kIAux[] = {{1, kAux}};
constexpr Item kIJump4[] = {{1, kJump4}};
constexpr Item kIParallel[] = {{10, kParallelSpacing}, {1, kParallelEnd}};
constexpr Item kIPen1[] = {{1, kPen1}};
constexpr Item kIPen2[] = {{1, kPen2}};
constexpr Item kILineType[] = {{1, kLineType}};
constexpr Item kIRandomLine[] = {{1, kRandomLine}};
constexpr Item kIDoubleLineType[] = {{1, kDoubleLineType}};
constexpr Item kIDrawFlags[] = {{10, kDrawFlag}};
constexpr Item kIPrintWord[] = {{1, kPrintWord}};
// The five words come first and then the five reals, 5 * 4 + 5 * 8 = 60 bytes; they aren't
// interleaved.
constexpr Item kIExt223[] = {{5, kExt223Word}, {5, kExt223Real}};
constexpr Item kIExt225[] = {{4, kExt225Real}};
constexpr Item kIExt230[] = {{2, kExt230Word}};
constexpr Item kIColorEx1[] = {{1, kColorEx1}};
constexpr Item kIColorEx2[] = {{1, kColorEx2}};
constexpr Item kILineTypeEx1[] = {{1, kLineTypeEx1}};
constexpr Item kILineTypeEx2[] = {{1, kLineTypeEx2}, {10, kLineTypeExSegment}};
constexpr Item kITextKind[] = {{1, kTextKind}};
// The three X shifts stand together before the three Y shifts, which is why they are two items and
// not one item of pairs.
constexpr Item kITextSettings[] = {{1, kTextSettings}, {3, kTextShiftX}, {3, kTextShiftY}};

// The header, row by row: label, first and last version, outer count, items,
// part of the list read. The jump entries with their group words and the Aux
// fields (17a) come with version 300, as do the sky fields (15); older files
// hold four jump entries without group words (17b).
constexpr Row kRows[] = {
    {"1", kAny, kAll, 1, kISignature, true},
    {"2", kAny, kAll, 1, kIVersion, true},
    {"3", kAny, kAll, 1, kIMemo, true},
    {"4", kAny, kAll, 1, kIPaperSize, true},
    {"5", kAny, kAll, 1, kIWriteGroup, true},
    {"6", kAny, kAll, 16, kIStates, true},
    {"7", kAny, kAll, 1, kIZeros56, true},
    {"8", kAny, kAll, 1, kIHeaderWords, true},
    {"9", kAny, kAll, 1, kIZeros4, true},
    {"10", kAny, kAll, 1, kIHeaderWord6, true},
    {"11", kAny, kAll, 1, kIPrintGrid, true},
    {"12", kAny, kAll, 16, kILayerNames, true},
    {"13", kAny, kAll, 16, kIGroupNames, true},
    {"14", kAny, kAll, 1, kIShadow, true},
    {"15", kJwwSkyVersion, kAll, 1, kISky, true},
    {"16", kAny, kAll, 1, kIView, true},
    {"17a", kJwwJumpVersion, kAll, 8, kIJump8, true},
    {"17a", kJwwJumpVersion, kAll, 1, kIAux, true},
    {"17b", kAny, kJwwJumpVersion - 1, 4, kIJump4, true},
    {"18", kAny, kAll, 1, kIParallel, true},
    {"19", kAny, kAll, 10, kIPen1, true},
    {"20", kAny, kAll, 10, kIPen2, true},
    {"21", kAny, kAll, 8, kILineType, true},
    {"22", kAny, kAll, 5, kIRandomLine, true},
    {"23", kAny, kAll, 4, kIDoubleLineType, true},
    {"24", kAny, kAll, 1, kIDrawFlags, true},
    {"25", kAny, kAll, 1, kIPrintWord, true},
    {"26", kJww223, kAll, 1, kIExt223, true},
    {"27", kJww225, kAll, 1, kIExt225, true},
    {"28", kJww230, kAll, 1, kIExt230, true},
    {"29", kJwwExtVersion, kAll, 257, kIColorEx1, false},
    {"30", kJwwExtVersion, kAll, 257, kIColorEx2, false},
    {"31", kJwwExtVersion, kAll, 33, kILineTypeEx1, false},
    {"32", kJwwExtVersion, kAll, 33, kILineTypeEx2, false},
    {"33", kAny, kAll, 10, kITextKind, false},
    {"34", kAny, kAll, 1, kITextSettings, false},
};

// Inclusive: a file written as version 420 is still clamped, one written as 421 is not.
constexpr int32_t kLastClampedVersion = 420;
constexpr int32_t kHeaderWord6Floor = -101;

// Relies on `FixedWidth` giving 0 for strings alone, so a `Zero(0)` field would wrongly count as
// one. `ReadListInfoRows` uses the answer to choose between skipping a row in one step and walking
// its fields.
bool HasStrings(const Row& row) {
  for (const Item& item : row.items)
    for (const Field& f : item.fields)
      if (FixedWidth(f) == 0) return true;
  return false;
}

// Hands over the value's bytes as they lie in memory, so `V` decides how many bytes reach the file
// and must have the width of the field on disk.
template <class V>
void Put(ByteWriter& out, V v) {
  out.Raw(&v, sizeof v);
}

// The field's value in the document, as its own type.
template <class V>
V& At(const Field& f, JwwDocument& j, size_t o, size_t i) {
  // `std::get` throws `std::bad_variant_access` when the pointer is of another type than `V`, so a
  // table entry whose type and member disagree fails here. `PlaceMatchesType` finds such entries
  // beforehand. The accessor must not be null.
  return *std::get<V*>(f.at(j, o, i));
}

// A name that is already clean is written directly, which saves building a second string.
void WriteName(ByteWriter& out, const std::string& s) {
  if (IsCleanForWrite(s)) {
    WriteArchiveString(out, s);
  } else {
    WriteArchiveString(out, CleanTextForWrite(s));
  }
}

// Versions before `kJwwPrintLevelVersion` get the flag alone. Later ones add ten times the level,
// with a level of 0 or less counted as 1: flag 3 and level 2 give 23, flag 3 and level 0 give 13.
// Reading 13 back yields level 1, so a level of 0 doesn't survive the round trip.
int32_t CombinedPrintWord(int32_t version, const JwwHeader& h) {
  if (version < kJwwPrintLevelVersion) return h.PrintFlag;
  const int32_t level = h.PrintFlagLevel <= 0 ? 1 : h.PrintFlagLevel;
  // Unsigned arithmetic: values far outside the format's range wrap instead of overflowing.
  return static_cast<int32_t>(static_cast<uint32_t>(h.PrintFlag) + 10u * static_cast<uint32_t>(level));
}

// Each case must produce exactly the bytes that the same case of `ReadField` consumes; a
// difference would shift every field after it.
void WriteField(ByteWriter& out, int32_t version, const Field& f, JwwDocument& j, size_t o, size_t i) {
  switch (f.type) {
    case T::Signature: {
      const std::string& s = At<std::string>(f, j, o, i);
      // The array starts as zeros and `copy` takes at most eight characters, without a terminator.
      // A signature of five characters ends in three zero bytes, and one of ten loses its last
      // two.
      char sig[8] = {};
      s.copy(sig, sizeof sig);
      out.Raw(sig, sizeof sig);
      break;
    }
    // Uses the argument and not `Header.Version`, because the argument also chose which rows are
    // present; a reader applies its thresholds to this word.
    case T::Version: Put<int32_t>(out, version); break;
    case T::Memo: WriteArchiveString(out, At<std::string>(f, j, o, i)); break;
    case T::Name: WriteName(out, At<std::string>(f, j, o, i)); break;
    case T::I32: Put(out, At<int32_t>(f, j, o, i)); break;
    case T::U32: Put(out, At<uint32_t>(f, j, o, i)); break;
    case T::F64: Put(out, At<double>(f, j, o, i)); break;
    case T::Zeros: out.Zeros(f.zeroBytes); break;
    case T::HeaderWord6: {
      int32_t v = At<int32_t>(f, j, o, i);
      // With version 420, -150 is written as -101 while -100 stays as it is. The document keeps
      // its own value, since only the local copy changes.
      if (version <= kLastClampedVersion && v < kHeaderWord6Floor) v = kHeaderWord6Floor;
      Put(out, v);
      break;
    }
    case T::PrintWord: Put(out, CombinedPrintWord(version, j.Header)); break;
  }
}

// Reads into a local first, so that a failed read leaves the target with the value it had.
template <class V>
bool Get(ByteReader& in, V& to) {
  V v;
  if (!in.Raw(&v, sizeof v)) return false;
  to = v;
  return true;
}

// Stores one field and reports false when the data runs out. Nothing is checked for range here, so
// a stored number is whatever the file holds.
bool ReadField(ByteReader& in, const Field& f, JwwDocument& j, size_t o, size_t i) {
  switch (f.type) {
    case T::Signature: return in.Bytes(8, At<std::string>(f, j, o, i));
    case T::Version:
    case T::I32:
    // The clamp on `HeaderWord6` belongs to writing; reading stores the word unchanged.
    case T::HeaderWord6: return Get(in, At<int32_t>(f, j, o, i));
    case T::Memo:
    case T::Name: return ReadArchiveString(in, At<std::string>(f, j, o, i));
    case T::U32: return Get(in, At<uint32_t>(f, j, o, i));
    case T::F64: return Get(in, At<double>(f, j, o, i));
    case T::Zeros: return in.Skip(f.zeroBytes);
    // Splits the word whatever the version: 23 gives level 2 and flag 3, -23 gives level -2 and
    // flag -3, and a plain 3 gives level 0 and flag 3. Both members keep their old values if the
    // word can't be read.
    case T::PrintWord: {
      int32_t w = 0;
      if (!in.I32(w)) return false;
      // Truncating division: the remainder keeps the sign of the word.
      j.Header.PrintFlagLevel = w / 10;
      j.Header.PrintFlag = w % 10;
      return true;
    }
  }
  // Reached only by a value outside the enumeration, since every listed type returns above.
  return false;
}

// Steps over an archive string; the short form (nearly every name) without
// copying it, the long and wide forms through the full reader.
bool SkipArchiveString(ByteReader& in, std::string& scratch) {
  // The length byte is read through a copy, so `in` still stands at the start of the string if the
  // full reader has to take over.
  ByteReader probe = in;
  uint8_t n = 0;
  if (!probe.U8(n)) return false;
  // A first byte below 0xFF is the length itself: 5 means five more bytes, six in all, and 0 ends
  // the string at once. 0xFF announces a longer form, which `ReadArchiveString` must see from that
  // byte on.
  if (n < 0xFF) {
    in = probe;
    return in.Skip(n);
  }
  return ReadArchiveString(in, scratch);
}

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Row> HeaderRows() { return kRows; }

// A null accessor is right for `Zeros` and `PrintWord` and wrong for the rest. One look at index
// 0, 0 is enough because the pointer's type doesn't depend on the indices, but the document's
// tables must be sized, as the accessor takes the address of an element.
bool PlaceMatchesType(const Field& f, JwwDocument& jww) {
  if (!f.at) return f.type == T::Zeros || f.type == T::PrintWord;
  const Place p = f.at(jww, 0, 0);
  switch (f.type) {
    case T::Signature:
    case T::Memo:
    case T::Name: return std::holds_alternative<std::string*>(p);
    case T::Version:
    case T::I32:
    case T::HeaderWord6: return std::holds_alternative<int32_t*>(p);
    case T::U32: return std::holds_alternative<uint32_t*>(p);
    case T::F64: return std::holds_alternative<double*>(p);
    case T::Zeros:
    case T::PrintWord: return false;
  }
  return false;
}

// For strings the 0 is a marker that callers test for, not a size: even an empty string takes a
// byte.
size_t FixedWidth(const Field& f) {
  switch (f.type) {
    case T::Signature: return 8;
    case T::Version:
    case T::I32:
    case T::U32:
    case T::HeaderWord6:
    case T::PrintWord: return 4;
    case T::F64: return 8;
    case T::Zeros: return f.zeroBytes;
    case T::Memo:
    case T::Name: return 0;
  }
  return 0;
}

// An absent row counts 0, and an empty string counts the one byte of its length. Row 13 with its
// 16 group names gives 16. For a row without strings the result is its exact size, which
// `ReadListInfoRows` needs to skip it.
size_t RowSizeWithEmptyStrings(const Row& row, int32_t version) {
  if (!RowPresent(row, version)) return 0;
  size_t outer = 0;
  for (const Item& item : row.items) {
    size_t inner = 0;
    for (const Field& f : item.fields) inner += FixedWidth(f) == 0 ? 1 : FixedWidth(f);
    outer += inner * item.innerCount;
  }
  return outer * row.outerCount;
}

// Tables may be larger than needed but not smaller, because the accessors index them without a
// check.
bool TablesSizedForHeader(const JwwDocument& j) {
  bool sized = true;
  ForEachHeaderTable([&](const auto& table) { sized = sized && (j.*table.Entries).size() >= table.Count; });
  return sized;
}

namespace {

// Calls visit(field, outer, inner) for every field of the rows present for
// `version`, in file order, until it returns false.
template <class Visit>
void ForEachField(int32_t version, Visit&& visit) {
  // The inner index runs over the whole field list of an item, so a layer's `State` and `Protect`
  // stay side by side. A false from `visit` ends the entire walk, not just the current row.
  for (const Row& row : kRows) {
    if (!RowPresent(row, version)) continue;
    for (size_t o = 0; o < row.outerCount; ++o)
      for (const Item& item : row.items)
        for (size_t i = 0; i < item.innerCount; ++i)
          for (const Field& f : item.fields)
            if (!visit(f, o, i)) return;
  }
}

}  // namespace

// Doesn't check the table sizes; the caller has to do so with `TablesSizedForHeader` first, or the
// accessors index past the end of a short table.
void WriteHeaderRows(ByteWriter& out, int32_t version, const JwwDocument& jww) {
  // The accessors hand out mutable pointers; the writer only reads through them.
  auto& j = const_cast<JwwDocument&>(jww);
  ForEachField(version, [&](const Field& f, size_t o, size_t i) {
    WriteField(out, version, f, j, o, i);
    return true;
  });
}

// With an empty memo, 8 + 4 + 1 + 4 + 4 = 21 bytes come before row 6 and 8 more before the first
// scale, so offsets[0] is 29 and each further group adds 148. A longer memo moves them all. If the
// tables are too small, `offsets` is left untouched.
bool GroupScaleOffsets(int32_t version, const JwwDocument& jww, std::array<size_t, kLayerGroupCount>& offsets) {
  if (!TablesSizedForHeader(jww)) return false;
  auto& j = const_cast<JwwDocument&>(jww);
  // The fields are written as the writer writes them, up to the last scale,
  // so that each offset counts the strings before it as they are written.
  ByteWriter written;
  size_t found = 0;
  ForEachField(version, [&](const Field& f, size_t o, size_t i) {
    if (f.at) {
      const Place place = f.at(j, o, i);
      // A scale is recognised by its address, so this keeps working if fields are added or moved
      // in the table. Variants compare equal only when they hold the same pointer type and the
      // same pointer.
      for (size_t g = 0; g < kLayerGroupCount; ++g)
        if (place == Place(&j.LayerGroups[g].Scale)) {
          offsets[g] = written.Buffer().size();
          ++found;
        }
    }
    // Stops before the sixteenth scale is written: its offset is already known, and nothing after
    // it matters here.
    if (found == kLayerGroupCount) return false;
    WriteField(written, version, f, j, o, i);
    return true;
  });
  return found == kLayerGroupCount;
}

namespace {

// The words appear in error texts. `HeaderWord6` is named as a plain i32 because its clamp has no
// bearing on reading.
const char* TypeName(FieldType t) {
  switch (t) {
    case T::Signature: return "signature";
    case T::Version: return "version";
    case T::Memo: return "memo";
    case T::Name: return "name";
    case T::I32:
    case T::HeaderWord6: return "i32";
    case T::U32: return "u32";
    case T::F64: return "f64";
    case T::Zeros: return "reserved bytes";
    case T::PrintWord: return "print word";
  }
  return "field";
}

}  // namespace

// A null row means that `ReadHeaderRows` failed before reaching any field, so the caller must pass
// it a freshly made `HeaderStop`; one left from an earlier read would describe the wrong place.
// Indices are kept from 0 and shown from 1, and the entry is left out for rows that occur once.
std::string DescribeStop(const HeaderStop& stop) {
  if (!stop.row) return "the header's tables are not sized for reading";
  std::string s = "the header ends inside row " + std::string(stop.row);
  if (stop.entries > 1) s += " (entry " + std::to_string(stop.entry + 1) + " of " + std::to_string(stop.entries) + ")";
  s += ", field " + std::to_string(stop.field + 1) + " (" + TypeName(stop.type) + "), which begins at offset " +
       std::to_string(stop.offset);
  return s;
}

// Takes the version as an argument because the version word is itself part of the header: the rows
// up to `kRowAfterVersion` can be read first, and the rest with the version they gave.
bool ReadHeaderRows(ByteReader& in, int32_t version, JwwDocument& jww, size_t firstRow, size_t lastRow,
                    HeaderStop* stop) {
  if (!TablesSizedForHeader(jww)) return false;
  const std::span<const Row> rows = HeaderRows();
  // A last row beyond the table means up to the end. An empty range reads nothing and succeeds.
  if (lastRow > rows.size()) lastRow = rows.size();
  for (size_t r = firstRow; r < lastRow; ++r) {
    const Row& row = rows[r];
    if (!RowPresent(row, version)) continue;
    for (size_t o = 0; o < row.outerCount; ++o) {
      // Counts through all items of one entry and starts again with the next. In row 6, `Protect`
      // of the second layer comes after four group fields and three layer fields, so its number is
      // 7, shown as field 8.
      size_t field = 0;
      for (const Item& item : row.items)
        for (size_t i = 0; i < item.innerCount; ++i)
          for (const Field& f : item.fields) {
            // Taken before the read, because a failed read may already have moved the position.
            const size_t at = in.Pos();
            if (!ReadField(in, f, jww, o, i)) {
              if (stop) *stop = HeaderStop{at, row.label, o, row.outerCount, field, f.type};
              return false;
            }
            ++field;
          }
    }
  }
  return true;
}

// Touches only `jww.Header`, so unlike `ReadHeaderRows` it needs no sized tables.
bool ReadListInfoRows(ByteReader& in, JwwDocument& jww) {
  std::string scratch;
  // Stays 0 until row 2 has been read. That works because the rows up to there have no lower
  // bound; a row with a threshold must come after the version row.
  int32_t version = 0;
  for (const Row& row : kRows) {
    // Ends the walk at the first row outside the list, so the listed rows must stay together at
    // the front of the table.
    if (!row.listInfo) break;
    if (!RowPresent(row, version)) continue;
    // Rows of fixed width are handled whole. Only the first field is looked at, so the signature
    // and the version must each remain alone in their row.
    if (!HasStrings(row)) {
      // Signature and Version are the only fixed fields kept.
      const Field& first = row.items[0].fields[0];
      if (first.type == T::Signature) {
        if (!in.Bytes(8, jww.Header.Signature)) return false;
      } else if (first.type == T::Version) {
        if (!in.I32(jww.Header.Version)) return false;
        version = jww.Header.Version;
      } else if (!in.Skip(RowSizeWithEmptyStrings(row, version))) {
        return false;
      }
      continue;
    }
    // A row with strings has no size known in advance, so it is walked field by field. Of these
    // only the memo is kept; layer and group names are stepped over.
    for (size_t o = 0; o < row.outerCount; ++o)
      for (const Item& item : row.items)
        for (size_t i = 0; i < item.innerCount; ++i)
          for (const Field& f : item.fields) {
            if (f.type == T::Memo) {
              if (!ReadArchiveString(in, jww.Header.Memo)) return false;
            } else if (FixedWidth(f) == 0) {
              // One scratch string serves all names, so its memory can be reused when a long or
              // wide name has to be read in full.
              if (!SkipArchiveString(in, scratch)) return false;
            } else if (!in.Skip(FixedWidth(f))) {
              return false;
            }
          }
  }
  return true;
}

}  // namespace tenzu::jwwlayout
