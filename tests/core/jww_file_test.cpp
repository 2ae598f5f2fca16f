// Writing a JWW file: the bytes on disk, and what a failed write leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "io/file_read.h"
#include "support/jww_fixtures.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

using testing::Append;
using testing::MakeLine;
using testing::MakeText;
using testing::ScratchDir;

// Directory iteration has no fixed order, so the names are sorted to compare equal to a literal
// list. Subfolders are listed too, but not what they hold.
std::vector<std::string> Names(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// A drawing of several megabytes, so that the file sees more than one block.
JwwDocument BigDrawing() {
  JwwDocument j = testing::NewJwwDrawing();
  // The count matters: FailedWriteLeavesNoFileAndKeepsAnEarlierOne needs a file of more than 5 <<
  // 20 = 5242880 bytes, which 200000 lines reach only at about 27 bytes each.
  for (int k = 0; k < 200000; ++k) Append(j, MakeLine(k, k, k + 1, k + 1));
  Append(j, MakeText("end"));
  return j;
}

// Sets the write fault for one scope, so that an early return from a test cannot leave it on. The
// destructor clears the fault instead of restoring an earlier one, so guards must not be nested.
struct FaultGuard {
  explicit FaultGuard(size_t n) { SetJwwWriteFaultForTesting(n); }
  ~FaultGuard() { SetJwwWriteFaultForTesting(std::nullopt); }
};

TEST(JwwFile, HoldsHeaderThenBody) {
  ScratchDir dir;
  JwwDocument j = testing::NewJwwDrawing();
  Append(j, MakeLine(1, 2, 3, 4));
  Append(j, MakeText("t"));
  for (int32_t v : {351, 420, 700}) {
    const std::string p = dir.File("out" + std::to_string(v) + ".jww");
    ASSERT_TRUE(WriteJwwFile(p, v, j));
    const std::string s = testing::ReadText(p);
    // Whole vectors are compared, so a stray byte before, between or after the two parts fails as
    // well.
    const auto want = testing::Cat({testing::HeaderBytes(j, v), testing::BodyBytes(j, v)});
    EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.end()), want) << v;
  }
  // Only the targets are left in the folder.
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"out351.jww", "out420.jww", "out700.jww"}));
}

TEST(JwwFile, ReplacesAnExistingFile) {
  ScratchDir dir;
  // The old content is long, so that a tail left behind by the new write would show in the file
  // size.
  const std::string p = dir.Write("a.jww", std::string(100000, 'x'));
  JwwDocument j = testing::NewJwwDrawing();
  ASSERT_TRUE(WriteJwwFile(p, 420, j));
  // With nothing appended to the drawing, the body is expected to add just 4 bytes to the header.
  EXPECT_EQ(std::filesystem::file_size(p), testing::HeaderBytes(j, 420).size() + 4);
}

TEST(JwwFile, FailedWriteLeavesNoFileAndKeepsAnEarlierOne) {
  const JwwDocument big = BigDrawing();
  for (size_t failAt : {size_t{0}, size_t{1}, size_t{5000}, size_t{20000}, size_t{5} << 20}) {
    // A new folder for each fault point, so that a leftover is reported under the point that
    // caused it.
    ScratchDir dir;
    const std::string fresh = dir.File("fresh.jww");
    const std::string kept = dir.Write("kept.jww", std::string("earlier drawing"));
    {
      // One guard covers both writes, so the fault has to stay set after the first failure. It
      // ends before the folder is examined.
      FaultGuard fault(failAt);
      EXPECT_FALSE(WriteJwwFile(fresh, 420, big)) << failAt;
      EXPECT_FALSE(WriteJwwFile(kept, 420, big)) << failAt;
    }
    // The full listing also catches a partial file left under some other name.
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"kept.jww"}) << failAt;
    EXPECT_EQ(testing::ReadText(kept), "earlier drawing");
  }
  // Without the fault the same write succeeds.
  ScratchDir dir;
  EXPECT_TRUE(WriteJwwFile(dir.File("ok.jww"), 420, big));
  // Keeps the largest fault point honest: in a file of 5 << 20 bytes or fewer it would never be
  // reached.
  EXPECT_GT(std::filesystem::file_size(dir.File("ok.jww")), size_t{5} << 20);
}

TEST(JwwFile, FaultSeamBelongsToItsThread) {
  ScratchDir dir;
  const JwwDocument j = testing::NewJwwDrawing();
  // Starts as true, so that the check below fails unless the thread really stored a failure.
  bool otherResult = true;
  std::thread other([&] {
    SetJwwWriteFaultForTesting(100);
    otherResult = WriteJwwFile(dir.File("other.jww"), 420, j);
    SetJwwWriteFaultForTesting(std::nullopt);
  });
  // The thread uses locals of this test by reference; after the join otherResult can be read
  // without a race.
  other.join();
  EXPECT_FALSE(otherResult);
  EXPECT_TRUE(WriteJwwFile(dir.File("mine.jww"), 420, j));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"mine.jww"});
}

TEST(JwwFile, TargetsThatCannotBeCreated) {
  ScratchDir dir;
  const JwwDocument j = testing::NewJwwDrawing();
  EXPECT_FALSE(WriteJwwFile(dir.File("no/such/folder/a.jww"), 420, j));
  EXPECT_FALSE(WriteJwwFile("", 420, j));
  // A folder where no one may create files, the superuser included.
  EXPECT_FALSE(WriteJwwFile("/proc/tenzu-test.jww", 420, j));
  // A folder of the target's name stays a folder.
  std::filesystem::create_directory(dir.File("taken.jww"));
  EXPECT_FALSE(WriteJwwFile(dir.File("taken.jww"), 420, j));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken.jww")));
  // Also shows that the missing parent folders of the first target were not created.
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"taken.jww"});
}

TEST(JwwFile, FolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ScratchDir dir;
  const std::string ro = dir.File("ro");
  std::filesystem::create_directory(ro);
  ::chmod(ro.c_str(), 0555);
  // Mode 0555 lets the folder be listed and entered but not changed. EXPECT goes on after a
  // failure, so the mode is put back either way.
  EXPECT_FALSE(WriteJwwFile(ro + "/a.jww", 420, testing::NewJwwDrawing()));
  ::chmod(ro.c_str(), 0755);
  EXPECT_TRUE(std::filesystem::is_empty(ro));
}

TEST(JwwFile, NewFileFollowsTheUmask) {
  ScratchDir dir;
  // The umask belongs to the whole process, so it is restored before any ASSERT can leave the
  // test.
  const mode_t old = ::umask(022);
  const bool ok = WriteJwwFile(dir.File("m.jww"), 420, testing::NewJwwDrawing());
  ::umask(old);
  ASSERT_TRUE(ok);
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("m.jww").c_str(), &st), 0);
  // 0666 without the bits of 022 gives 0644. A file created as 0600, as mkstemp does, would fail
  // here unless its mode were widened.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace tenzu

namespace tenzu {
namespace {

// A thread that writes many files keeps the last header's bytes; every file
// must still carry exactly its own header, whatever changed since the last.
TEST(JwwFileHeaders, EachFileCarriesItsOwnHeaderInASeries) {
  testing::ScratchDir dir;
  JwwDocument doc = testing::NewJwwDrawing();
  // Each entry holds its own copy of the document, so later edits to doc do not reach earlier
  // entries.
  std::vector<std::pair<int32_t, JwwDocument>> series;
  series.emplace_back(420, doc);
  doc.LayerGroups[3].Scale = 250;  // scales only
  doc.LayerGroups[15].Scale = 0.5;
  series.emplace_back(420, doc);
  series.emplace_back(600, doc);  // another version
  doc.ExtendedColors[200].Name = "my colour";
  series.emplace_back(600, doc);
  doc.Header.Memo = std::string(300, 'm');  // moves the group states
  doc.LayerGroups[0].Scale = 7;
  series.emplace_back(600, doc);
  doc.LayerGroups[2].Name = "walls";
  series.emplace_back(600, doc);
  doc.LayerGroups[2].State = 1;
  series.emplace_back(600, doc);
  // The document of entry 0, now at version 600: scales, colour name, memo, group name and state
  // all change back in one step.
  series.emplace_back(600, series[0].second);  // back to the first header
  // The files are written in order on one thread, so each header follows the one it is meant to
  // differ from.
  for (size_t i = 0; i < series.size(); ++i) {
    const auto& [version, d] = series[i];
    const std::string path = dir.File("s" + std::to_string(i) + ".jww");
    ASSERT_TRUE(WriteJwwFile(path, version, d)) << i;
    // A new writer for each file, so the expected bytes start from an empty buffer.
    ByteWriter expect;
    WriteJwwHeader(expect, version, d);
    WriteJwwBody(expect, version, d);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, expect.Buffer()) << "file " << i;
  }
}

}  // namespace
}  // namespace tenzu
