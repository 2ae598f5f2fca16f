// The JWW header: written along its layout (formats/jww_header_layout.h),
// read from bytes in memory and from the first bytes of a file.
#include <cstring>
#include <span>
#include <string>

#include "formats/jww.h"
#include "formats/jww_header.h"
#include "formats/jww_header_layout.h"
#include "io/file_read.h"

namespace tenzu {
namespace {

// Parses the header from the file's first `firstBytes`; when the header
// reaches past them (long memo or names) reads on in growing steps. A header
// shorter than the prefix never costs more than the one read. `parse` takes
// the bytes, the document and where to say why it failed.
template <class Parse>
bool ReadHeaderFromPrefix(const std::string& path, size_t firstBytes, JwwDocument& jww, std::string* error,
                          Parse parse) {
  ClearJwwDocument(jww);
  PrefixReader file(path);
  if (!file.IsOpen()) return SayWhy(error, "the file cannot be opened");
  size_t want = firstBytes;
  for (;;) {
    if (!file.ReadUpTo(want)) return SayWhy(error, "the file cannot be read");
    if (parse(file.Data(), jww, error)) return true;
    if (file.AtEnd()) return false;
    want *= 4;
  }
}

// The list read needs rows 1 to 28 only, about 4 KB with a short memo.
constexpr size_t kListInfoPrefix = size_t{8} * 1024;
constexpr size_t kHeaderPrefix = size_t{64} * 1024;
constexpr char kJwwSignature[] = "JwwData.";

}  // namespace

void WriteJwwHeader(ByteWriter& out, int32_t version, const JwwDocument& jww) {
  if (jwwlayout::TablesSizedForHeader(jww)) {
    jwwlayout::WriteHeaderRows(out, version, jww);
    return;
  }
  // Tables short of the header's counts: the missing entries are written as
  // zero entries with empty names.
  JwwDocument padded;
  CopyJwwHeader(jww, padded);
  ForEachHeaderTable([&padded](const auto& table) {
    auto& entries = padded.*table.Entries;
    if (entries.size() < table.Count) entries.resize(table.Count);
  });
  jwwlayout::WriteHeaderRows(out, version, padded);
}

bool ReadJwwHeader(ByteReader& in, JwwDocument& jww, std::string* error) {
  jwwlayout::HeaderStop stop;
  if (!jwwlayout::ReadHeaderRows(in, 0, jww, 0, jwwlayout::kRowAfterVersion, &stop))
    return SayWhy(error, jwwlayout::DescribeStop(stop));
  if (jww.Header.Version < kJwwMinReadVersion)
    return SayWhy(error, "JWW version " + std::to_string(jww.Header.Version) + " is older than " +
                             std::to_string(kJwwMinReadVersion) + " and is not read");
  if (!jwwlayout::ReadHeaderRows(in, jww.Header.Version, jww, jwwlayout::kRowAfterVersion,
                                 jwwlayout::HeaderRows().size(), &stop))
    return SayWhy(error, jwwlayout::DescribeStop(stop));
  return true;
}

bool IsJwwSignature(std::span<const uint8_t> data) {
  return data.size() >= 8 && std::memcmp(data.data(), kJwwSignature, 8) == 0;
}

bool IsJwwFile(const std::string& path) {
  PrefixReader file(path);
  if (!file.IsOpen() || !file.ReadUpTo(8)) return false;
  return IsJwwSignature(file.Data());
}

bool ParseJwwListInfo(std::span<const uint8_t> data, JwwDocument& jww) {
  ClearJwwDocument(jww);
  ByteReader in(data);
  return jwwlayout::ReadListInfoRows(in, jww);
}

bool ParseJwwHeader(std::span<const uint8_t> data, JwwDocument& jww, std::string* error) {
  ClearJwwDocument(jww);
  SizeJwwTables(jww);
  ByteReader in(data);
  return ReadJwwHeader(in, jww, error);
}

bool ReadJwwListInfo(const std::string& path, JwwDocument& jww) {
  return ReadHeaderFromPrefix(
      path, kListInfoPrefix, jww, nullptr,
      [](std::span<const uint8_t> data, JwwDocument& j, std::string*) { return ParseJwwListInfo(data, j); });
}

bool ReadJwwHeaderFile(const std::string& path, JwwDocument& jww, std::string* error) {
  return ReadHeaderFromPrefix(
      path, kHeaderPrefix, jww, error,
      [](std::span<const uint8_t> data, JwwDocument& j, std::string* e) { return ParseJwwHeader(data, j, e); });
}

}  // namespace tenzu
