// `tenzu-cli convert` end to end: generated JWS files of several versions in a
// folder, converted by the built tool, outputs read back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "convert/batch_plan.h"
#include "formats/jws.h"
#include "formats/jww.h"
#include "io/file_read.h"
#include "support/jws_writer.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::Append;
using testing::ScratchDir;

// The status stays -1 when the tool could not be run, which matches no status a test expects.
struct CliRun {
  int status = -1;
  std::string out;  // stdout and stderr together
};

CliRun Cli(const std::string& args) {
  CliRun r;
  // The arguments reach the shell as they are, so callers quote their paths with Q. Both output
  // streams are merged because the tests search messages without regard to the stream.
  const std::string cmd = std::string("'") + TENZU_CLI_PATH + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  // Only a normal exit has a status; an end by a signal gives -1 and so fails the test.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Keeps spaces and shell characters in a path literal. The path itself must not contain a single
// quote.
std::string Q(const std::string& s) { return "'" + s + "'"; }

// Builds a document with the given numbers of lines, texts and block definitions, ready for
// WriteJws. Each of the 16 layer groups gets its own scale, 1 to 16, so a group that ends up in
// the wrong place shows in the output.
JwsDocument Generated(int32_t version, int lines, int texts, int blockDefs) {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = version;
  d.LayerGroups.resize(16);
  for (int g = 0; g < 16; ++g) d.LayerGroups[g].Scale = 1 + g;
  auto attrs = [](EntityAttributes& b) {
    b.PenStyle = 1;
    b.PenColor = 2;
  };
  for (int i = 0; i < lines; ++i) {
    Line s;
    attrs(s);
    s.EndX = i;
    Append(d, s);
  }
  for (int i = 0; i < texts; ++i) {
    Text m;
    attrs(m);
    m.Content = "t" + std::to_string(i);
    Append(d, m);
  }
  // Definitions are numbered from 1 and hold one line each. That line belongs to the definition
  // and does not add to the document's own entities.
  for (int b = 0; b < blockDefs; ++b) {
    BlockDefinition def;
    def.Number = static_cast<uint32_t>(b + 1);
    def.Name = "b" + std::to_string(b);
    Line s;
    attrs(s);
    Append(def, s);
    d.BlockDefinitions.Add(def);
  }
  // The count is a separate field and must be kept equal to the length of the list.
  d.BlockDefinitionCount = blockDefs;
  return d;
}

TEST(CliConvert, FolderOfSeveralVersions) {
  ScratchDir d;
  fs::create_directory(d.Path() / "in");
  fs::create_directory(d.Path() / "out");
  struct Src {
    const char* name;
    int32_t version;
    int lines, texts, defs;
  };
  // The extensions differ in letter case, and c has no entities at all, so an empty drawing must
  // convert too.
  const Src srcs[] = {
      {"a.jws", 300, 3, 1, 0}, {"B.JWS", 351, 10, 2, 1}, {"c.Jws", 420, 0, 0, 0}, {"d.jws", 600, 50, 5, 3}};
  for (const Src& s : srcs)
    d.Write(std::string("in/") + s.name, testing::WriteJws(Generated(s.version, s.lines, s.texts, s.defs)));
  // The text file is passed over silently for its extension, whereas fake.jws has the right
  // extension and the wrong signature, and is therefore named.
  d.Write("in/readme.txt", std::string("not a drawing"));
  d.Write("in/fake.jws", std::string("JwwData. not a figure"));
  // An output of the same name is already there, so the run has to keep it as a.BAK.
  d.Write("out/a.jww", std::string("older output"));

  CliRun r = Cli("convert -j 2 -o " + Q(d.Folder() + "out") + " " + Q(d.Folder() + "in"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("fake.jws"), std::string::npos) << r.out;  // named as skipped
  EXPECT_EQ(r.out.find("readme.txt"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("converted 4 of 4"), std::string::npos) << r.out;

  for (const Src& s : srcs) {
    const std::string out = d.Folder() + "out/" + JwwTargetName(s.name);
    JwwDocument h;
    ASSERT_TRUE(ReadJwwHeaderFile(out, h)) << out;
    EXPECT_EQ(h.Header.Version, 420);
    for (int g = 0; g < 16; ++g) EXPECT_EQ(h.LayerGroups[g].Scale, 1 + g) << out;  // scale mode jws
    // The entity section holds the source's counts: after the header come
    // the entity count and, after the entities, the block definition count.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(out, bytes));
    ByteWriter hw;
    // The header is written once more only to learn its length; the entity count starts right
    // behind that many bytes in the file.
    WriteJwwHeader(hw, 420, h);
    ByteReader rd(std::span<const uint8_t>(bytes).subspan(hw.Buffer().size()));
    int32_t count = -1;
    ASSERT_TRUE(ReadArchiveCount(rd, count));
    // For d.jws this is 50 + 5 = 55; its three definitions are not part of the count.
    EXPECT_EQ(count, s.lines + s.texts) << out;
  }
  EXPECT_EQ(testing::ReadText(d.Folder() + "out/a.BAK"), "older output");
  EXPECT_FALSE(fs::exists(d.Path() / "out" / "fake.jww"));

  // Fixed scale, a single file source.
  r = Cli("convert -q --scale-mode fixed --scale-value 250 -o " + Q(d.Folder() + "out") + " " +
          Q(d.Folder() + "in/d.jws"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  JwwDocument h;
  ASSERT_TRUE(ReadJwwHeaderFile(d.Folder() + "out/d.jww", h));
  // With the scales of the JWS file this group would have 8.
  EXPECT_EQ(h.LayerGroups[7].Scale, 250.0);
}

TEST(CliConvert, RefusalsAndFailures) {
  ScratchDir d;
  fs::create_directory(d.Path() / "in");
  d.Write("in/a.jws", testing::WriteJws(Generated(420, 2, 0, 0)));
  std::vector<uint8_t> cut = testing::WriteJws(Generated(420, 2, 0, 0));
  // Only the last byte is missing, so the signature is intact and the file is tried and fails,
  // where a foreign one would be skipped.
  cut.resize(cut.size() - 1);
  d.Write("in/cut.jws", cut);
  const std::string in = Q(d.Folder() + "in");
  struct Case {
    std::string args;
    int status;
    const char* says;
  };
  // Status 2 means that the command refused to start, status 1 that it ran and some item failed. A
  // save folder equal to the source's folder is refused even when written with a trailing slash or
  // when the source is a single file. 1000000 lies just above the largest scale value, 999999.
  const Case cases[] = {
      {"convert -o " + Q(d.Folder() + "nowhere") + " " + in, 2, "save folder does not exist"},
      {"convert -o " + in + " " + in, 2, "must differ"},
      {"convert -o " + Q(d.Folder() + "in/") + " " + Q(d.Folder() + "in/a.jws"), 2, "must differ"},
      {"convert -o " + Q(d.Folder()) + " --scale-value 0 " + in, 2, "scale-value"},
      {"convert -o " + Q(d.Folder()) + " --scale-value 1000000 " + in, 2, "scale-value"},
      {"convert -o " + Q(d.Folder()) + " --scale-mode other " + in, 2, "scale-mode"},
      // A source that does not exist fails as its own item.
      {"convert -o " + Q(d.Folder()) + " " + Q(d.Folder() + "missing.jws"), 1,
       "missing.jws: No such file or directory"},
      // A reference file given that cannot be used stops the command.
      {"convert -o " + Q(d.Folder()) + " --reference " + Q(d.Folder() + "gone.jww") + " " + in, 2,
       "cannot use the reference file"},
      {"convert " + in, 2, "output"},
      {"convert -o " + Q(d.Folder()) + " " + in, 1, "cut.jws"},
  };
  for (const Case& c : cases) {
    CliRun r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
  // The good file of the failing run was converted; the cut one left nothing.
  EXPECT_TRUE(IsJwwFile(d.Folder() + "a.jww"));
  // A failed conversion must not leave a partial output under the target's name.
  EXPECT_FALSE(fs::exists(d.Path() / "cut.jww"));
}

}  // namespace
}  // namespace tenzu
