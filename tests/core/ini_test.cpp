// The settings file access: reading and writing keys of a private-profile
// INI file, in memory and on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "settings/ini_file.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

using testing::ReadText;
using testing::ScratchDir;

// Each case reads one key from a text in memory. The size counts a terminator as in the Windows
// call, so size 4 turns 123456 into "123", and sizes 1 and 0 leave no room for a character.
// Enclosing quotes go before the cut: "abcdef" in quotes with size 4 gives abc. Names match
// without regard to ASCII letter case or surrounding blanks. Among duplicates the first counts,
// even for sections: a key found just in the second [s] is not read.
TEST(IniReadText, TableOfCases) {
  // One character more than size 512 can return, so exactly the last one is lost.
  const std::string path512(512, 'p');
  struct Case {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    size_t size;
    // False goes with an empty value in all cases: a missing key, an empty value and a pair of
    // quotes with nothing inside give the same result to the caller.
    bool ok;
    std::string value;
  } cases[] = {
      {"plain", "[Form]\nF1_X=10\n", "Form", "F1_X", 22, true, "10"},
      {"letter case of names", "[fORM]\r\nf1_x=10\r\n", "Form", "F1_X", 22, true, "10"},
      {"blanks around names and value", "  [ Set ]  \n  FTYP   =   2   \r\n", "Set", "FTYP", 22, true, "2"},
      {"blanks around the asked names", "[Set]\nFTYP=2\n", " Set ", " FTYP\t", 22, true, "2"},
      {"quoted value", "[Set]\nFLD1=\"  /home/a b/  \"\n", "Set", "FLD1", 512, true, "  /home/a b/  "},
      {"quotes after blanks", "[Set]\nFLD1 =  \"x\"  \n", "Set", "FLD1", 512, true, "x"},
      {"empty quotes", "[Set]\nFLD1=\"\"\n", "Set", "FLD1", 512, false, ""},
      {"one quote", "[Set]\nFLD1=\"\n", "Set", "FLD1", 512, true, "\""},
      {"unbalanced quote", "[Set]\nFLD1=\"abc\n", "Set", "FLD1", 512, true, "\"abc"},
      {"quote inside", "[Set]\nFLD1=a\"b\"\n", "Set", "FLD1", 512, true, "a\"b\""},
      {"cut to size - 1", "[JWW]\nSCAV=123456\n", "JWW", "SCAV", 4, true, "123"},
      {"quoted value cut", "[JWW]\nFILE=\"abcdef\"\n", "JWW", "FILE", 4, true, "abc"},
      {"512 characters cut to 511", "[Set]\nFLD2=\"" + path512 + "\"\n", "Set", "FLD2", 512, true,
       path512.substr(0, 511)},
      {"size 1", "[JWW]\nSCAV=5\n", "JWW", "SCAV", 1, false, ""},
      {"size 0", "[JWW]\nSCAV=5\n", "JWW", "SCAV", 0, false, ""},
      {"empty value", "[JWW]\nSCAV=\n", "JWW", "SCAV", 22, false, ""},
      {"key without =", "[JWW]\nSCAV\n", "JWW", "SCAV", 22, false, ""},
      {"missing key", "[JWW]\nSCAL=1\n", "JWW", "SCAV", 22, false, ""},
      {"missing section", "[Form]\nSCAV=1\n", "JWW", "SCAV", 22, false, ""},
      {"key of another section", "[Form]\nA=1\n[Comp]\nB=2\n", "Form", "B", 22, false, ""},
      {"second section", "[Form]\nA=1\n[Comp]\nB=2\n", "Comp", "B", 22, true, "2"},
      {"key before any section", "A=1\n[Form]\nB=2\n", "Form", "A", 22, false, ""},
      {"first of two keys", "[S]\nA=1\na=2\n", "S", "A", 22, true, "1"},
      {"first of two sections", "[S]\nB=1\n[s]\nA=2\n", "S", "A", 22, false, ""},
      {"value holding =", "[S]\nA=b=c\n", "S", "A", 22, true, "b=c"},
      {"tab before value", "[S]\nA=\tx y\t\n", "S", "A", 22, true, "x y"},
      {"last line without line end", "[S]\nA=7", "S", "A", 22, true, "7"},
      {"UTF-8 mark before the first section", "\xEF\xBB\xBF[S]\nA=7\n", "S", "A", 22, true, "7"},
      {"no closing bracket is no section", "[S\nA=7\n", "S", "A", 22, false, ""},
      {"text after the closing bracket", "[S] ; note\nA=7\n", "S", "A", 22, true, "7"},
      {"CP932 value kept as bytes", "[S]\nA=\"\x83\x5c\x83\x74\x83\x67\"\n", "S", "A", 22, true,
       "\x83\x5c\x83\x74\x83\x67"},
      {"trail byte is no letter to fold", "[S]\n\x82\x61=1\n", "S", "\x82\x41", 22, false, ""},
      {"empty file", "", "S", "A", 22, false, ""},
  };
  for (const Case& c : cases) {
    // A failed read must clear the output, so a caller cannot mistake an older value for the one
    // asked for.
    std::string value = "stale";
    EXPECT_EQ(IniReadText(c.content, c.section, c.key, value, c.size), c.ok) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

// A write touches a single line, or adds one with a section header if needed. New lines take the
// line end the text already uses, and CR LF if the text is empty. A replaced value keeps
// everything up to the equals sign but not the blanks after it: "  f1_x = 5 " becomes "  f1_x =7".
// A new key goes straight after the section's last key, ahead of blank lines, so the gap before
// the next section survives.
TEST(IniWriteText, ChangesOrAddsOneLineAndKeepsTheRest) {
  struct Case {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    // The whole text is compared, so a change to a comment, spacing or another section fails the
    // case too.
    std::string after;
  } cases[] = {
      {"new file", "", "Form", "F1_X", "10", "[Form]\r\nF1_X=10\r\n"},
      {"new section in a LF file", "[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
      {"new section after a last line without end", "[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
      {"replace keeps the key as spelled and the rest", "; by hand\n[form]\n  f1_x = 5 \nother=1\n", "Form", "F1_X",
       "7", "; by hand\n[form]\n  f1_x =7\nother=1\n"},
      {"replace the first of duplicate keys", "[S]\nA=1\nA=2\n", "S", "a", "9", "[S]\nA=9\nA=2\n"},
      {"new key after the last key of the section", "[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3",
       "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
      {"new key in the last section without end", "[A]\r\nx=1", "A", "z", "3", "[A]\r\nx=1\r\nz=3"},
      {"new key in an empty section", "[A]\n\n[B]\n", "A", "z", "3", "[A]\nz=3\n\n[B]\n"},
      {"key without = gets its value", "[A]\nflag\nq=1\n", "A", "FLAG", "1", "[A]\nflag=1\nq=1\n"},
      {"only the first of two sections", "[A]\nx=1\n[a]\ny=1\n", "A", "y", "2", "[A]\nx=1\ny=2\n[a]\ny=1\n"},
      {"quoted value with blanks", "[Set]\n", "Set", "FLD1", "\" /a b/ \"", "[Set]\nFLD1=\" /a b/ \"\n"},
      {"empty value", "[Set]\nFLD1=x\n", "Set", "FLD1", "", "[Set]\nFLD1=\n"},
      {"other program's lines untouched", "[Other]\r\nZ = odd  spacing \r\n\r\n[JWW]\r\nSCAL=1\r\n", "JWW", "SCAV",
       "2.5", "[Other]\r\nZ = odd  spacing \r\n\r\n[JWW]\r\nSCAL=1\r\nSCAV=2.5\r\n"},
  };
  for (const Case& c : cases) {
    std::string content = c.before;
    ASSERT_TRUE(IniWriteText(content, c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(content, c.after) << c.name;
    std::string back;
    // Reading back succeeds except for the empty value, which IniReadText reports like a missing
    // key.
    EXPECT_EQ(IniReadText(content, c.section, c.key, back, 512), *c.value != '\0') << c.name;
  }
}

// A line break in a value would start a new line: "a\n[Evil]\nX=1" would add a section and a key.
// A key "A=B" would be read back as key A, and "[X]" would look like a section header. A key of
// blanks is empty once trimmed. Such a write returns false and changes nothing.
TEST(IniWriteText, RefusesTextsThatWouldAddLinesOrNotReadBack) {
  struct Case {
    const char* name;
    // std::string and not const char*, because one value holds a NUL in its middle and needs an
    // explicit length.
    std::string section, key, value;
  } cases[] = {
      {"LF in value", "Set", "FLD1", "a\n[Evil]\nX=1"},
      {"CR in value", "Set", "FLD1", "a\rb"},
      {"NUL in value", "Set", "FLD1", std::string("a\0b", 3)},
      {"LF in key", "Set", "F\nX", "1"},
      {"CR in section", "Se\rt", "FLD1", "1"},
      {"= in key", "Set", "A=B", "1"},
      {"key starting with [", "Set", "[X]", "1"},
      {"empty key", "Set", "  ", "1"},
      {"empty section", "", "FLD1", "1"},
  };
  for (const Case& c : cases) {
    // FLD1 already exists, so a refused write that still cleared or replaced the old value would
    // be noticed.
    std::string content = "[Set]\nFLD1=old\n";
    EXPECT_FALSE(IniWriteText(content, c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(content, "[Set]\nFLD1=old\n") << c.name;
  }
}

// One document takes many writes without going over its text again; each
// write must leave it as the text written and read afresh would be: a key
// added to a section added before, a line end given to a last line, a key
// written twice.
TEST(IniDocument, ManyWritesLeaveWhatWritingTheTextEachTimeLeaves) {
  // The starting texts cover the layouts that shift positions: nothing at all, a last line without
  // an end, CR LF with blank lines, a UTF-8 mark with a repeated section, a key ahead of any
  // section, and a lone header.
  const std::string contents[] = {
      "",
      "[Set]\nFTYP=1",
      "; note\r\n[Other]\r\nkeep=1\r\n\r\n[Set]\r\nFLD1=old\r\n\r\n[Tail]\r\nx=1\r\n",
      "\xEF\xBB\xBF[set]\nftyp = 3 \n[set]\nFTYP=4\n",
      "orphan=1\n[JWW]\nSCAL\n[Form]\nF1_X=1\n\n",
      "[Form]",
  };
  // The order matters. "new" must find the section "New" added just before it, FLD1 is written a
  // second time after other sections were added, and the last value holds a line break, so both
  // ways must refuse it.
  const char* writes[][3] = {{"Set", "FLD1", "\"/a/\""}, {"Set", "FTYP", "2"},    {"Form", "F1_X", "10"},
                             {"JWW", "SCAL", "0"},       {"New", "A", "1"},       {"new", "B", "2"},
                             {"Set", "FLD1", "\"/b/\""}, {"JWW", "SCAV", "1E-7"}, {"Set", "bad", "a\nb"}};
  for (const std::string& start : contents) {
    // Two copies run side by side: the document keeps its state between writes, while the plain
    // text is handed to IniWriteText afresh each time.
    IniDocument document{std::string(start)};
    std::string text = start;
    for (const auto& w : writes) {
      EXPECT_EQ(document.Write(w[0], w[1], w[2]), IniWriteText(text, w[0], w[1], w[2])) << start << w[1];
      // ASSERT stops at the first difference, since later writes would just repeat it.
      ASSERT_EQ(document.Text(), text) << start << " after " << w[1];
      std::string fromDocument, fromText;
      // Reading through the document checks its own record of where keys are, which could be off
      // even while the text is right.
      EXPECT_EQ(document.Read(w[0], w[1], fromDocument, 512), IniReadText(text, w[0], w[1], fromText, 512));
      EXPECT_EQ(fromDocument, fromText);
    }
  }
  // The text as the writes leave it, spelled out for one file.
  IniDocument document{std::string("[Set]\nFTYP=1")};
  // The refused last write is part of this run as well and leaves no trace in the expected text.
  for (const auto& w : writes) document.Write(w[0], w[1], w[2]);
  // FTYP keeps its place ahead of FLD1, which shows the second of its two values, and the LF of
  // the starting text is used for all added lines.
  EXPECT_EQ(document.Text(),
            "[Set]\nFTYP=2\nFLD1=\"/b/\"\n[Form]\nF1_X=10\n[JWW]\nSCAL=0\nSCAV=1E-7\n[New]\nA=1\nB=2\n");
}

// Tells apart two outcomes a caller must not mix up: a file that does not exist yet reads as empty
// with success, whereas a path that exists but cannot be read as a file fails.
TEST(IniFile, ReadWholeAndReplacedWhole) {
  ScratchDir dir;
  std::string content = "stale";
  // The stale content must be gone, since success here means an empty file.
  EXPECT_TRUE(ReadIniFile(dir.File("missing.ini"), content));
  EXPECT_EQ(content, "");
  // Its folder missing too (the user's folder before the first save): as
  // empty, not as a file that cannot be read and must never be replaced.
  content = "stale";
  EXPECT_TRUE(ReadIniFile(dir.File("no-such-folder/tenzu.ini"), content));
  EXPECT_EQ(content, "");
  EXPECT_FALSE(ReadIniFile(dir.Path().string(), content));  // a folder
  const std::string file = dir.File("tenzu.ini");
  ASSERT_TRUE(WriteIniFile(file, "[A]\r\nb=1\r\n"));
  ASSERT_TRUE(ReadIniFile(file, content));
  EXPECT_EQ(content, "[A]\r\nb=1\r\n");
  EXPECT_FALSE(WriteIniFile(dir.Path().string(), "x"));
  // Writing does not create the missing folder, although reading from it counted as success.
  EXPECT_FALSE(WriteIniFile(dir.File("no-such-folder/tenzu.ini"), "x"));
  // One entry, tenzu.ini, is left: the failed writes added neither a file nor a folder here.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Builds a file key by key through IniWrite, each call going through the disk, then repeats the
// same writes to show that they change nothing more.
TEST(IniFile, CreatesTheFileAndKeepsKeysOfEverySection) {
  ScratchDir dir;
  const std::string file = dir.File("tenzu.ini");
  std::string value;
  // For a single key a missing file means not found, unlike ReadIniFile, which succeeds on it.
  EXPECT_FALSE(IniRead("Form", "F1_X", value, 22, file));

  // The quotes are part of the values passed in. They are stored as given and come off on reading,
  // which is what keeps the blanks around /srv/a b.
  const char* keys[][3] = {{"Form", "F1_X", "10"},
                           {"Form", "F1_Y", "-20"},
                           {"Comp", "F1P1", "185"},
                           {"Comp", "F1S0", "120"},
                           {"Set", "FLD1", "\" /srv/a b \""},
                           {"Set", "FTYP", "-1"},
                           {"JWW", "FILE", "\"\""},
                           {"JWW", "SCAV", "1E-7"}};
  for (auto& k : keys) ASSERT_TRUE(IniWrite(k[0], k[1], k[2], file)) << k[1];
  // The file starts empty, so all lines end in CR LF, and the sections follow the order in which
  // they were first written.
  EXPECT_EQ(ReadText(file),
            "[Form]\r\nF1_X=10\r\nF1_Y=-20\r\n[Comp]\r\nF1P1=185\r\nF1S0=120\r\n"
            "[Set]\r\nFLD1=\" /srv/a b \"\r\nFTYP=-1\r\n[JWW]\r\nFILE=\"\"\r\nSCAV=1E-7\r\n");
  // Lower-case names find the keys written as Set and FLD1.
  ASSERT_TRUE(IniRead("set", "fld1", value, 512, file));
  EXPECT_EQ(value, " /srv/a b ");
  // The stored pair of quotes reads as an empty value, hence false, although the key is in the
  // file.
  EXPECT_FALSE(IniRead("JWW", "FILE", value, 512, file));
  EXPECT_EQ(value, "");

  // A second run rewrites the same keys in place; nothing is added.
  const std::string first = ReadText(file);
  for (auto& k : keys) ASSERT_TRUE(IniWrite(k[0], k[1], k[2], file));
  // Byte for byte equal, so a repeated save neither moves nor doubles a line.
  EXPECT_EQ(ReadText(file), first);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Covers what replacing a file could lose, its permission bits and a link leading to it, and then
// the targets and values that must be turned down without touching the existing file.
TEST(IniFile, KeepsModeFollowsLinksAndRefusesWhatItCannotReplace) {
  ScratchDir dir;
  const std::string file = dir.Write("tenzu.ini", "[Other]\nkeep=me\n");
  // A mode with group read but no access for others, so that a file newly created with common
  // default bits would stand out.
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(IniWrite("Set", "FTYP", "2", file));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadText(file), "[Other]\nkeep=me\n[Set]\nFTYP=2\n");

  // Through a link the linked file is updated and the link stays a link.
  const std::string link = dir.File("link.ini");
  std::filesystem::create_symlink(file, link);
  ASSERT_TRUE(IniWrite("Set", "FTYP", "3", link));
  // Putting a new file at the link's own path would turn the link into a regular file and leave
  // the real settings out of date.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadText(file), "[Other]\nkeep=me\n[Set]\nFTYP=3\n");

  EXPECT_FALSE(IniWrite("Set", "FTYP", "1", dir.File("no-such-folder/tenzu.ini")));
  EXPECT_FALSE(IniWrite("Set", "FTYP", "1", dir.Path().string()));  // a folder
  std::string value;
  // A folder given as the file fails for reading just as it does for writing.
  EXPECT_FALSE(IniRead("Set", "FTYP", value, 22, dir.Path().string()));
  // A refused value leaves the file as it was.
  EXPECT_FALSE(IniWrite("Set", "FLD1", "a\nFTYP=9", file));
  EXPECT_EQ(ReadText(file), "[Other]\nkeep=me\n[Set]\nFTYP=3\n");
}

}  // namespace
}  // namespace tenzu
