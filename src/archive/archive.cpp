#include "archive/archive.h"

#include <cerrno>
#include <memory>
#include <new>
#include <utility>

#include "util/sjis.h"

namespace tenzu {

namespace {

// The byte / u16 / u32 length form shared by narrow and wide strings, after
// the first byte (already read, 0xFF). `wideMarker` is set when the u16 is 0xFFFE.
bool ReadLongLength(ByteReader& in, uint64_t& len, bool& wideMarker) {
  uint16_t w = 0;
  if (!in.U16(w)) return false;
  if (w == 0xFFFE) {
    wideMarker = true;
    return true;
  }
  if (w < 0xFFFF) {
    len = w;
    return true;
  }
  uint32_t d = 0;
  if (!in.U32(d)) return false;
  len = d;
  return true;
}

bool ReadLength(ByteReader& in, uint64_t& len, bool& wide) {
  uint8_t b = 0;
  if (!in.U8(b)) return false;
  if (b < 0xFF) {
    len = b;
    return true;
  }
  bool marker = false;
  if (!ReadLongLength(in, len, marker)) return false;
  if (!marker) return true;
  // Wide-character string: the length in characters follows in the same form.
  wide = true;
  if (!in.U8(b)) return false;
  if (b < 0xFF) {
    len = b;
    return true;
  }
  marker = false;
  if (!ReadLongLength(in, len, marker)) return false;
  return !marker;  // a second wide marker is not a length
}

}  // namespace

bool ReadArchiveString(ByteReader& in, std::string& out) {
  uint64_t len = 0;
  bool wide = false;
  if (!ReadLength(in, len, wide)) return false;
  if (!wide) {
    if (len > in.Remaining()) return false;
    return in.Bytes(static_cast<size_t>(len), out);
  }
  if (len > in.Remaining() / 2) return false;
  // Converted straight from the data: a wide string as long as the file costs
  // its converted form only.
  std::span<const uint8_t> raw;
  if (!in.View(static_cast<size_t>(len) * 2, raw)) return false;
  out = Utf16LeToCp932(raw);
  return true;
}

void WriteArchiveString(ByteWriter& out, std::string_view s) {
  const size_t n = s.size();
  if (n < 0xFF) {
    out.U8(static_cast<uint8_t>(n));
  } else if (n < 0xFFFE) {
    out.U8(0xFF);
    out.U16(static_cast<uint16_t>(n));
  } else {
    out.U8(0xFF);
    out.U16(0xFFFF);
    out.U32(static_cast<uint32_t>(n));
  }
  out.Bytes(s);
}

bool ReadArchiveCount(ByteReader& in, int32_t& count) {
  uint16_t w = 0;
  if (!in.U16(w)) return false;
  if (w != 0xFFFF) {
    count = w;
    return true;
  }
  uint32_t d = 0;
  if (!in.U32(d)) return false;
  count = static_cast<int32_t>(d);
  return true;
}

void WriteArchiveCount(ByteWriter& out, uint32_t count) {
  if (count < 0xFFFF) {
    out.U16(static_cast<uint16_t>(count));
  } else {
    out.U16(0xFFFF);
    out.U32(count);
  }
}

bool ReadObjectTag(ByteReader& in, ObjectTag& tag) {
  uint16_t w = 0;
  if (!in.U16(w)) return false;
  if (w == 0xFFFF) {
    uint16_t len = 0;
    if (!in.U16(tag.Schema) || !in.U16(len)) return false;
    if (len > kMaxClassNameLength) return false;
    tag.NewClass = true;
    tag.ClassNumber = 0;
    return in.Bytes(len, tag.Name);
  }
  tag.NewClass = false;
  tag.Name.clear();
  if (w == 0x7FFF) {
    uint32_t d = 0;
    if (!in.U32(d)) return false;
    tag.ClassNumber = d & 0x7FFFFFFFu;
    return true;
  }
  tag.ClassNumber = static_cast<uint32_t>(w) - 0x8000u;  // wraps for tags below 0x8000
  if (w < 0x8000) tag.ClassNumber = 0xFFFFFFFFu;         // names no class
  return true;
}

void WriteNewClass(ByteWriter& out, ArchiveState& state, int slot, std::string_view name, uint16_t schema) {
  out.U16(0xFFFF);
  out.U16(schema);
  out.U16(static_cast<uint16_t>(name.size()));
  out.Bytes(name);
  state.ClassIndex[static_cast<size_t>(slot)] = state.NextIndex;
  ++state.NextIndex;
}

void WriteClassRef(ByteWriter& out, uint32_t classNumber) {
  if (classNumber < 0x7FFF) {
    out.U16(static_cast<uint16_t>(0x8000u + classNumber));
  } else {
    out.U16(0x7FFF);
    out.U32(0x80000000u + classNumber);
  }
}

}  // namespace tenzu
