// Names shown to a person: every encoding a JW file's name comes in reads as
// its characters, what reads as none keeps its bytes visible, and nothing in
// a name can break the line it is shown on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "util/path_text.h"
#include "util/readable_name.h"

namespace tenzu {
namespace {

TEST(ReadableName, EachNameReadsInItsOwnEncoding) {
  struct Case {
    const char* what;
    std::string path, shown;
  };
  const std::string cp932 = "\x90\x7D\x96\xCA";  // "図面" in code page 932
  const Case cases[] = {
      {"ASCII", "/tmp/plans/a b.jws", "/tmp/plans/a b.jws"},
      {"UTF-8 Japanese", "/tmp/図面/x.jww", "/tmp/図面/x.jww"},
      {"code page 932", "/tmp/" + cp932 + "/x.jws", "/tmp/図面/x.jws"},
      {"a UTF-8 folder over a code page 932 one", "/図面/" + cp932, "/図面/図面"},
      {"a byte of neither", "/tmp/\xff", "/tmp/\\xff"},
      {"UTF-8 around a stray byte", "/a図\x80z", "/a図\\x80z"},
      // Code page 932 gives only private-use or control characters for these.
      {"lone 0xA0 and 0x80", "/\xA0\x80", "/\\xa0\\x80"},
      {"a lead byte without its second", "/\x90", "/\\x90"},
      {"controls in UTF-8", "/a\nb\x1b\x7f", "/a\\x0ab\\x1b\\x7f"},
      {"a C1 control in UTF-8", "/a\xC2\x9B", "/a\\xc2\\x9b"},
      {"a control in a code page 932 name", "/" + cp932 + "\r", "/図面\\x0d"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    // Shown with the system's own separator.
    std::string shown = c.shown;
    std::replace(shown.begin(), shown.end(), '/', kShownPathSeparator);
    EXPECT_EQ(ReadablePath(c.path), shown) << c.what;
  }
  EXPECT_EQ(ReadableName(cp932 + ".jws"), "図面.jws");
}

}  // namespace
}  // namespace tenzu
