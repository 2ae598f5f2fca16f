// Byte-level primitives of the serialised object stream shared by JWS and JWW
// files: bounds-checked reading from memory, buffered writing, archive
// strings, counts, class tags and the numbering of classes and objects.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little, "tenzu assumes a little-endian host");

namespace tenzu {

// Reads little-endian values from a byte span. Every read is checked against
// the end of the data; a read that would pass it returns false and consumes
// nothing.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

  size_t Pos() const { return pos_; }
  size_t Size() const { return data_.size(); }
  size_t Remaining() const { return data_.size() - pos_; }

  [[nodiscard]] bool Raw(void* dst, size_t n) {
    if (n > Remaining()) return false;
    if (n) std::memcpy(dst, data_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  [[nodiscard]] bool Skip(size_t n) {
    if (n > Remaining()) return false;
    pos_ += n;
    return true;
  }
  [[nodiscard]] bool U8(uint8_t& v) { return Raw(&v, 1); }
  [[nodiscard]] bool U16(uint16_t& v) { return Raw(&v, 2); }
  [[nodiscard]] bool U32(uint32_t& v) { return Raw(&v, 4); }
  [[nodiscard]] bool I32(int32_t& v) { return Raw(&v, 4); }
  [[nodiscard]] bool F64(double& v) { return Raw(&v, 8); }
  // The next n bytes in place, without copying them.
  [[nodiscard]] bool View(size_t n, std::span<const uint8_t>& out) {
    if (n > Remaining()) return false;
    out = data_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  [[nodiscard]] bool Bytes(size_t n, std::string& out) {
    if (n > Remaining()) return false;
    out.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return true;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// Collects little-endian values in a buffer in memory.
class ByteWriter {
 public:
  ByteWriter() = default;
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  void Raw(const void* src, size_t n) {
    const auto* p = static_cast<const uint8_t*>(src);
    buf_.insert(buf_.end(), p, p + n);
  }
  void U8(uint8_t v) { Raw(&v, 1); }
  void U16(uint16_t v) { Raw(&v, 2); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void I32(int32_t v) { Raw(&v, 4); }
  void F64(double v) { Raw(&v, 8); }
  void Zeros(size_t n) { buf_.insert(buf_.end(), n, uint8_t{0}); }
  void Bytes(std::string_view s) { Raw(s.data(), s.size()); }

  // Bytes written so far.
  size_t Written() const { return buf_.size(); }
  // The bytes written.
  const std::vector<uint8_t>& Buffer() const { return buf_; }
  std::vector<uint8_t> TakeBuffer() { return std::move(buf_); }

 private:
  std::vector<uint8_t> buf_;
};

// Class slots of ArchiveState::ClassIndex: 1..7 the entity kinds, 8 "CDataList".
constexpr int kClassSlotCount = 9;

// Numbering state of one stream, fresh for every file read or written.
struct ArchiveState {
  int32_t NextIndex = 1;
  std::array<int32_t, kClassSlotCount> ClassIndex{};  // 0 = not yet introduced
};

// Archive strings. On disk: length 0..254 as one byte; 255..65,533 as FF and
// a u16; 65,534 and more as FF FF FF and a u32 (a u16 of 0xFFFF announces the
// u32 and 0xFFFE marks a wide-character string). A wide string (FF FE FF, then
// its length in characters in the same byte/u16/u32 form, then UTF-16LE text)
// is converted to code page 932, a character without a CP932 form becoming "?".
[[nodiscard]] bool ReadArchiveString(ByteReader& in, std::string& out);
// Writes the narrow form; strings are passed through as bytes.
void WriteArchiveString(ByteWriter& out, std::string_view s);

// Archive count: a u16 below 0xFFFF, else 0xFFFF and a u32. The result is the
// format's signed 32-bit value (a u32 with bit 31 set comes back negative).
[[nodiscard]] bool ReadArchiveCount(ByteReader& in, int32_t& count);
void WriteArchiveCount(ByteWriter& out, uint32_t count);

// Longest class name accepted; a longer one makes the file unreadable.
constexpr size_t kMaxClassNameLength = 200;

// A class tag: a new class with its name, or a reference to a class number.
struct ObjectTag {
  bool NewClass = false;
  uint16_t Schema = 0;
  std::string Name;          // for a new class
  uint32_t ClassNumber = 0;  // for a reference
};
[[nodiscard]] bool ReadObjectTag(ByteReader& in, ObjectTag& tag);

// Writes 0xFFFF, the schema, the name's length and the name; the class (slot)
// receives NextIndex, which then advances.
void WriteNewClass(ByteWriter& out, ArchiveState& state, int slot, std::string_view name, uint16_t schema);
// Below 0x7FFF: the u16 0x8000 + number; else 0x7FFF and the u32 0x80000000 + number.
void WriteClassRef(ByteWriter& out, uint32_t classNumber);

}  // namespace tenzu
