// The tables of a new drawing, as they reach a file written as version 420.
#include <gtest/gtest.h>

#include "support/jww_fixtures.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

// Writes a new drawing and reads its header back from the file.
JwwDocument NewDrawingFromFile() {
  testing::ScratchDir dir;
  const std::string p = dir.File("new.jww");
  JwwDocument j = testing::NewJwwDrawing();
  // EXPECT is used because ASSERT can't stand in a function that returns a value. After a failure
  // the tests still run, on whatever was read.
  EXPECT_TRUE(WriteJwwFile(p, 420, j));
  JwwDocument read;
  EXPECT_TRUE(ReadJwwHeaderFile(p, read));
  return read;
}

// The drawing is written and read once for the whole suite and then shared. Tests get it only
// through a const reference, so none can change what the next one sees.
class JwwDefaults : public ::testing::Test {
 protected:
  // The document lives from here to TearDownTestSuite, and J() may be called only in between,
  // since it follows the pointer without a check.
  static void SetUpTestSuite() { j_ = new JwwDocument(NewDrawingFromFile()); }
  static void TearDownTestSuite() { delete j_; }
  static const JwwDocument& J() { return *j_; }
  static JwwDocument* j_;
};
// A static member that is not inline needs this definition outside the class. It stays null until
// the suite is set up.
JwwDocument* JwwDefaults::j_ = nullptr;

TEST_F(JwwDefaults, LayerStatesAndScales) {
  for (size_t g = 0; g < 16; ++g) {
    const LayerGroupEntry& grp = J().LayerGroups[g];
    // Only group 0 has state 3, while inside the groups layer 0 has it in all sixteen.
    EXPECT_EQ(grp.State, g == 0 ? 3u : 2u) << g;
    EXPECT_EQ(grp.WriteLayer, 0u);
    EXPECT_EQ(grp.Scale, 1.0);
    EXPECT_EQ(grp.Protect, 0u);
    EXPECT_EQ(grp.Name, "");
    for (size_t l = 0; l < 16; ++l) {
      // Layers of all groups lie in one flat table, sixteen to a group: layer 3 of group 2 is
      // entry 35.
      const LayerEntry& lay = J().Layers[g * 16 + l];
      EXPECT_EQ(lay.State, l == 0 ? 3u : 2u) << g << "/" << l;
      EXPECT_EQ(lay.Protect, 0u);
      EXPECT_EQ(lay.Name, "");
    }
  }
}

// Checks sample rows. Colours keep red in the lowest byte, as "red" is 0x0000FF in the extended
// table, so 0xFF0000 of pen 6 is blue.
TEST_F(JwwDefaults, Pens) {
  EXPECT_EQ(J().Pens[0], (PenEntry{0xFFFFFF, 1, 0xFFFFFF, 1, 1.0}));
  EXPECT_EQ(J().Pens[1], (PenEntry{0xC0C000, 1, 0xFFFF00, 1, 0.2}));
  EXPECT_EQ(J().Pens[2], (PenEntry{0x000000, 1, 0x000000, 2, 0.3}));
  EXPECT_EQ(J().Pens[4], (PenEntry{0x00C0C0, 1, 0x00FFFF, 4, 0.5}));
  EXPECT_EQ(J().Pens[6], (PenEntry{0xFF0000, 2, 0xFF0000, 6, 0.5}));
  EXPECT_EQ(J().Pens[8], (PenEntry{0x8000FF, 5, 0x0000FF, 8, 0.5}));
  EXPECT_EQ(J().Pens[9], (PenEntry{0xC0C0C0, 1, 0x808080, 1, 1.0}));
}

// In these rows the second number agrees with the length after which the pattern repeats:
// 0x99999999 repeats every 4 bits, 0xF99FF99F every 16.
TEST_F(JwwDefaults, LineTypesRandomLinesDoubleLines) {
  EXPECT_EQ(J().LineTypes[0], (LineTypeEntry{0x99999999, 4, 1, 10}));
  EXPECT_EQ(J().LineTypes[3], (LineTypeEntry{0xF99FF99F, 16, 1, 10}));
  EXPECT_EQ(J().LineTypes[7], (LineTypeEntry{0x22222222, 4, 1, 10}));
  EXPECT_EQ(J().RandomLines[0], (RandomLineEntry{0xCCB2B32A, 1, 3, 1, 5}));
  EXPECT_EQ(J().RandomLines[4], (RandomLineEntry{0xCCB2B32A, 2, 7, 2, 25}));
  EXPECT_EQ(J().DoubleLineTypes[0], (LineTypeEntry{0xFFF99FFF, 32, 2, 20}));
  EXPECT_EQ(J().DoubleLineTypes[2], (LineTypeEntry{0xFFFE7FFF, 32, 2, 20}));
  // Shares its pattern with the row before it, so only the last two numbers tell the two apart.
  EXPECT_EQ(J().DoubleLineTypes[3], (LineTypeEntry{0xFFFE7FFF, 32, 4, 40}));
}

TEST_F(JwwDefaults, ExtendedColours) {
  // An entry holds its colour twice, and the samples use the same value in both places, along with
  // 18, 18 and 0.18.
  auto plain = [](const std::string& name, uint32_t color) {
    return ExtendedColorEntry{color, 18, name, color, 18, 0.18};
  };
  EXPECT_EQ(J().ExtendedColors[0], plain("Color_0", 0));
  EXPECT_EQ(J().ExtendedColors[1], plain("black", 0));
  EXPECT_EQ(J().ExtendedColors[2], plain("red", 0x0000FF));
  EXPECT_EQ(J().ExtendedColors[9], plain("deeppink", 0x8000C0));
  EXPECT_EQ(J().ExtendedColors[10], plain("brown", 0x4080C0));
  EXPECT_EQ(J().ExtendedColors[14], plain("lavender", 0xFF4080));
  EXPECT_EQ(J().ExtendedColors[16], plain("darkgray", 0x808080));
  // From here the samples have no colour name of their own: the name is "Color_" with the index,
  // and the colour is 0, as in entry 0.
  EXPECT_EQ(J().ExtendedColors[17], plain("Color_17", 0));
  EXPECT_EQ(J().ExtendedColors[256], plain("Color_256", 0));
}

TEST_F(JwwDefaults, ExtendedLineTypes) {
  auto type = [](const std::string& name, uint32_t pattern, uint32_t bits, uint32_t value2,
                 std::initializer_list<double> segs) {
    // The segment count comes from the list itself, so count and segments can't disagree. The list
    // must fit into Segments, because the loop below has no bound of its own; the longest one here
    // has ten values.
    ExtendedLineTypeEntry t{pattern, bits, 1, value2, name, static_cast<uint32_t>(segs.size()), {}};
    size_t k = 0;
    for (double s : segs) t.Segments[k++] = s;
    return t;
  };
  EXPECT_EQ(J().ExtendedLineTypes[0], type("Ltype_0", 0xFFFFFFFF, 32, 10, {}));
  EXPECT_EQ(J().ExtendedLineTypes[1], type("continuous", 0xFFFFFFFF, 32, 10, {}));
  // Sixteen bits are enough here because the pattern is 0xFE3F twice; the other samples use all
  // 32.
  EXPECT_EQ(J().ExtendedLineTypes[2], type("dashed", 0xFE3FFE3F, 16, 15, {6.0, 1.5}));
  EXPECT_EQ(J().ExtendedLineTypes[6],
            type("long dashed triplicate-dotted", 0xFFBBBBFF, 32, 19, {12.0, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}));
  EXPECT_EQ(J().ExtendedLineTypes[8], type("chain", 0xFFFDBFFF, 32, 19, {12.0, 1.5, 3.5, 1.5}));
  EXPECT_EQ(J().ExtendedLineTypes[11],
            type("double-dashed dotted", 0xFC7FF11F, 32, 17, {6.0, 1.5, 6.0, 1.5, 0.25, 1.5}));
  EXPECT_EQ(J().ExtendedLineTypes[12],
            type("dashed double-dotted ", 0xFF8421FF, 32, 11, {6.0, 1.5, 0.25, 1.5, 0.25, 1.5}));
  // Twenty visible characters and a space at the end. The space belongs to the name and must
  // survive writing and reading, so names may not be trimmed.
  EXPECT_EQ(J().ExtendedLineTypes[12].Name.size(), 21u);
  EXPECT_EQ(J().ExtendedLineTypes[15], type("double-dashed triplicate-dotted", 0xF9FF249F, 32, 20,
                                            {6.0, 1.5, 6.0, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}));
  EXPECT_EQ(J().ExtendedLineTypes[16], type("undefined", 0xFFFFFFFF, 32, 10, {}));
  EXPECT_EQ(J().ExtendedLineTypes[17], type("Ltype_17", 0xFFFFFFFF, 32, 10, {}));
  EXPECT_EQ(J().ExtendedLineTypes[32], type("Ltype_32", 0xFFFFFFFF, 32, 10, {}));
  // Entry 13 is not compared in full; this only makes sure that its name differs from that of
  // entry 11.
  EXPECT_NE(J().ExtendedLineTypes[11].Name, J().ExtendedLineTypes[13].Name);
}

// Samples the text kinds and then the header words, which are compared as plain constants. Version
// is the 420 given to the writer.
TEST_F(JwwDefaults, TextKindsAndHeaderWords) {
  EXPECT_EQ(J().TextKinds[0], (TextKindEntry{2.0, 2.0, 0.0, 1}));
  EXPECT_EQ(J().TextKinds[2], (TextKindEntry{3.0, 3.0, 0.5, 2}));
  EXPECT_EQ(J().TextKinds[5], (TextKindEntry{6.0, 6.0, 1.0, 3}));
  EXPECT_EQ(J().TextKinds[9], (TextKindEntry{10.0, 10.0, 1.0, 5}));
  const JwwHeader& h = J().Header;
  EXPECT_EQ(h.HeaderWord1, 2001112);
  EXPECT_EQ(h.HeaderWord2, 5);
  EXPECT_EQ(h.HeaderWord3, 50150030);
  EXPECT_EQ(h.HeaderWord4, 10000000);
  EXPECT_EQ(h.HeaderWord5, 4100);
  EXPECT_EQ(h.HeaderWord6, 100);
  EXPECT_EQ(h.Signature, "JwwData.");
  EXPECT_EQ(h.Version, 420);
}

// Every other header value is the reset value (paper A0 among them).
TEST_F(JwwDefaults, EverythingElseIsReset) {
  // Starts from a default header and sets only the fields where a new drawing is meant to differ.
  // The comparison takes the header as a whole, so a changed default shows here. Pens, layers and
  // the other tables lie beside the header in the document and are not covered.
  JwwHeader want;
  want.Signature = "JwwData.";
  want.Version = 420;
  want.HeaderWord1 = 2001112;
  want.HeaderWord2 = 5;
  want.HeaderWord3 = 50150030;
  want.HeaderWord4 = 10000000;
  want.HeaderWord5 = 4100;
  want.HeaderWord6 = 100;
  want.PrintFlag = 0;
  EXPECT_EQ(J().Header, want);
}

TEST(JwwDefaultsDirect, DefaultsReplaceEarlierValues) {
  // Running the defaults over a used document gives the same tables as over a fresh one.
  JwwDocument used = testing::VariedJwwDrawing(420);
  // Six calls refill the nine tables compared below. This runs in memory with no file between, so
  // a value left over from the varied drawing can come only from these functions.
  SetDefaultLayers(used);
  SetDefaultPens(used);
  SetDefaultLineTypes(used);
  SetDefaultColorExNos(used);
  SetDefaultLineTypeExNos(used);
  SetDefaultTextKinds(used);
  const JwwDocument fresh = testing::NewJwwDrawing();
  EXPECT_EQ(used.LayerGroups, fresh.LayerGroups);
  EXPECT_EQ(used.Layers, fresh.Layers);
  EXPECT_EQ(used.Pens, fresh.Pens);
  EXPECT_EQ(used.LineTypes, fresh.LineTypes);
  EXPECT_EQ(used.RandomLines, fresh.RandomLines);
  EXPECT_EQ(used.DoubleLineTypes, fresh.DoubleLineTypes);
  EXPECT_EQ(used.ExtendedColors, fresh.ExtendedColors);
  EXPECT_EQ(used.ExtendedLineTypes, fresh.ExtendedLineTypes);
  EXPECT_EQ(used.TextKinds, fresh.TextKinds);
}

}  // namespace
}  // namespace tenzu
