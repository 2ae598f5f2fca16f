/*
 * Pins down how paths are split as plain strings: the extension runs from the last dot of the file
 * name, and the folder part keeps its closing slash.
 */
#include <gtest/gtest.h>

#include "util/path_text.h"

namespace tenzu {
namespace {

TEST(PathText, ExtensionsOfTheFileNameOnly) {
  struct Case {
    const char* path;
    const char* ext;
    const char* upper;
    const char* replaced;  // extension replaced by ".BAK"
  };
  // A leading dot counts too, so ".hidden" is all extension and replacing it leaves just ".BAK".
  const Case cases[] = {
      {"plan.jww", ".jww", ".JWW", "plan.BAK"},         {"/a/b/Plan.Jws", ".Jws", ".JWS", "/a/b/Plan.BAK"},
      {"/x.y/Plan", "", "", "/x.y/Plan.BAK"},  // a dot in a folder is no extension
      {"a.b.jw$", ".jw$", ".JW$", "a.b.BAK"},           {"noext", "", "", "noext.BAK"},
      {"trailing.", ".", ".", "trailing.BAK"},          {".hidden", ".hidden", ".HIDDEN", ".BAK"},
      {"\x90\x7d.jwc", ".jwc", ".JWC", "\x90\x7d.BAK"},  // only ASCII letters change case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileExtension(c.path), c.ext) << c.path;
    EXPECT_EQ(UpperExtension(c.path), c.upper) << c.path;
    EXPECT_EQ(ReplaceExtension(c.path, ".BAK"), c.replaced) << c.path;
  }
  // '{' directly follows 'z' in ASCII, so it checks the upper end of the range.
  EXPECT_EQ(UpperAscii("a\xe0z{"), "A\xe0Z{");
}

TEST(PathText, Folders) {
  EXPECT_EQ(WithTrailingSeparator("/a/b"), "/a/b/");
  EXPECT_EQ(WithTrailingSeparator("/a/b/"), "/a/b/");
  EXPECT_EQ(WithTrailingSeparator(""), "/");
  // Folder and file name joined give back the path: "/a/b/" + "c.jww".
  EXPECT_EQ(FolderOf("/a/b/c.jww"), "/a/b/");
  EXPECT_EQ(FolderOf("c.jww"), "");
  EXPECT_EQ(FileNameOf("/a/b/c.jww"), "c.jww");
  EXPECT_EQ(FileNameOf("c.jww"), "c.jww");
  EXPECT_EQ(FileNameOf("/a/b/"), "");
}

}  // namespace
}  // namespace tenzu
