/*
 * Recognises JWS files by their first seven bytes and parses them into a JwsDocument. The file
 * readers load the bytes and pass them to ParseJws, which takes the header in stream order and
 * leaves the reader at the entity section for ReadEntitySection. A failed parse can leave the
 * document partly filled.
 */
#include "formats/jws.h"

#include <cstring>
#include <vector>

#include "archive/archive.h"
#include "formats/entity_section.h"
#include "io/file_read.h"

namespace tenzu {
namespace {

// The header at fixed offsets.
constexpr size_t kSignatureSize = 7;
constexpr size_t kVersionOffset = 200;
constexpr size_t kHeaderSize = 452;

}  // namespace

JwsProbe ProbeJwsFile(const std::string& path) {
  std::vector<uint8_t> head;
  if (!ReadFilePrefix(path, kSignatureSize, head)) return JwsProbe::Unreadable;
  return head.size() == kSignatureSize && std::memcmp(head.data(), "JwsData", kSignatureSize) == 0 ? JwsProbe::Jws
                                                                                                   : JwsProbe::NotJws;
}

bool IsJwsFile(const std::string& path) { return ProbeJwsFile(path) == JwsProbe::Jws; }

bool ReadJwsFile(const std::string& path, JwsDocument& jws, std::string* error) {
  ClearJwsDocument(jws);
  FileBytes data;
  if (!ReadFileBytes(path, data, error)) return false;
  return ParseJws(data.Span(), jws, error);
}

bool ReadJwsFileIfSigned(const std::string& path, JwsDocument& jws, bool& signature, std::string* error) {
  ClearJwsDocument(jws);
  signature = false;
  FileBytes data;
  if (!ReadFileBytes(path, data, error)) return false;
  const auto bytes = data.Span();
  signature = bytes.size() >= kSignatureSize && std::memcmp(bytes.data(), "JwsData", kSignatureSize) == 0;
  // An unsigned file returns false without an error text from here; `signature` tells it from a
  // parse failure.
  return signature && ParseJws(bytes, jws, error);
}

bool ParseJws(std::span<const uint8_t> data, JwsDocument& jws, std::string* error) {
  ClearJwsDocument(jws);
  // ReadEntitySection writes its message only into an empty `error`, so old text has to go first.
  if (error) error->clear();
  // The scale loop below reads one double per existing entry, so the sixteen entries must stand
  // before it.
  jws.LayerGroups.assign(16, LayerGroupEntry{});
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  ByteReader in(data);
  if (!in.Bytes(kSignatureSize, jws.Signature)) return fail("file ends inside the header");
  // Skips 193 bytes to reach offset 200. After the first failed read, `ok` stops the later ones.
  bool ok = in.Skip(kVersionOffset - kSignatureSize) && in.I32(jws.Version);
  for (double& v : jws.HeaderReals1) ok = ok && in.F64(v);
  for (LayerGroupEntry& g : jws.LayerGroups) ok = ok && in.F64(g.Scale);
  for (int32_t& v : jws.HeaderInts) ok = ok && in.I32(v);
  for (double& v : jws.HeaderReals2) ok = ok && in.F64(v);
  if (!ok) return fail("file ends inside the header");
  // The sum is 200 + 4 + 16 + 128 + 24 + 80 = 452, the offset where the entity section begins.
  static_assert(kHeaderSize == kVersionOffset + 4 + 2 * sizeof(double) + 16 * sizeof(double) + 6 * sizeof(int32_t) +
                                   10 * sizeof(double));

  // Anything after the last block definition is not read.
  return ReadEntitySection(in, jws.Version, jws, jws.BlockDefinitions, jws.BlockDefinitionCount, error);
}

}  // namespace tenzu
