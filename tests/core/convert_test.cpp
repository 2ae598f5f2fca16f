/*
 * Checks the JWS to JWW conversion end to end: sample documents are built in memory, written to a
 * scratch folder as JWS files, converted, and the result is read back and compared. A new drawing
 * or a reference file supplies the output header, while the entities come from the source, so
 * header and drawing are checked separately. Further tests cover backups, unreadable input and
 * failed writes, where earlier files must survive. The last tests cover how a selection of files
 * becomes a list of conversions, and that running it on several threads gives the same bytes as
 * running it serially.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/convert.h"
#include "formats/jws.h"
#include "formats/jww.h"
#include "io/file_read.h"
#include "support/jws_writer.h"
#include "support/jww_fixtures.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

using testing::Append;
using testing::ReadText;
using testing::ScratchDir;
namespace fs = std::filesystem;

// A failed read is recorded but does not stop the test, because ASSERT macros cannot be used in a
// function that returns a value. The caller then goes on with whatever is in the vector.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> v;
  EXPECT_TRUE(ReadWholeFile(path, v)) << path;
  return v;
}

// A JWS document with every kind at top level and in one block definition.
// Attribute values stay inside what the JWW writer passes unchanged.
JwsDocument SampleJws(int32_t version, double scaleBase = 10.0, double coordBase = 0.0) {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = version;
  d.LayerGroups.resize(16);
  // Gives every group its own scale, so a mix-up between groups shows. With the default base of 10
  // they run from 10 to 25, with a base of 50 from 50 to 65.
  for (int g = 0; g < 16; ++g) d.LayerGroups[g].Scale = scaleBase + g;
  // Derives the attributes from i, so that entities of different kinds differ in group, layer and
  // layer group. The modulo keeps both layer numbers within 0 to 15: i = 11 gives layer 11 and
  // layer group 33 % 16 = 1.
  auto base = [&](EntityAttributes& b, int i) {
    b.Group = 7 + i;
    b.PenStyle = 2;
    b.PenColor = 3;
    b.PenWidth = version >= 351 ? 5 : 0;
    b.Layer = static_cast<uint16_t>(i % 16);
    b.LayerGroup = static_cast<uint16_t>((i * 3) % 16);
    b.Flag = 1;
  };
  // Adds one entity of each kind to a list. The offset and coordBase only move the start of the
  // line: at top level it begins at 1.5, in the block definition at 1001.5, and with a coordBase
  // of 500 at 501.5 and 1501.5. That is enough to tell the two lists, and two documents, apart.
  auto fill = [&](EntityList& l, double off) {
    Line s;
    base(s, 1);
    s.StartX = coordBase + off + 1.5;
    s.EndY = -2.25;
    Append(l, s);
    Arc e;
    base(e, 2);
    e.Radius = 12.5;
    e.FullCircle = 1;
    Append(l, e);
    Point t;
    base(t, 3);
    t.PenStyle = 100;
    t.X = 3;
    t.Code = 9;
    t.Angle = 45;
    t.Scale = 2;
    Append(l, t);
    Text m;
    base(m, 4);
    // The content and the font name hold bytes outside ASCII, so a text must come through byte for
    // byte, without any character conversion.
    m.Content = "\x90\x7D\x96\xCA text";
    m.FontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";
    m.SizeX = m.SizeY = 2.5;
    Append(l, m);
    Dimension u;
    base(u, 5);
    base(u.MeasureLine, 6);
    u.MeasureLine.EndX = 100;
    base(u.ValueText, 7);
    u.ValueText.Content = "100";
    // The SXF parts exist from version 420 on. Samples of an older version leave Sxf empty, which
    // the tests use to get documents of a different shape.
    if (version >= 420) {
      DimensionSxf& sxf = u.Sxf.Emplace();
      sxf.Mode = 2;
      base(sxf.Line1, 8);
      sxf.Line1.EndX = 5;
      base(sxf.Line2, 8);
      for (Point* p : {&sxf.Point1, &sxf.Point2, &sxf.Point3, &sxf.Point4}) {
        base(*p, 9);
        p->PenStyle = 1;
      }
      sxf.Point3.X = 4;
    }
    Append(l, u);
    Solid so;
    base(so, 10);
    so.PenColor = 10;
    so.SolidColor = 0x123456;
    so.X4 = 8;
    Append(l, so);
    BlockInsert bl;
    base(bl, 11);
    // Refers to the definition by its Number, which is set to 1 below.
    bl.BlockNumber = 1;
    bl.ScaleX = bl.ScaleY = 1;
    Append(l, bl);
  };
  fill(d, 0);
  BlockDefinition def;
  base(def, 12);
  def.Number = 1;
  def.Name = "block-1";
  fill(def, 1000);
  d.BlockDefinitions.Add(def);
  // The count is a field of its own and is not derived from the definitions added, so it has to be
  // kept equal to them by hand.
  d.BlockDefinitionCount = 1;
  return d;
}

// Reads a JWW file's entity section back: the object stream after the header
// has the layout of a JWS file's body, so it is parsed behind a JWS header.
JwsDocument ReadJwwDrawing(const std::string& path) {
  std::vector<uint8_t> bytes = FileBytes(path);
  JwwDocument header;
  EXPECT_TRUE(ReadJwwHeaderFile(path, header));
  // The length of the header is not stored in the file. It is found by writing the header just
  // read once more with its own version and measuring the result, so this relies on the header
  // being written back at the same length as it has in the file.
  ByteWriter h;
  WriteJwwHeader(h, header.Header.Version, header);
  const size_t headerSize = h.Buffer().size();
  // The shell only supplies a valid JWS header. It must carry the version of the JWW file, because
  // the parser reads the entities in the layout of that version.
  JwsDocument shell;
  shell.Signature = "JwsData";
  shell.Version = header.Header.Version;
  shell.LayerGroups.resize(16);
  std::vector<uint8_t> fake = testing::WriteJws(shell);
  fake.resize(452);  // the JWS header alone
  fake.insert(fake.end(), bytes.begin() + static_cast<long>(headerSize), bytes.end());
  // From kJwwImageVersion on, a JWW file ends with a four byte image count that a JWS body does
  // not have. Cutting off just the count is enough because the converted drawings hold no images.
  if (header.Header.Version >= kJwwImageVersion) fake.resize(fake.size() - 4);  // image count
  JwsDocument drawing;
  std::string err;
  EXPECT_TRUE(ParseJws(fake, drawing, &err)) << err;
  // Refs holds one entry per entity of the drawing, so a different size means that entities were
  // lost or added while parsing.
  EXPECT_EQ(drawing.Refs.size(), static_cast<size_t>(drawing.EntityCount));
  return drawing;
}

// The entity lists of two documents, compared field by field.
void ExpectSameDrawing(const EntityList& a, const EntityList& b) {
  // Refs ties the separate lists together, so it is compared as well as the entities of each kind.
  // Block definitions are not part of an EntityList: a caller that wants them compared passes
  // their lists in a second call.
  EXPECT_EQ(a.Refs, b.Refs);
  EXPECT_EQ(a.Lines, b.Lines);
  EXPECT_EQ(a.Arcs, b.Arcs);
  EXPECT_EQ(a.Points, b.Points);
  EXPECT_EQ(a.Texts, b.Texts);
  EXPECT_EQ(a.Dimensions, b.Dimensions);
  EXPECT_EQ(a.Solids, b.Solids);
  EXPECT_EQ(a.BlockInserts, b.BlockInserts);
}

// Sources and outputs lie in separate folders, so a test can count what a conversion leaves in the
// output folder. Both paths end with a slash and file names are appended directly.
struct Fixture {
  ScratchDir dir;
  std::string src, out;
  Fixture() {
    fs::create_directory(dir.Path() / "src");
    fs::create_directory(dir.Path() / "out");
    src = dir.Folder() + "src/";
    out = dir.Folder() + "out/";
  }
  std::string Jws(const std::string& name, const JwsDocument& d) const {
    return dir.Write("src/" + name, testing::WriteJws(d));
  }
};

TEST(Convert, EntitiesAndBlockDefinitionsArriveUnchanged) {
  Fixture f;
  const JwsDocument src = SampleJws(420);
  const std::string jws = f.Jws("a.jws", src);
  JwsDocument jd;
  JwwDocument wd;
  // The default settings name no reference file, so the header is that of a new drawing. The two
  // documents belong to the caller and serve as working storage for the conversion.
  auto r = ConvertJwsToJww(jws, f.out + "a.jww", ConvertSettings{}, jd, wd);
  ASSERT_EQ(r.Result, ConvertResult::Converted);
  // Both documents are left empty.
  EXPECT_EQ(jd, JwsDocument{});
  EXPECT_EQ(wd, JwwDocument{});

  JwsDocument back = ReadJwwDrawing(f.out + "a.jww");
  ExpectSameDrawing(back, src);
  ASSERT_EQ(back.BlockDefinitions.Size(), 1u);
  ExpectSameDrawing(back.BlockDefinitions.Get(0), src.BlockDefinitions.Get(0));
  EXPECT_EQ(back.BlockDefinitions.Get(0).Name, "block-1");
}

TEST(Convert, NewDrawingHeaderAndScaleModes) {
  Fixture f;
  const std::string jws = f.Jws("a.jws", SampleJws(420, 50.0));
  // One combination of scale mode, value and reference with the scales expected in the first and
  // the last layer group. Checking both ends tells a single scale for all groups from scales taken
  // group by group.
  struct Case {
    int32_t mode;
    double value;
    std::string reference;
    double expectGroup0, expectGroup15;
  };
  // This path is never created, so the last two cases must give the same result as those without a
  // reference.
  const std::string missing = f.dir.File("nothing-here.jww");
  // The source scales run from 50 to 65. Fixed mode puts 100 in all groups, JWS mode keeps 50 + 0
  // and 50 + 15, and reference mode without a usable reference falls back to the 1.0 of a new
  // drawing.
  const Case cases[] = {
      {kScaleModeFixed, 100.0, "", 100.0, 100.0}, {kScaleModeJws, 1.0, "", 50.0, 65.0},
      {kScaleModeReference, 1.0, "", 1.0, 1.0},   {kScaleModeReference, 1.0, missing, 1.0, 1.0},
      {kScaleModeJws, 1.0, missing, 50.0, 65.0},
  };
  for (const Case& c : cases) {
    ConvertSettings s;
    s.ScaleMode = c.mode;
    s.ScaleValue = c.value;
    s.ReferenceFile = c.reference;
    JwsDocument jd;
    JwwDocument wd;
    auto r = ConvertJwsToJww(jws, f.out + "a.jww", s, jd, wd);
    ASSERT_EQ(r.Result, ConvertResult::Converted);
    EXPECT_FALSE(r.ReferenceUsed);
    JwwDocument h;
    ASSERT_TRUE(ReadJwwHeaderFile(f.out + "a.jww", h));
    EXPECT_EQ(h.Header.Version, 420);
    EXPECT_EQ(h.Header.Signature, "JwwData.");
    EXPECT_EQ(h.LayerGroups[0].Scale, c.expectGroup0) << c.mode;
    EXPECT_EQ(h.LayerGroups[15].Scale, c.expectGroup15) << c.mode;
    // Only the scales differ from a new drawing's header.
    JwwDocument expect = testing::NewJwwDrawing();
    for (int g = 0; g < 16; ++g) expect.LayerGroups[g].Scale = h.LayerGroups[g].Scale;
    // Copied from the output, which takes this one field out of the comparison below.
    expect.Header.HeaderWord6 = h.Header.HeaderWord6;
    EXPECT_EQ(h.Header, expect.Header);
    EXPECT_EQ(h.LayerGroups, expect.LayerGroups);
    EXPECT_EQ(h.ExtendedColors, expect.ExtendedColors);
    EXPECT_EQ(h.ExtendedLineTypes, expect.ExtendedLineTypes);
  }
}

TEST(Convert, EmptyJwsGivesFullHeaderAndEmptyLists) {
  Fixture f;
  JwsDocument empty;
  empty.Signature = "JwsData";
  // The source has version 600 but the output is expected as 420: without a reference, the version
  // comes from the new drawing and not from the JWS file.
  empty.Version = 600;
  empty.LayerGroups.resize(16);
  const std::string jws = f.Jws("e.jws", empty);
  JwsDocument jd;
  JwwDocument wd;
  ASSERT_EQ(ConvertJwsToJww(jws, f.out + "e.jww", {}, jd, wd).Result, ConvertResult::Converted);
  std::vector<uint8_t> bytes = FileBytes(f.out + "e.jww");
  JwwDocument h = testing::NewJwwDrawing();
  for (auto& g : h.LayerGroups) g.Scale = 0;  // the JWS groups' scales
  ByteWriter expect;
  WriteJwwHeader(expect, 420, h);
  expect.U32(0);  // no entities, no block definitions
  // Compares the whole file, so a single extra byte after the empty lists would fail too.
  EXPECT_EQ(bytes, expect.Buffer());
}

TEST(Convert, ReferenceHeaderIsTakenWithItsVersion) {
  Fixture f;
  const std::string jws = f.Jws("a.jws", SampleJws(420, 5.0));
  JwwDocument ref = testing::VariedJwwDrawing(600);
  ref.Header.Memo = "reference memo";
  const std::string refPath = f.dir.File("ref.jww");
  ASSERT_TRUE(WriteJwwFile(refPath, 600, ref));
  // The expected header is the reference file as read back, not the document in memory, so
  // anything that writing it as version 600 alters does not count as a difference.
  JwwDocument refRead;
  ASSERT_TRUE(ReadJwwHeaderFile(refPath, refRead));

  // In both modes the header must come from the reference. Only the scales differ: reference mode
  // keeps those of the file, fixed mode replaces all sixteen with 25.
  for (int32_t mode : {kScaleModeReference, kScaleModeFixed}) {
    ConvertSettings s;
    s.ReferenceFile = refPath;
    s.ScaleMode = mode;
    s.ScaleValue = 25;
    JwsDocument jd;
    JwwDocument wd;
    auto r = ConvertJwsToJww(jws, f.out + "a.jww", s, jd, wd);
    ASSERT_EQ(r.Result, ConvertResult::Converted);
    EXPECT_TRUE(r.ReferenceUsed);
    EXPECT_FALSE(r.ReferenceRefused);
    JwwDocument h;
    ASSERT_TRUE(ReadJwwHeaderFile(f.out + "a.jww", h));
    EXPECT_EQ(h.Header, refRead.Header);
    EXPECT_EQ(h.Header.Version, 600);
    EXPECT_EQ(h.Layers, refRead.Layers);
    EXPECT_EQ(h.Pens, refRead.Pens);
    for (int g = 0; g < 16; ++g)
      EXPECT_EQ(h.LayerGroups[g].Scale, mode == kScaleModeFixed ? 25.0 : refRead.LayerGroups[g].Scale);
    // The reference contributes its header alone. The entities must still be those of the JWS
    // source.
    ExpectSameDrawing(ReadJwwDrawing(f.out + "a.jww"), SampleJws(420, 5.0));
  }
}

TEST(Convert, ReferenceBelow420DropsSxfPartsEverywhere) {
  ScratchDir dir;
  JwwDocument ref = testing::VariedJwwDrawing(351);
  const std::string refPath = dir.File("old.jww");
  ASSERT_TRUE(WriteJwwFile(refPath, 351, ref));
  ConvertSettings s;
  s.ReferenceFile = refPath;
  JwsDocument jd = SampleJws(420);
  // Without this check the test would also pass for a sample that had no SXF parts to drop.
  ASSERT_TRUE(jd.Dimensions[0].Sxf.HasValue());
  JwwDocument wd;
  // Builds the drawing in memory without writing it, so the missing parts are seen in the document
  // itself and not merely left out by the file writer.
  auto r = BuildJwwDrawing(jd, s, wd);
  EXPECT_TRUE(r.ReferenceUsed);
  EXPECT_EQ(wd.Header.Version, 351);
  for (const EntityList* l :
       {static_cast<const EntityList*>(&wd), static_cast<const EntityList*>(&wd.BlockDefinitions.Entities)}) {
    // The entities of the block definitions are kept together in one list. The sample has one
    // definition with one dimension, so one is expected there just as at top level.
    ASSERT_EQ(l->Dimensions.size(), 1u);
    const Dimension& d = l->Dimensions[0];
    EXPECT_FALSE(d.Sxf.HasValue());
    EXPECT_EQ(d.MeasureLine.EndX, 100);  // the rest of the dimension stays
  }
  // A 420 reference keeps them.
  JwsDocument jd2 = SampleJws(420);
  JwwDocument wd2;
  // No reference is set here. The default settings start from a new drawing, which has version 420
  // and therefore keeps the SXF parts.
  BuildJwwDrawing(jd2, {}, wd2);
  ASSERT_TRUE(wd2.Dimensions[0].Sxf.HasValue());
  EXPECT_EQ(wd2.Dimensions[0].Sxf->Line1.EndX, 5);
}

TEST(Convert, UnreadableReferenceFallsBackToNewDrawing) {
  Fixture f;
  const std::string jws = f.Jws("a.jws", SampleJws(420));
  ConvertSettings s;
  s.ScaleMode = kScaleModeReference;
  // Three ways to be unusable: a signature with version 219 (0xDB) and nothing after it, no
  // signature at all, and version 420 (0x01A4, low byte first) with a header that breaks off. The
  // lengths 12 and 17 are given because the data contains zero bytes, at which a plain string
  // literal would end.
  for (std::string bytes : {std::string("JwwData.\xDB\x00\x00\x00", 12), std::string("not a drawing"),
                            std::string("JwwData.\xA4\x01\x00\x00\x05memo", 17)}) {
    s.ReferenceFile = f.dir.Write("bad.jww", bytes);
    JwsDocument jd;
    JwwDocument wd;
    auto r = ConvertJwsToJww(jws, f.out + "a.jww", s, jd, wd);
    ASSERT_EQ(r.Result, ConvertResult::Converted);
    // A bad reference does not fail the conversion. ReferenceRefused is how the caller learns that
    // the file was named but not used.
    EXPECT_TRUE(r.ReferenceRefused);
    EXPECT_FALSE(r.ReferenceUsed);
    JwwDocument h;
    ASSERT_TRUE(ReadJwwHeaderFile(f.out + "a.jww", h));
    JwwDocument fresh = testing::NewJwwDrawing();
    EXPECT_EQ(h.Header, fresh.Header);
    EXPECT_EQ(h.LayerGroups, fresh.LayerGroups);  // mode 2 without a reference: 1.0
  }
}

TEST(Convert, ExistingTargetBecomesBakReplacingAnOlderBak) {
  Fixture f;
  const std::string jws = f.Jws("Plan.JWS", SampleJws(420));
  const std::string target = f.out + "Plan.jww";
  f.dir.Write("out/Plan.jww", std::string("previous drawing"));
  f.dir.Write("out/Plan.BAK", std::string("older backup"));
  JwsDocument jd;
  JwwDocument wd;
  ASSERT_EQ(ConvertJwsToJww(jws, target, {}, jd, wd).Result, ConvertResult::Converted);
  // The backup takes the name of the target with .BAK as its extension. There is one backup, so
  // the older one is replaced.
  EXPECT_EQ(ReadText(f.out + "Plan.BAK"), "previous drawing");
  EXPECT_TRUE(IsJwwFile(target));
  // Converting again backs up the first output.
  const std::string first = ReadText(target);
  ASSERT_EQ(ConvertJwsToJww(jws, target, {}, jd, wd).Result, ConvertResult::Converted);
  EXPECT_EQ(ReadText(f.out + "Plan.BAK"), first);
}

TEST(Convert, UnreadableJwsTouchesNothing) {
  Fixture f;
  const std::string target = f.out + "x.jww";
  f.dir.Write("out/x.jww", std::string("keep me"));
  std::vector<uint8_t> cut = testing::WriteJws(SampleJws(420));
  // Takes three bytes off the end. The start of the file is still valid, so the damage is only
  // found by reading the entities to the end, and the target must not have been changed by then.
  cut.resize(cut.size() - 3);
  const std::string jws = f.dir.Write("src/x.jws", cut);
  JwsDocument jd;
  JwwDocument wd;
  EXPECT_EQ(ConvertJwsToJww(jws, target, {}, jd, wd).Result, ConvertResult::JwsUnreadable);
  EXPECT_EQ(ReadText(target), "keep me");
  EXPECT_FALSE(fs::exists(f.out + "x.BAK"));
  // The document is emptied after a failure as well, so a half read drawing cannot reach the next
  // conversion.
  EXPECT_EQ(jd, JwsDocument{});
  EXPECT_EQ(ConvertJwsToJww(f.src + "missing.jws", target, {}, jd, wd).Result, ConvertResult::JwsUnreadable);
}

TEST(Convert, ProbedSignatureDecidesBeforeAnythingIsTouched) {
  Fixture f;
  const std::string target = f.out + "z.jww";
  f.dir.Write("out/z.jww", std::string("keep me"));
  // 460 zero bytes parse as an empty figure; without the signature they are no JWS file.
  const std::string zeros = f.dir.Write("src/z.jws", std::string(460, '\0'));
  JwsDocument jd;
  JwwDocument wd;
  // The last argument asks for the signature to be checked first. A file without it gives NotJws,
  // which is kept apart from JwsUnreadable: a file that is not meant for conversion against one
  // that failed.
  EXPECT_EQ(ConvertJwsToJww(zeros, target, {}, jd, wd, true).Result, ConvertResult::NotJws);
  EXPECT_EQ(ReadText(target), "keep me");
  EXPECT_FALSE(fs::exists(f.out + "z.BAK"));
  // A source that cannot be read is a failure with the system's reason, not a skip.
  const ConvertOutcome missing = ConvertJwsToJww(f.src + "missing.jws", target, {}, jd, wd, true);
  EXPECT_EQ(missing.Result, ConvertResult::JwsUnreadable);
  EXPECT_EQ(missing.Reason, "No such file or directory");
  std::vector<uint8_t> cut = testing::WriteJws(SampleJws(420));
  // This file has the right signature but is cut short, so it passes the check and fails while
  // being parsed.
  cut.resize(cut.size() - 3);
  EXPECT_EQ(ConvertJwsToJww(f.dir.Write("src/cut.jws", cut), target, {}, jd, wd, true).Result,
            ConvertResult::JwsUnreadable);
  const std::string good = f.Jws("good.jws", SampleJws(420));
  ASSERT_EQ(ConvertJwsToJww(good, target, {}, jd, wd, true).Result, ConvertResult::Converted);
  // The backup holds the original text, which shows that none of the refused conversions before
  // had replaced the target.
  EXPECT_EQ(ReadText(f.out + "z.BAK"), "keep me");
  EXPECT_EQ(jd, JwsDocument{});
}

TEST(Convert, FailedWriteLeavesTheSaveFolderAsItWas) {
  Fixture f;
  const std::string jws = f.Jws("a.jws", SampleJws(420));
  const std::string target = f.out + "a.jww";
  f.dir.Write("out/a.jww", std::string("previous"));
  f.dir.Write("out/a.BAK", std::string("older backup"));
  JwsDocument jd;
  JwwDocument wd;
  // The fault stays set until it is cleared. It is cleared right after the call and before any
  // check, so that a failing check cannot leave it on for later writes.
  SetJwwWriteFaultForTesting(100);
  auto r = ConvertJwsToJww(jws, target, {}, jd, wd);
  SetJwwWriteFaultForTesting(std::nullopt);
  EXPECT_EQ(r.Result, ConvertResult::WriteFailed);
  EXPECT_EQ(r.Reason, "No space left on device");
  // The write fails before the earlier target is turned into a backup, so there is nothing to
  // undo.
  EXPECT_FALSE(r.BackedUp);
  // The earlier target and the earlier backup are both as they were, and
  // no temporary file is left in the save folder.
  EXPECT_EQ(ReadText(target), "previous");
  EXPECT_EQ(ReadText(f.out + "a.BAK"), "older backup");
  size_t files = 0;
  for (auto& e : fs::directory_iterator(f.out)) files += e.is_regular_file() ? 1 : 0;
  // The two files are a.jww and a.BAK. A temporary file left behind would make it three.
  EXPECT_EQ(files, 2u);
  // A save folder that does not exist fails with the system's reason.
  r = ConvertJwsToJww(jws, f.dir.Folder() + "gone/a.jww", {}, jd, wd);
  EXPECT_EQ(r.Result, ConvertResult::WriteFailed);
  EXPECT_EQ(r.Reason, "No such file or directory");
}

TEST(Convert, ConversionsInARowNeverMix) {
  Fixture f;
  JwsDocument a = SampleJws(420, 1.0, 0.0);
  // The second document has version 351 and so no SXF parts, its scales start at 2 instead of 1,
  // and its line starts at 501.5 instead of 1.5. Anything left over from the first would change
  // the output.
  JwsDocument b = SampleJws(351, 2.0, 500.0);
  b.Lines.resize(1);  // different shape: b has fewer entities
  const std::string pa = f.Jws("a.jws", a);
  const std::string pb = f.Jws("b.jws", b);
  JwsDocument jd;
  JwwDocument wd;
  ASSERT_EQ(ConvertJwsToJww(pa, f.out + "a.jww", {}, jd, wd).Result, ConvertResult::Converted);
  ASSERT_EQ(ConvertJwsToJww(pb, f.out + "b.jww", {}, jd, wd).Result, ConvertResult::Converted);
  // The second output equals a conversion of b alone with fresh documents.
  JwsDocument jd2;
  JwwDocument wd2;
  ASSERT_EQ(ConvertJwsToJww(pb, f.out + "b2.jww", {}, jd2, wd2).Result, ConvertResult::Converted);
  EXPECT_EQ(FileBytes(f.out + "b.jww"), FileBytes(f.out + "b2.jww"));
}

TEST(Convert, RealSamplesConvertAndReadBack) {
  const std::string dir = std::string(TENZU_TEST_DATA) + "/samples/jws/";
  ScratchDir out;
  size_t n = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    if (!HasJwsExtension(e.path().filename().string())) continue;
    const std::string target = out.Folder() + JwwTargetName(e.path().filename().string());
    JwsDocument jd;
    JwwDocument wd;
    ASSERT_EQ(ConvertJwsToJww(e.path().string(), target, {}, jd, wd).Result, ConvertResult::Converted) << e.path();
    // The source is read again from disk because the conversion leaves jd empty.
    JwsDocument src;
    ASSERT_TRUE(ReadJwsFile(e.path().string(), src));
    JwsDocument back = ReadJwwDrawing(target);
    // Compares the sequence of entities and their numbers but not every field, since the writer
    // may change attribute values of real drawings that lie outside what it passes unchanged.
    EXPECT_EQ(back.Refs, src.Refs) << e.path();
    EXPECT_EQ(back.BlockDefinitionCount, src.BlockDefinitionCount) << e.path();
    EXPECT_EQ(back.Lines.size(), src.Lines.size());
    EXPECT_EQ(back.Texts.size(), src.Texts.size());
    ++n;
  }
  // Pins the number of samples, so that an empty or incomplete folder does not pass without
  // testing anything.
  EXPECT_EQ(n, 10u);
}

TEST(BatchPlan, NamesAndQualifyingRows) {
  ScratchDir d;
  const std::vector<uint8_t> jws = testing::WriteJws(SampleJws(420));
  d.Write("Plan.JWS", jws);
  d.Write("lower.jws", jws);
  d.Write("Mixed.Jws", jws);
  d.Write("fake.jws", std::string("JwwData.not a figure"));
  d.Write("draw.jww", std::string("JwwData."));
  d.Write("noext", jws);
  d.Write("a.b.jws", jws);
  const std::vector<std::string> selected = {"draw.jww", "Plan.JWS",  "fake.jws", "lower.jws",
                                             "noext",    "Mixed.Jws", "a.b.jws",  "gone.jws"};
  // Of the eight names, draw.jww and noext drop out by their extension and fake.jws for lack of
  // the signature, which leaves five in the order of selection. No conversion runs here; the save
  // folder only goes into the target names.
  const BatchPlan batch = PlanBatch(d.Folder(), selected, "/save/");
  const std::vector<BatchItem>& plan = batch.Items;
  // A selected file that has vanished stays in the plan: its conversion
  // reports why it cannot be read. A file without the signature is skipped.
  ASSERT_EQ(plan.size(), 5u);
  EXPECT_EQ(plan[0].Source, d.Folder() + "Plan.JWS");
  EXPECT_EQ(plan[0].Target, "/save/Plan.jww");
  // The signature was already seen while planning, so the conversion need not look for it. For
  // gone.jws it could not be read, so the check is left to the conversion.
  EXPECT_FALSE(plan[0].ProbeSignature);
  EXPECT_EQ(plan[1].Target, "/save/lower.jww");
  EXPECT_EQ(plan[2].Target, "/save/Mixed.jww");
  EXPECT_EQ(plan[3].Target, "/save/a.b.jww");
  EXPECT_EQ(plan[4].Target, "/save/gone.jww");
  EXPECT_TRUE(plan[4].ProbeSignature);
  EXPECT_EQ(batch.NotJws, std::vector<std::string>{d.Folder() + "fake.jws"});
  EXPECT_TRUE(batch.Collisions.empty());

  // Case does not matter, but the dot does, and the extension must be the end of the name. A name
  // that is nothing but .jws counts.
  const std::pair<const char*, bool> ext[] = {{"a.JWS", true}, {"a.jws", true}, {"a.jWs", true},      {"a.jwss", false},
                                              {"a.jw", false}, {"jws", false},  {"x.jws.bak", false}, {".jws", true}};
  for (auto [name, want] : ext) EXPECT_EQ(HasJwsExtension(name), want) << name;
  EXPECT_EQ(WithTrailingSeparator("/a/b"), "/a/b/");
  EXPECT_EQ(WithTrailingSeparator("/a/b/"), "/a/b/");
  EXPECT_EQ(ReplaceExtension("/x.y/Plan.jww", ".BAK"), "/x.y/Plan.BAK");
  // A dot in a folder name is not the start of an extension. Since Plan has none, the new one is
  // appended and x.y stays whole.
  EXPECT_EQ(ReplaceExtension("/x.y/Plan", ".BAK"), "/x.y/Plan.BAK");
}

TEST(BatchRun, ParallelRunMatchesSerialAndChainsSharedTargets) {
  ScratchDir d;
  fs::create_directory(d.Path() / "s1");
  fs::create_directory(d.Path() / "s2");
  fs::create_directory(d.Path() / "o1");
  fs::create_directory(d.Path() / "o2");
  std::vector<BatchItem> serial, parallel;
  for (int i = 0; i < 12; ++i) {
    // Every file gets its own scales and coordinates, so an output under the wrong name is
    // noticed. Odd files have version 420 and even ones 351, which mixes drawings with and without
    // SXF parts.
    JwsDocument doc = SampleJws(i % 2 ? 420 : 351, i, i * 10.0);
    const std::string name = "f" + std::to_string(i) + ".jws";
    d.Write("s1/" + name, testing::WriteJws(doc));
    serial.push_back({d.Folder() + "s1/" + name, d.Folder() + "o1/" + JwwTargetName(name)});
    parallel.push_back({d.Folder() + "s1/" + name, d.Folder() + "o2/" + JwwTargetName(name)});
  }
  // Same target name from another folder: runs after the first, whose output becomes the backup.
  d.Write("s2/f3.jws", testing::WriteJws(SampleJws(420, 99)));
  serial.push_back({d.Folder() + "s2/f3.jws", d.Folder() + "o1/f3.jww"});
  parallel.push_back({d.Folder() + "s2/f3.jws", d.Folder() + "o2/f3.jww"});
  // Only the signature and nothing after it, so this item fails. It stands last in both lists, and
  // the others must convert regardless.
  d.Write("s1/bad.jws", std::string("JwsData"));
  serial.push_back({d.Folder() + "s1/bad.jws", d.Folder() + "o1/bad.jww"});
  parallel.push_back({d.Folder() + "s1/bad.jws", d.Folder() + "o2/bad.jww"});

  size_t calls = 0;
  auto rs = RunBatch(serial, {}, 1);
  // The counter is a plain variable without a lock, so this relies on RunBatch making its
  // callbacks one at a time. The third argument must then count up from 1 to 14 without a gap, in
  // whatever order the items finish.
  auto rp = RunBatch(parallel, {}, 4, [&](size_t, const ConvertOutcome&, size_t done) {
    ++calls;
    EXPECT_EQ(done, calls);
  });
  EXPECT_EQ(calls, parallel.size());
  // Outcomes and Started are indexed by the position in the list, not by the order of completion,
  // so the two runs can be compared item by item.
  for (size_t i = 0; i < serial.size(); ++i) {
    EXPECT_EQ(rs.Outcomes[i].Result, rp.Outcomes[i].Result) << i;
    EXPECT_TRUE(rp.Started[i]);
  }
  EXPECT_EQ(rp.Outcomes.back().Result, ConvertResult::JwsUnreadable);
  // The serial folder also holds f3.BAK, so the backups are compared along with the drawings.
  for (auto& e : fs::directory_iterator(d.Path() / "o1")) {
    const std::string other = (d.Path() / "o2" / e.path().filename()).string();
    EXPECT_EQ(FileBytes(e.path().string()), FileBytes(other)) << e.path();
  }
  JwwDocument h;
  ASSERT_TRUE(ReadJwwHeaderFile(d.Folder() + "o2/f3.jww", h));
  // The later item with this target has scale 99 and must end up as the drawing, while f3.jws of
  // the first folder, with scale 3, becomes the backup. Running the two in the other order, or at
  // once, would break this.
  EXPECT_EQ(h.LayerGroups[0].Scale, 99.0);
  ASSERT_TRUE(ReadJwwHeaderFile(d.Folder() + "o2/f3.BAK", h));
  EXPECT_EQ(h.LayerGroups[0].Scale, 3.0);

  // Cancelling before the start converts nothing.
  std::atomic<bool> cancel{true};
  auto rc = RunBatch(parallel, {}, 2, {}, &cancel);
  // Started is what tells an item that was not run from one that was, so after a cancelled run it
  // has to be looked at before the outcome.
  for (bool started : rc.Started) EXPECT_FALSE(started);
}

}  // namespace
}  // namespace tenzu
