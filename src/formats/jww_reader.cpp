// The JWW reader of the whole drawing: the header, the entity section
// (formats/entity_section) and, from version 700, the embedded images.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/entity_section.h"
#include "formats/jww.h"
#include "formats/jww_header.h"
#include "io/file_read.h"

namespace tenzu {
namespace {

std::string At(size_t pos) { return " at offset " + std::to_string(pos); }

// Fewest bytes an embedded image takes: an empty file name and its size word.
constexpr size_t kLeastImageBytes = 1 + 4;

// How many of `count` images the data holds whole, walked without keeping
// them, so that only images really present are reserved for.
size_t ImagesPresent(ByteReader in, int32_t count) {
  size_t present = 0;
  std::string name;
  for (int32_t k = 0; k < count; ++k) {
    int32_t size = 0;
    if (!ReadArchiveString(in, name) || !in.I32(size) || size < 0 || !in.Skip(static_cast<size_t>(size))) break;
    ++present;
  }
  return present;
}

// The image section: a count, then each image's file name, size and bytes.
bool ReadImages(ByteReader& in, std::vector<EmbeddedImage>& images, std::string* error) {
  const size_t countPos = in.Pos();
  int32_t count = 0;
  if (!in.I32(count)) return SayWhy(error, "file ends inside the image count" + At(countPos));
  if (count < 0) return SayWhy(error, "image count " + std::to_string(count) + " is negative" + At(countPos));
  if (static_cast<uint64_t>(count) * kLeastImageBytes > in.Remaining())
    return SayWhy(error, "image count " + std::to_string(count) + " exceeds what the remaining " +
                             std::to_string(in.Remaining()) + " bytes can hold" + At(countPos));
  images.reserve(ImagesPresent(in, count));
  for (int32_t k = 1; k <= count; ++k) {
    const std::string which = "image " + std::to_string(k);
    EmbeddedImage image;
    const size_t namePos = in.Pos();
    if (!ReadArchiveString(in, image.FileName))
      return SayWhy(error, "file ends inside the file name of " + which + At(namePos));
    const size_t sizePos = in.Pos();
    int32_t size = 0;
    if (!in.I32(size)) return SayWhy(error, "file ends inside the size of " + which + At(sizePos));
    if (size < 0) return SayWhy(error, "size of " + which + " is negative" + At(sizePos));
    std::span<const uint8_t> bytes;
    if (!in.View(static_cast<size_t>(size), bytes))
      return SayWhy(error,
                    which + " of " + std::to_string(size) + " bytes reaches past the end of the file" + At(in.Pos()));
    image.Bytes.assign(bytes.begin(), bytes.end());
    images.push_back(std::move(image));
  }
  return true;
}

}  // namespace

bool ParseJwwFile(std::span<const uint8_t> data, JwwDocument& jww, std::string* error, size_t* end) {
  ClearJwwDocument(jww);
  SizeJwwTables(jww);
  if (error) error->clear();
  ByteReader in(data);
  if (!ReadJwwHeader(in, jww, error)) return false;
  const int32_t version = jww.Header.Version;
  if (!ReadEntitySection(in, version, jww, jww.BlockDefinitions, jww.BlockDefinitionCount, error)) return false;
  if (version >= kJwwImageVersion && !ReadImages(in, jww.Images, error)) return false;
  if (end) *end = in.Pos();
  return true;
}

bool ReadJwwFile(const std::string& path, JwwDocument& jww, std::string* error) {
  ClearJwwDocument(jww);
  FileBytes data;
  if (!ReadFileBytes(path, data, error)) return false;
  return ParseJwwFile(data.Span(), jww, error);
}

}  // namespace tenzu
