// Paths that name no regular file: FIFOs (which a POSIX system has and a
// hostile path may name), folders and missing files are refused at once by
// every reader, without blocking.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "formats/jws.h"
#include "formats/jww.h"
#include "io/file_read.h"
#include "support/jww_fixtures.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

using testing::ScratchDir;
using testing::VariedJwwDrawing;

// Paths that are not regular files give false at once: a FIFO must not block
// the open, a folder is not read.
TEST(FileAccess, OnlyRegularFilesAreRead) {
  testing::ScratchDir d;
  const std::string fifo = d.File("pipe.jww");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<uint8_t> bytes;
  for (const std::string& p : {fifo, d.Folder()}) {
    EXPECT_FALSE(ReadWholeFile(p, bytes)) << p;
    EXPECT_FALSE(ReadFilePrefix(p, 8, bytes)) << p;
    EXPECT_FALSE(IsJwsFile(p)) << p;
    EXPECT_FALSE(IsJwwFile(p)) << p;
    JwwDocument jww;
    EXPECT_FALSE(ReadJwwHeaderFile(p, jww)) << p;
  }
  const std::string file = d.Write("a.bin", std::string("JwsData and more"));
  ASSERT_TRUE(ReadFilePrefix(file, 7, bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "JwsData");
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes.size(), 16u);
}

TEST(JwwReader, UnreadablePathsGiveFalse) {
  ScratchDir dir;
  JwwDocument read = VariedJwwDrawing(420);
  EXPECT_FALSE(ReadJwwListInfo(dir.File("none.jww"), read));
  EXPECT_EQ(read.Header.Memo, "");
  EXPECT_FALSE(ReadJwwHeaderFile(dir.File("none.jww"), read));
  EXPECT_FALSE(ReadJwwHeaderFile(dir.Folder(), read));
  EXPECT_FALSE(ReadJwwListInfo(dir.Folder(), read));
  // A FIFO named like a drawing is refused at once instead of blocking.
  const std::string fifo = dir.File("pipe.jww");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(IsJwwFile(fifo));
  EXPECT_FALSE(ReadJwwListInfo(fifo, read));
  EXPECT_FALSE(ReadJwwHeaderFile(fifo, read));
}

}  // namespace
}  // namespace tenzu
