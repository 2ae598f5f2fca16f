// Reading whole JWW drawings: the header, the entity list, the block
// definitions and the image section. Drawings written by tenzu read back as
// they were written, for every version the writer handles; the real files
// read to their last byte; damaged and hostile files fail saying where.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "convert/convert.h"
#include "formats/jws.h"
#include "io/file_read.h"
#include "support/jww_fixtures.h"
#include "support/scratchdir.h"
#include "util/text.h"

namespace tenzu {
namespace {

using testing::Bytes;
using testing::ScratchDir;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> v;
  EXPECT_TRUE(ReadWholeFile(path, v)) << path;
  return v;
}

std::vector<uint8_t> WholeFile(const JwwDocument& j, int32_t version) {
  return testing::Cat({testing::HeaderBytes(j, version), testing::BodyBytes(j, version)});
}

// What a reader gives for a record of a file of this version: no PenWidth
// before 351; before 420 a dimension ends before its SXF part, whose lines
// then carry the dimension's attributes, its points too with line type 0.
void AsStoredIn(int32_t version, EntityAttributes& b) {
  if (version < kPenWidthVersion) b.PenWidth = 0;
}
void AsStoredIn(int32_t version, EntityList& l) {
  for (auto& r : l.Lines) AsStoredIn(version, r);
  for (auto& r : l.Arcs) AsStoredIn(version, r);
  for (auto& r : l.Points) AsStoredIn(version, r);
  for (auto& r : l.Texts) AsStoredIn(version, r);
  for (auto& r : l.Solids) AsStoredIn(version, r);
  for (auto& r : l.BlockInserts) AsStoredIn(version, r);
  for (auto& d : l.Dimensions) {
    AsStoredIn(version, d);
    AsStoredIn(version, d.MeasureLine);
    AsStoredIn(version, d.ValueText);
    // Older versions store no SXF part; newer ones store the one derived
    // from the dimension when it holds none.
    if (version < kExtVersion) {
      d.Sxf.Reset();
      continue;
    }
    if (!d.Sxf) d.Sxf.Emplace(DerivedSxf(d));
    AsStoredIn(version, d.Sxf->Line1);
    AsStoredIn(version, d.Sxf->Line2);
    for (Point* p : {&d.Sxf->Point1, &d.Sxf->Point2, &d.Sxf->Point3, &d.Sxf->Point4}) AsStoredIn(version, *p);
  }
}
JwwDocument DrawingAsStoredIn(JwwDocument j, int32_t version) {
  AsStoredIn(version, j);
  for (StoredBlockDefinition& d : j.BlockDefinitions.Definitions)
    AsStoredIn(version, static_cast<EntityAttributes&>(d));
  AsStoredIn(version, j.BlockDefinitions.Entities);
  if (version < kJwwImageVersion) j.Images.clear();
  return testing::WithRowsOfVersion(std::move(j), version);
}

class JwwDrawingRoundTrip : public ::testing::TestWithParam<int32_t> {};

// Header, every entity kind, nested block definitions and images: written,
// read, equal to what was written, and written again to the same bytes.
TEST_P(JwwDrawingRoundTrip, ReadsBackWhatWasWritten) {
  const int32_t v = GetParam();
  const JwwDocument original = testing::WithEntitiesOfEveryKind(testing::VariedJwwDrawing(v));
  const std::vector<uint8_t> bytes = WholeFile(original, v);

  JwwDocument read;
  std::string error;
  size_t end = 0;
  ASSERT_TRUE(ParseJwwFile(bytes, read, &error, &end)) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(end, bytes.size());

  const JwwDocument expected = DrawingAsStoredIn(original, v);
  EXPECT_TRUE(testing::SameHeaderAndTables(read, expected));
  EXPECT_EQ(static_cast<const EntityList&>(read), static_cast<const EntityList&>(expected));
  EXPECT_EQ(read.BlockDefinitionCount, 2);
  EXPECT_EQ(read.BlockDefinitions, expected.BlockDefinitions);
  EXPECT_EQ(read.Images, expected.Images);
  EXPECT_EQ(read.Images.size(), v >= kJwwImageVersion ? 2u : 0u);
  EXPECT_TRUE(read == expected);

  EXPECT_EQ(WholeFile(read, v), bytes);
}

INSTANTIATE_TEST_SUITE_P(Versions, JwwDrawingRoundTrip,
                         ::testing::Values(220, 223, 225, 230, 231, 300, 350, 351, 419, 420, 600, 700));

// The file path: a drawing written to disk by the writer reads back whole;
// a missing file gives the system's words.
TEST(JwwDrawingRead, FromDiskAndMissingFile) {
  ScratchDir dir;
  const JwwDocument original = testing::WithEntitiesOfEveryKind(testing::VariedJwwDrawing(700));
  const std::string path = dir.File("drawing.jww");
  ASSERT_TRUE(WriteJwwFile(path, 700, original));
  JwwDocument read;
  std::string error;
  ASSERT_TRUE(ReadJwwFile(path, read, &error)) << error;
  EXPECT_TRUE(read == DrawingAsStoredIn(original, 700));

  EXPECT_FALSE(ReadJwwFile(dir.File("missing.jww"), read, &error));
  // The system's own words, as reading the file's bytes gives them.
  std::vector<uint8_t> none;
  std::string systemWords;
  EXPECT_FALSE(ReadWholeFile(dir.File("missing.jww"), none, &systemWords));
  EXPECT_FALSE(systemWords.empty());
  EXPECT_EQ(error, systemWords);
  EXPECT_TRUE(read.Refs.empty());
}

// Every real JWS file, converted with the defaults of a new drawing and
// written, reads back as the very document that was written.
TEST(JwwDrawingRead, ConvertedRealFiguresReadBackEqual) {
  const std::string dir = std::string(TENZU_TEST_DATA) + "/samples/jws/";
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(e.path().filename().string());
    JwsDocument jws;
    std::string error;
    ASSERT_TRUE(ReadJwsFile(e.path().string(), jws, &error)) << error;
    const size_t entities = jws.Refs.size();
    JwwDocument written;
    BuildJwwDrawing(jws, ConvertSettings{}, written);
    ASSERT_EQ(written.Refs.size(), entities);
    const std::vector<uint8_t> bytes = WholeFile(written, written.Header.Version);

    JwwDocument read;
    size_t end = 0;
    ASSERT_TRUE(ParseJwwFile(bytes, read, &error, &end)) << error;
    EXPECT_EQ(end, bytes.size());
    EXPECT_EQ(static_cast<const EntityList&>(read), static_cast<const EntityList&>(written));
    EXPECT_EQ(read.BlockDefinitions, written.BlockDefinitions);
    EXPECT_TRUE(testing::SameHeaderAndTables(read, written));
    EXPECT_TRUE(read == written);
    ++n;
  }
  EXPECT_EQ(n, 10u);
}

// The entity count that follows the header, read on its own from the bytes.
int32_t EntityCountAfterHeader(const std::vector<uint8_t>& file, const JwwDocument& header) {
  const size_t headerSize = testing::HeaderBytes(header, header.Header.Version).size();
  ByteReader in(std::span<const uint8_t>(file).subspan(headerSize));
  int32_t count = -1;
  EXPECT_TRUE(ReadArchiveCount(in, count));
  return count;
}

// Real drawings read to their last byte, with the counts their contents
// show; the entity count agrees with the one that follows the header (found
// by the header's size as written, where the file's strings are narrow as
// the writer writes them), and each drawing written back reads the same.
TEST(JwwDrawingRead, RealDrawingsReadToTheirEnd) {
  struct Sample {
    const char* file;
    int32_t version;
    size_t lines, arcs, points, texts, inserts, definitions;
    bool narrow;  // the writer gives its header the same size
  };
  const Sample samples[] = {
      {"Test2.jww", 600, 38, 4, 6, 23, 0, 0, true},       {"Test4.jww", 600, 72, 1, 18, 21, 0, 0, true},
      {"サンプル.jww", 600, 592, 64, 19, 20, 0, 0, true}, {"敷地図.jww", 600, 9, 0, 0, 0, 0, 0, true},
      {"2blocks.jww", 700, 0, 0, 0, 6, 2, 2, false},      {"non_block.jww", 700, 4, 2, 0, 6, 0, 0, false},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.file);
    const std::vector<uint8_t> file = FileBytes(std::string(TENZU_TEST_DATA) + "/samples/jww/" + s.file);
    JwwDocument read;
    std::string error;
    size_t end = 0;
    ASSERT_TRUE(ParseJwwFile(file, read, &error, &end)) << error;
    EXPECT_EQ(end, file.size());
    EXPECT_EQ(read.Header.Version, s.version);
    if (s.narrow) {
      EXPECT_EQ(read.EntityCount, EntityCountAfterHeader(file, read));
    }
    EXPECT_EQ(read.Lines.size(), s.lines);
    EXPECT_EQ(read.Arcs.size(), s.arcs);
    EXPECT_EQ(read.Points.size(), s.points);
    EXPECT_EQ(read.Texts.size(), s.texts);
    EXPECT_EQ(read.BlockInserts.size(), s.inserts);
    EXPECT_EQ(read.Refs.size(), static_cast<size_t>(read.EntityCount));
    ASSERT_EQ(read.BlockDefinitions.Size(), s.definitions);
    EXPECT_TRUE(read.Images.empty());
    // Every insertion names a definition of the file.
    for (const BlockInsert& b : read.BlockInserts) {
      bool found = false;
      for (const StoredBlockDefinition& d : read.BlockDefinitions.Definitions)
        found = found || d.Number == b.BlockNumber;
      EXPECT_TRUE(found) << b.BlockNumber;
    }

    // Written back with its own version, the drawing reads the same.
    const std::vector<uint8_t> back = WholeFile(read, s.version);
    JwwDocument again;
    ASSERT_TRUE(ParseJwwFile(back, again, &error)) << error;
    EXPECT_EQ(static_cast<const EntityList&>(again), static_cast<const EntityList&>(read));
    EXPECT_EQ(again.BlockDefinitions, read.BlockDefinitions);
  }
  // The definitions of 2blocks.jww: two lines, two circles.
  JwwDocument blocks;
  ASSERT_TRUE(ReadJwwFile(std::string(TENZU_TEST_DATA) + "/samples/jww/2blocks.jww", blocks));
  ASSERT_EQ(blocks.BlockDefinitions.Size(), 2u);
  EXPECT_EQ(blocks.BlockDefinitions.Get(0).Lines.size(), 2u);
  const BlockDefinition circles = blocks.BlockDefinitions.Get(1);
  EXPECT_EQ(circles.Arcs.size(), 2u);
  EXPECT_EQ(circles.Arcs[0].FullCircle, 1u);
}

// A small drawing of version 700: a line, a text, a block definition holding
// a line, and one image. Offsets of its parts are found by writing them.
struct SmallDrawing {
  JwwDocument doc;
  std::vector<uint8_t> bytes;
  size_t headerEnd = 0;  // offset of the entity count
  size_t imagesAt = 0;   // offset of the image count

  SmallDrawing() {
    doc = testing::EmptyJwwDrawing(700);
    testing::Append(doc, testing::MakeLine(0, 0, 10, 0));
    testing::Append(doc, testing::MakeText("note"));
    BlockDefinition def;
    def.Number = 1;
    def.Name = "part";
    testing::Append(def, testing::MakeLine(1, 1, 2, 2));
    doc.BlockDefinitions = {def};
    doc.BlockDefinitionCount = 1;
    doc.Images = {EmbeddedImage{"a.bmp", {1, 2, 3, 4, 5, 6, 7, 8}}};
    bytes = WholeFile(doc, 700);
    headerEnd = testing::HeaderBytes(doc, 700).size();
    imagesAt = bytes.size() - (4 + 1 + 5 + 4 + 8);
  }
  std::vector<uint8_t> CutAt(size_t n) const { return {bytes.begin(), bytes.begin() + static_cast<long>(n)}; }
  std::vector<uint8_t> With(size_t at, const std::vector<uint8_t>& patch) const {
    std::vector<uint8_t> b = bytes;
    std::memcpy(b.data() + at, patch.data(), patch.size());
    return b;
  }
  std::vector<uint8_t> Replacing(size_t at, size_t n, const std::vector<uint8_t>& by) const {
    std::vector<uint8_t> b = bytes;
    b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
    b.insert(b.begin() + static_cast<long>(at), by.begin(), by.end());
    return b;
  }
};

// Damaged and hostile drawings: each fails, saying what the data lacked and
// at which offset; what was read before the failure stays in the document.
TEST(JwwDrawingRead, DamagedFilesSayWhereTheyFail) {
  const SmallDrawing s;
  const size_t h = s.headerEnd;
  // The definition's line: a class reference, then 15 + 32 bytes, just
  // before the images.
  const size_t defLineAt = s.imagesAt - 47;
  const std::string rest = std::to_string(s.bytes.size() - h - 2);
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    std::string error;
    size_t linesKept;
  };
  const Case cases[] = {
      {"cut inside the entity count", s.CutAt(h + 1),
       "file ends inside the entity count at offset " + std::to_string(h), 0},
      {"cut inside the line of the block definition", s.CutAt(defLineAt + 40),
       "file ends inside a \"CDataSen\" object at offset " + std::to_string(defLineAt), 1},
      {"entity count beyond the data", s.Replacing(h, 2, Bytes().Put<uint16_t>(0xFFFF).Put<uint32_t>(0x7FFFFFFF).Get()),
       "entity count 2147483647 exceeds what the remaining " + rest + " bytes can hold at offset " + std::to_string(h),
       0},
      {"a version older than 220", s.With(8, Bytes().Put<int32_t>(219).Get()),
       "JWW version 219 is older than 220 and is not read", 0},
      {"an unknown class", s.With(h + 8, Bytes().Raw({'X'}).Get()),
       "unknown class \"XDataSen\" at offset " + std::to_string(h + 2), 0},
      {"cut inside the image count", s.CutAt(s.imagesAt + 3),
       "file ends inside the image count at offset " + std::to_string(s.imagesAt), 1},
      {"negative image count", s.With(s.imagesAt, Bytes().Put<int32_t>(-1).Get()),
       "image count -1 is negative at offset " + std::to_string(s.imagesAt), 1},
      {"image count beyond the data", s.With(s.imagesAt, Bytes().Put<int32_t>(1000).Get()),
       "image count 1000 exceeds what the remaining 18 bytes can hold at offset " + std::to_string(s.imagesAt), 1},
      {"image size beyond the data", s.With(s.imagesAt + 4 + 6, Bytes().Put<int32_t>(9).Get()),
       "image 1 of 9 bytes reaches past the end of the file at offset " + std::to_string(s.imagesAt + 14), 1},
      {"negative image size", s.With(s.imagesAt + 4 + 6, Bytes().Put<int32_t>(-9).Get()),
       "size of image 1 is negative at offset " + std::to_string(s.imagesAt + 10), 1},
      {"image name longer than the data", s.With(s.imagesAt + 4, Bytes().Raw({200}).Get()),
       "file ends inside the file name of image 1 at offset " + std::to_string(s.imagesAt + 4), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JwwDocument read;
    std::string error;
    EXPECT_FALSE(ParseJwwFile(c.bytes, read, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(read.Lines.size(), c.linesKept);
  }
}

}  // namespace
}  // namespace tenzu
