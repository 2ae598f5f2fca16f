// Names in the shared thumbnail cache: the MD5 digest, the file URI, the
// folders of each size and of failures, and when a kept picture's stamp
// stands for a file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "support/scratchdir.h"
#include "thumbnail/thumbnail_names.h"
#include "util/md5.h"

namespace tenzu {
namespace {

TEST(Md5, KnownDigests) {
  struct Case {
    std::string input;
    const char* digest;
  };
  // All 256 byte values, four times over, make 1024 bytes or 16 full blocks, so bytes of 0x80 and
  // above are hashed too, where a signed char could go wrong.
  std::string everyByte;
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  // Padding takes one marker byte and eight length bytes. 55 + 9 = 64 fills one block exactly, and
  // 119 + 9 = 128 fills two, so 120 bytes spill into a third just as 56 spill into a second.
  const Case cases[] = {
      // RFC 1321's test suite.
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // Around the block and the length field's edges (55 bytes fit one
      // block with the length, 56 need a second).
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(57, 'a'), "652b906d60af96844ebd21b674f35e93"},
      {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
      {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
      {std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
      {std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
      {everyByte, "b2ea9f7fcea831a4a63b213f41a8855b"},
  };
  for (const Case& c : cases) EXPECT_EQ(Md5Hex(c.input), c.digest) << c.input.size() << " bytes";
}

// The thumbnail's file name is the MD5 of this URI, so a single character escaped differently, or
// a lower-case hexadecimal digit, would lead to another file. Bytes are escaped one by one without
// decoding, which is why a name that is not valid UTF-8 still gets a URI. A path starting with a
// drive letter gets the third slash added.
TEST(ThumbnailNames, FileUriEscapesAsFileManagersDo) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/jens/photos/me.png", "file:///home/jens/photos/me.png"},
      {"/a b/c%d.jws", "file:///a%20b/c%25d.jws"},
      // Japanese names in UTF-8 and in code page 932 bytes alike, upper-case digits.
      {"/\xE5\x9B\xB3\xE9\x9D\xA2/x.jww", "file:///%E5%9B%B3%E9%9D%A2/x.jww"},
      {"/\x82\xA0.jws", "file:///%82%A0.jws"},
      {"/a!$&'()*+,=:@b/-._~", "file:///a!$&'()*+,=:@b/-._~"},
      {"/a#b?c[d]e;f\"g<h>i\\j^k`l{m|n}", "file:///a%23b%3Fc%5Bd%5De%3Bf%22g%3Ch%3Ei%5Cj%5Ek%60l%7Bm%7Cn%7D"},
      {std::string("/t\tn\n\x7F", 6), "file:///t%09n%0A%7F"},
      {"C:/Users/x.jww", "file:///C:/Users/x.jww"},
  };
  for (const auto& [path, uri] : cases) EXPECT_EQ(FileUri(path), uri) << path;
}

TEST(ThumbnailNames, PathsOfEachSizeAndOfFailures) {
  // The example of the shared cache's layout: this URI's picture is named by its MD5.
  const std::string uri = "file:///home/jens/photos/me.png";
  // The name depends on the URI alone, so the same name recurs below in each size's folder and in
  // the failure folder.
  EXPECT_EQ(ThumbnailFileName(uri), "c6ee772d9e49320e97ec29a7eb5b1697.png");
  EXPECT_EQ(ThumbnailPixels(ThumbnailSize::Normal), 128);
  EXPECT_EQ(ThumbnailPixels(ThumbnailSize::Large), 256);
  // A root with or without a trailing slash must give the same path, with exactly one separator.
  for (const std::string root : {"/home/u/.cache/thumbnails", "/home/u/.cache/thumbnails/"}) {
    EXPECT_EQ(ThumbnailPath(root, ThumbnailSize::Normal, uri),
              "/home/u/.cache/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
    EXPECT_EQ(ThumbnailPath(root, ThumbnailSize::Large, uri),
              "/home/u/.cache/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png");
    // The version is part of the folder name, so a failure recorded under one version has a
    // different path under another.
    EXPECT_EQ(FailurePath(root, "1.03", uri),
              "/home/u/.cache/thumbnails/fail/tenzu-1.03/c6ee772d9e49320e97ec29a7eb5b1697.png");
  }
}

// All three fields must be present and equal to the file's. An older time fails just as a newer
// one does, since a file can be replaced by an older copy.
TEST(ThumbnailNames, StampMatchesOnlyTheSameUriTimeAndSize) {
  const ThumbnailStamp file{"file:///p/a.jws", 1700000000, 4096};
  // The kept fields are text, as a picture stores them, while the file's time and size are
  // numbers. Text that is not wholly a number, such as 1700000000x, must not match on its leading
  // digits.
  const std::map<std::string, std::string> kept = {
      {"Thumb::URI", "file:///p/a.jws"}, {"Thumb::MTime", "1700000000"}, {"Thumb::Size", "4096"}};
  struct Case {
    const char* what;
    const char* key;    // the field changed (nullptr: none)
    const char* value;  // its new text (nullptr: the field removed)
    bool matches;
  };
  const Case cases[] = {
      {"the same file", nullptr, nullptr, true},
      {"another URI", "Thumb::URI", "file:///p/b.jws", false},
      {"a URI that differs in case", "Thumb::URI", "file:///p/A.jws", false},
      {"a later time", "Thumb::MTime", "1700000001", false},
      {"an earlier time", "Thumb::MTime", "1699999999", false},
      {"another size", "Thumb::Size", "4095", false},
      {"no URI", "Thumb::URI", nullptr, false},
      {"no time", "Thumb::MTime", nullptr, false},
      {"no size", "Thumb::Size", nullptr, false},
      {"a time that is no number", "Thumb::MTime", "1700000000x", false},
      {"a time with a fraction", "Thumb::MTime", "1700000000.5", false},
      {"an empty size", "Thumb::Size", "", false},
      {"a size with a sign", "Thumb::Size", "+4096", false},
      {"other fields besides", "Software", "another program", true},
  };
  for (const Case& c : cases) {
    // Each row changes its own copy, so one row's change cannot reach the next.
    std::map<std::string, std::string> fields = kept;
    // A key with a value replaces that field, or adds it when it is not there, as Software is. A
    // key without a value removes the field, and a row without a key leaves the fields as they
    // are.
    if (c.key && c.value) fields[c.key] = c.value;
    if (c.key && !c.value) fields.erase(c.key);
    EXPECT_EQ(StampMatches(fields, file), c.matches) << c.what;
  }
  // What a picture is written with is what it is read back as.
  const auto written = StampFields(file);
  EXPECT_TRUE(StampMatches(std::map<std::string, std::string>(written.begin(), written.end()), file));
  // A time before 1970 is negative and an empty file has size 0; both must survive being written
  // as text and read back.
  const ThumbnailStamp before{"file:///p/a.jws", -5, 0};
  const auto old = StampFields(before);
  EXPECT_TRUE(StampMatches(std::map<std::string, std::string>(old.begin(), old.end()), before));
  // Same URI, but another time and size: the match just above does not come from accepting
  // everything.
  EXPECT_FALSE(StampMatches(std::map<std::string, std::string>(old.begin(), old.end()), file));
}

TEST(ThumbnailNames, StampOfAFileOnDisk) {
  testing::ScratchDir dir;
  const std::string path = dir.Write("a b.jws", std::string(1234, 'x'));
  // Fifty hours back, so a stamp that took the current time instead of the file's would fail. It
  // is set after the write, which would otherwise renew it.
  const auto time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(50);
  std::filesystem::last_write_time(testing::FsPath(path), time);
  ThumbnailStamp stamp;
  ASSERT_TRUE(StampOfFile(path, stamp));
  EXPECT_EQ(stamp.Uri, FileUri(path));
  EXPECT_NE(stamp.Uri.find("a%20b.jws"), std::string::npos);
  EXPECT_EQ(stamp.Size, 1234u);
  // The file clock may count from another epoch than 1970, so the time is converted to system time
  // first. It is then rounded down to whole seconds: 1700000000.9 becomes 1700000000.
  const auto seconds =
      std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(time).time_since_epoch());
  EXPECT_EQ(stamp.ModifiedTime, seconds.count());

  // A relative path is named from the current folder.
  const std::filesystem::path here = std::filesystem::current_path();
  // The current folder belongs to the whole process. The result is held in a variable and the
  // folder restored before the assertion, because a failing ASSERT leaves the test at once and
  // later tests would run in the wrong folder.
  std::filesystem::current_path(dir.Path());
  ThumbnailStamp relative;
  const bool found = StampOfFile("a b.jws", relative);
  std::filesystem::current_path(here);
  ASSERT_TRUE(found);
  // The relative name must lead to the same URI as the full path, or one file would have two
  // thumbnails.
  EXPECT_EQ(relative.Uri, stamp.Uri);

  EXPECT_FALSE(StampOfFile(dir.File("missing.jws"), stamp));
  EXPECT_FALSE(StampOfFile(dir.Folder(), stamp));  // a folder has no thumbnail
}

}  // namespace
}  // namespace tenzu
