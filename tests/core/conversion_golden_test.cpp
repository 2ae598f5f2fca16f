// Conversion outputs pinned byte for byte: every real JWS sample with the
// settings users choose (a new drawing, a fixed scale, reference files of
// versions 600 and 700 and of an old version), and generated drawings of
// every version with every kind of entity. Each output's size and FNV-1a
// hash must equal tests/data/golden/conversions.txt, so that any change of
// the code that alters one byte of any output is caught.
//
// After a deliberate change of the output, TENZU_WRITE_GOLDEN=FILE writes
// the table anew into FILE (the test then passes without comparing).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "convert/convert.h"
#include "formats/jww.h"
#include "io/file_read.h"
#include "support/jws_writer.h"
#include "support/jww_fixtures.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::Append;
using testing::ScratchDir;

const std::string kData = TENZU_TEST_DATA;
const std::string kGolden = kData + "/golden/conversions.txt";

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Fingerprint(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return "unreadable";
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(bytes)));
  return std::to_string(bytes.size()) + " " + hex;
}

// A drawing that touches what the writer rewrites for older versions: line
// types and colours of 4.20 and later, out-of-range layers and widths,
// points with and without a code, solids with their own colour, dimensions
// with SXF parts, and block definitions with the long time form.
JwsDocument Generated(int32_t version) {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = version;
  d.LayerGroups.resize(16);
  for (int g = 0; g < 16; ++g) d.LayerGroups[g].Scale = 1 + g * 7.5;
  int serial = 0;
  auto base = [&](EntityAttributes& b) {
    ++serial;
    b.Group = static_cast<uint32_t>(serial % 5);
    b.PenStyle = static_cast<uint8_t>(1 + (serial * 5) % 64);
    b.PenColor = static_cast<uint16_t>(serial % 3 == 0 ? 100 + (serial * 11) % 260 : 1 + serial % 10);
    b.PenWidth = version >= 351 ? static_cast<uint16_t>((serial * 37) % 31000) : 0;
    b.Layer = static_cast<uint16_t>(serial % 18);
    b.LayerGroup = static_cast<uint16_t>((serial * 3) % 17);
    b.Flag = static_cast<uint16_t>(serial % 4);
  };
  auto fill = [&](EntityList& l, double off) {
    for (int i = 0; i < 12; ++i) {
      Line s;
      base(s);
      s.StartX = off + i;
      s.EndY = -i * 1.25;
      Append(l, s);
      Arc e;
      base(e);
      e.Radius = 3 + i;
      e.ArcAngle = 0.5 * i;
      e.FullCircle = i % 2;
      Append(l, e);
      Point t;
      base(t);
      if (i % 3 == 0) {
        t.PenStyle = kPointWithCodeStyle;
        t.Code = 4 + i;
        t.Angle = 30;
        t.Scale = 1.5;
      }
      t.X = i;
      Append(l, t);
      Text m;
      base(m);
      m.Content = "\x90\x7D\x96\xCA " + std::to_string(i);
      m.FontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";
      m.SizeX = m.SizeY = 2.5;
      Append(l, m);
      Dimension u;
      base(u);
      base(u.MeasureLine);
      u.MeasureLine.EndX = 100 + i;
      base(u.ValueText);
      u.ValueText.Content = std::to_string(100 + i);
      if (version >= 420) {
        DimensionSxf& sxf = u.Sxf.Emplace();
        sxf.Mode = static_cast<uint16_t>(i % 3);
        base(sxf.Line1);
        base(sxf.Line2);
        for (Point* p : {&sxf.Point1, &sxf.Point2, &sxf.Point3, &sxf.Point4}) {
          base(*p);
          p->PenStyle = i % 2 ? kPointWithCodeStyle : 1;
          p->Code = static_cast<uint32_t>(i);
        }
      }
      Append(l, u);
      Solid so;
      base(so);
      if (i % 2) so.PenColor = kSolidWithColor;
      so.SolidColor = so.PenColor == kSolidWithColor ? 0x123456u + i : 0;
      so.X4 = 8 + i;
      Append(l, so);
      BlockInsert bl;
      base(bl);
      bl.BlockNumber = static_cast<uint32_t>(1 + i % 2);
      bl.ScaleX = bl.ScaleY = 1;
      Append(l, bl);
    }
  };
  fill(d, 0);
  for (int k = 1; k <= 2; ++k) {
    BlockDefinition def;
    base(def);
    def.Number = static_cast<uint32_t>(k);
    def.Referenced = 1;
    def.Time = k == 1 ? 0x80000000u : 0x7FFFFFFFu;
    def.Name = "block-" + std::to_string(k);
    fill(def, 1000 * k);
    d.BlockDefinitions.Add(def);
  }
  d.BlockDefinitionCount = 2;
  return d;
}

struct Case {
  std::string name;
  std::string source;
  ConvertSettings settings;
};

std::vector<Case> Cases(const ScratchDir& dir) {
  std::vector<Case> cases;
  ConvertSettings fixed;
  fixed.ScaleMode = kScaleModeFixed;
  fixed.ScaleValue = 50;
  ConvertSettings jws;  // the file's own scales
  ConvertSettings ref600, ref700, refOld;
  ref600.ReferenceFile = kData + "/samples/jww/Test2.jww";
  ref600.ScaleMode = kScaleModeReference;
  ref700.ReferenceFile = kData + "/samples/jww/2blocks.jww";
  ref700.ScaleMode = kScaleModeJws;
  // A reference of an old version: no SXF parts, older line types and colours.
  JwwDocument old = testing::NewJwwDrawing();
  old.Header.Version = 351;
  refOld.ReferenceFile = dir.File("old351.jww");
  if (!WriteJwwFile(refOld.ReferenceFile, 351, old)) ADD_FAILURE() << "cannot write the old reference";
  refOld.ScaleMode = kScaleModeReference;

  std::vector<fs::path> samples;
  for (const auto& e : fs::directory_iterator(kData + "/samples/jws")) samples.push_back(e.path());
  std::sort(samples.begin(), samples.end());
  for (const fs::path& s : samples) {
    const std::string n = s.filename().string();
    cases.push_back({n + " new", s.string(), jws});
    cases.push_back({n + " fixed50", s.string(), fixed});
    cases.push_back({n + " ref600", s.string(), ref600});
    cases.push_back({n + " ref700", s.string(), ref700});
  }
  for (int32_t v : {230, 300, 350, 351, 419, 420, 600, 700}) {
    const std::string p = dir.Write("gen" + std::to_string(v) + ".jws", testing::WriteJws(Generated(v)));
    cases.push_back({"generated" + std::to_string(v) + " new", p, jws});
    cases.push_back({"generated" + std::to_string(v) + " ref700", p, ref700});
    cases.push_back({"generated" + std::to_string(v) + " ref351", p, refOld});
  }
  return cases;
}

TEST(ConversionGolden, OutputsAreByteIdenticalToThePinnedTable) {
  ScratchDir dir;
  std::map<std::string, std::string> got;
  for (const Case& c : Cases(dir)) {
    JwsDocument jd;
    JwwDocument wd;
    const std::string target = dir.File("out.jww");
    const ConvertOutcome r = ConvertJwsToJww(c.source, target, c.settings, jd, wd);
    ASSERT_EQ(r.Result, ConvertResult::Converted) << c.name;
    got[c.name] = Fingerprint(target);
    fs::remove(target);
  }

  if (const char* out = std::getenv("TENZU_WRITE_GOLDEN")) {
    std::ofstream f(out);
    for (const auto& [name, print] : got) f << name << '\t' << print << '\n';
    GTEST_SKIP() << "golden table written to " << out;
  }

  std::ifstream in(kGolden);
  ASSERT_TRUE(in) << kGolden;
  std::map<std::string, std::string> want;
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) want[line.substr(0, tab)] = line.substr(tab + 1);
  }
  EXPECT_EQ(want.size(), got.size());
  for (const auto& [name, print] : got) {
    const auto w = want.find(name);
    ASSERT_NE(w, want.end()) << name << " is not in " << kGolden;
    EXPECT_EQ(print, w->second) << name;
  }
}

}  // namespace
}  // namespace tenzu
