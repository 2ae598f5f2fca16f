// The conversion on Windows' own file calls: Japanese names whatever the
// system's code page is, the backup rotation through write-through moves,
// read-only files, failures in the system's words, the save-folder lock and
// the hidden temporary names. Runs on Windows (and under Wine).
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "browse/row_text.h"
#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/convert.h"
#include "convert/failure_text.h"
#include "formats/jww.h"
#include "io/folder_lock.h"
#include "io/staged_file.h"
#include "io/system_error.h"
#include "settings/ini_file.h"
#include "support/append.h"
#include "support/jws_writer.h"
#include "support/jww_file_write.h"
#include "support/scratchdir.h"
#include "util/path_text.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::Append;
using testing::FsPath;
using testing::LinesJws;
using testing::PathText;
using testing::ReadText;
using testing::ScratchDir;

// The names in a folder, hidden ones included.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(FsPath(folder))) names.insert(PathText(e.path().filename()));
  return names;
}

DWORD Attributes(const std::string& path) { return ::GetFileAttributesW(FsPath(path).wstring().c_str()); }

void SetReadOnly(const std::string& path) {
  ASSERT_TRUE(::SetFileAttributesW(FsPath(path).wstring().c_str(), FILE_ATTRIBUTE_READONLY)) << path;
}

std::string Describe(const ConvertOutcome& o) {
  const char* names[] = {"Converted", "NotJws", "JwsUnreadable", "WriteFailed"};
  return std::string(names[static_cast<int>(o.Result)]) + ": " + o.Reason;
}

ConvertOutcome Convert(const std::string& source, const std::string& target) {
  JwsDocument jws;
  JwwDocument jww;
  return ConvertJwsToJww(source, target, {}, jws, jww);
}

// A source folder and a save folder, both with Japanese names.
struct SaveFolder {
  ScratchDir dir;
  std::string src, out;
  SaveFolder() {
    fs::create_directory(FsPath(dir.File("図面入力")));
    fs::create_directory(FsPath(dir.File("保存先")));
    src = dir.Folder() + "図面入力/";
    out = dir.Folder() + "保存先/";
  }
};

// Runs tenzu-cli with `args` (a Windows command line), its output and
// errors into one text; the exit status, or -1 when it could not run.
int RunCli(const std::wstring& args, const std::string& outputBase, std::string& output) {
  // A file of its own for each run: the system may still hold the last
  // run's inherited handle for a moment after that process has ended.
  static int runs = 0;
  const std::string outputFile = outputBase + "." + std::to_string(++runs);
  std::wstring exe = FsPath(TENZU_CLI_PATH).wstring();
  for (wchar_t& c : exe)
    if (c == L'/') c = L'\\';
  std::wstring line = L"\"" + exe + L"\" " + args;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE out = ::CreateFileW(FsPath(outputFile).wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return -1;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nullptr;
  si.hStdOutput = out;
  si.hStdError = out;
  PROCESS_INFORMATION pi{};
  const BOOL started =
      ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
  ::CloseHandle(out);
  if (!started) return -1;
  ::WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(pi.hProcess, &code);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  output = ReadText(outputFile);
  return static_cast<int>(code);
}

// The path as typed at a Windows prompt: backslashes, no trailing one
// (which would quote the closing quote).
std::wstring Backslashed(const std::string& path) {
  std::wstring wide = FsPath(path).wstring();
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  while (!wide.empty() && wide.back() == L'\\') wide.pop_back();
  return wide;
}

// ---------------------------------------------------------------------------
// Japanese names

TEST(JapaneseNames, ConvertListAndScanWhateverTheCodePage) {
  SCOPED_TRACE("ANSI code page " + std::to_string(::GetACP()));
  SaveFolder f;
  const std::string source = f.dir.Write("図面入力/図面.jws", LinesJws(5));
  const BatchPlan plan = PlanBatch(f.src, {"図面.jws"}, f.out);
  ASSERT_EQ(plan.Items.size(), 1u);
  EXPECT_EQ(plan.Items[0].Target, f.out + "図面.jww");
  const BatchResult r = RunBatch(plan.Items, {}, 1);
  EXPECT_EQ(Describe(r.Outcomes[0]), "Converted: ");
  EXPECT_TRUE(IsJwwFile(f.out + "図面.jww"));
  EXPECT_EQ(Names(f.out), std::set<std::string>{"図面.jww"});

  std::vector<FileRow> rows;
  ASSERT_TRUE(ListFolderRows(f.out, FileFilter::All, rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Name, "図面.jww");
  EXPECT_EQ(rows[0].Extension, ".JWW");
  EXPECT_EQ(rows[0].Size, static_cast<int64_t>(fs::file_size(FsPath(f.out + "図面.jww"))));
  EXPECT_EQ(AttributeText(rows[0].Attributes), "");
  EXPECT_EQ(TimeText(rows[0].ModifiedTime).size(), 19u) << TimeText(rows[0].ModifiedTime);

  const FolderTree tree = ScanFolderTree(f.dir.Folder());
  std::vector<std::string> folders;
  for (const FolderNode& n : tree.Nodes) folders.push_back(n.Name);
  EXPECT_EQ(folders, (std::vector<std::string>{f.dir.Folder(), "保存先", "図面入力"}));
  EXPECT_EQ(tree.Nodes[2].Path, f.src);
}

TEST(JapaneseNames, CommandLineToolTakesThemWithEitherSeparator) {
  SaveFolder f;
  f.dir.Write("図面入力/図面.jws", LinesJws(5));
  f.dir.Write("図面入力/部品 2.JWS", LinesJws(2));
  std::string said;
  const std::string log = f.dir.File("cli.txt");
  EXPECT_EQ(RunCli(L"convert -q -o \"" + Backslashed(f.out) + L"\" \"" + Backslashed(f.src) + L"\"", log, said), 0)
      << said;
  EXPECT_EQ(Names(f.out), (std::set<std::string>{"図面.jww", "部品 2.jww"}));
  ASSERT_EQ(RunCli(L"list --type jww \"" + FsPath(f.out).wstring() + L"\"", log, said), 0) << said;
  EXPECT_NE(said.find("図面.jww\t"), std::string::npos) << said;
  EXPECT_NE(said.find("部品 2.jww\t"), std::string::npos) << said;
}

// Built with the render unit, render draws a drawing of a Japanese name into
// its picture; built without it (the cross build, which has no Qt), render is
// a known command that says it is missing, with the usage errors' status.
TEST(JapaneseNames, RenderDrawsThemOrSaysItIsNotInThisBuild) {
  SaveFolder f;
  f.dir.Write("図面入力/図面.jws", LinesJws(5));
  std::string said;
  const std::string log = f.dir.File("cli.txt");
  const int status =
      RunCli(L"render -q -o \"" + Backslashed(f.out) + L"\" \"" + Backslashed(f.src + "図面.jws") + L"\"", log, said);
  if (TENZU_CLI_RENDERS) {
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(Names(f.out), std::set<std::string>{"図面.png"});
  } else {
    EXPECT_EQ(status, 2) << said;
    EXPECT_NE(said.find("tenzu-cli: render is not available in this build"), std::string::npos) << said;
    EXPECT_TRUE(Names(f.out).empty());
  }
}

// ---------------------------------------------------------------------------
// Replacing an earlier target

TEST(Replacing, EarlierTargetBecomesBakReplacingTheOlderOne) {
  SaveFolder f;
  const std::string source = f.dir.Write("図面入力/x.jws", LinesJws(20));
  // What the conversion writes when nothing is in the way, to compare with.
  ASSERT_EQ(Describe(Convert(source, f.dir.File("fresh.jww"))), "Converted: ");
  const std::string fresh = ReadText(f.dir.File("fresh.jww"));

  f.dir.Write("保存先/x.jww", std::string("earlier drawing"));
  f.dir.Write("保存先/x.BAK", std::string("older backup"));
  const ConvertOutcome first = Convert(source, f.out + "x.jww");
  EXPECT_EQ(Describe(first), "Converted: ");
  EXPECT_TRUE(first.BackedUp);
  EXPECT_EQ(ReadText(f.out + "x.jww"), fresh);
  EXPECT_EQ(ReadText(f.out + "x.BAK"), "earlier drawing");
  EXPECT_EQ(Names(f.out), (std::set<std::string>{"x.BAK", "x.jww"}));
  // The new drawing is an ordinary file: its hidden staging attribute is gone.
  EXPECT_EQ(Attributes(f.out + "x.jww") & FILE_ATTRIBUTE_HIDDEN, 0u);

  // Again through a batch: the drawing just written becomes the backup.
  const BatchResult again = RunBatch({BatchItem{source, f.out + "x.jww"}}, {}, 1);
  EXPECT_EQ(Describe(again.Outcomes[0]), "Converted: ");
  EXPECT_EQ(ReadText(f.out + "x.BAK"), fresh);
  EXPECT_EQ(Names(f.out), (std::set<std::string>{"x.BAK", "x.jww"}));
}

// ---------------------------------------------------------------------------
// Read-only files and failures: reported with their cause, nothing lost

// Opens `path` the way another program holding it does: others may read it
// but not remove or rename it.
HANDLE HoldOpen(const std::string& path) {
  return ::CreateFileW(FsPath(path).wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

// What the system says when a file in use cannot be moved or replaced.
bool InUseReason(const std::string& reason) {
  return reason == SystemErrorText(ERROR_SHARING_VIOLATION) || reason == SystemErrorText(ERROR_ACCESS_DENIED);
}

TEST(ReadOnlyFiles, AReadOnlyEarlierTargetIsKeptAsTheBackup) {
  SaveFolder f;
  const std::string source = f.dir.Write("図面入力/x.jws", LinesJws(3));
  f.dir.Write("保存先/x.jww", std::string("read-only drawing"));
  SetReadOnly(f.out + "x.jww");
  const ConvertOutcome o = Convert(source, f.out + "x.jww");
  EXPECT_EQ(Describe(o), "Converted: ");
  EXPECT_TRUE(o.BackedUp);
  EXPECT_TRUE(IsJwwFile(f.out + "x.jww"));
  EXPECT_EQ(Attributes(f.out + "x.jww") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(ReadText(f.out + "x.BAK"), "read-only drawing");
  EXPECT_NE(Attributes(f.out + "x.BAK") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Names(f.out), (std::set<std::string>{"x.BAK", "x.jww"}));
}

TEST(FilesInUse, StopTheItemWithTheSystemsReasonAndKeepEverything) {
  SaveFolder f;
  const std::string source = f.dir.Write("図面入力/x.jws", LinesJws(3));
  const std::string prefix = "cannot keep the earlier file as x.BAK: ";
  // The earlier target, or the earlier backup, is open in another program.
  for (const char* held : {"x.jww", "x.BAK"}) {
    SCOPED_TRACE(held);
    f.dir.Write("保存先/x.jww", std::string("earlier drawing"));
    f.dir.Write("保存先/x.BAK", std::string("older backup"));
    const HANDLE h = HoldOpen(f.out + held);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const BatchResult r = RunBatch({BatchItem{source, f.out + "x.jww"}}, {}, 1);
    ::CloseHandle(h);
    EXPECT_EQ(r.Outcomes[0].Result, ConvertResult::WriteFailed);
    EXPECT_EQ(r.Outcomes[0].Reason.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(InUseReason(r.Outcomes[0].Reason.substr(prefix.size()))) << r.Outcomes[0].Reason;
    EXPECT_FALSE(r.Outcomes[0].BackedUp);
    EXPECT_EQ(ReadText(f.out + "x.jww"), "earlier drawing");
    EXPECT_EQ(ReadText(f.out + "x.BAK"), "older backup");
    EXPECT_EQ(Names(f.out), (std::set<std::string>{"x.BAK", "x.jww"}));
  }

  // Files replaced without a backup (a drawing written directly, the
  // settings file) are refused the same way and keep their content.
  JwwDocument jww;
  ASSERT_EQ(Describe(Convert(source, f.out + "y.jww")), "Converted: ");
  ASSERT_TRUE(ReadJwwHeaderFile(f.out + "y.jww", jww));
  const std::string ini = f.dir.Write("保存先/設定.ini", std::string("[Set]\r\nFLD1=a\r\n"));
  for (const std::string& path : {f.out + "x.jww", ini}) {
    SCOPED_TRACE(path);
    const HANDLE h = HoldOpen(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string error;
    if (path == ini) {
      EXPECT_FALSE(IniWrite("Set", "FLD1", "b", ini));
    } else {
      EXPECT_FALSE(WriteJwwFile(path, 420, jww, error));
      EXPECT_TRUE(InUseReason(error)) << error;
    }
    ::CloseHandle(h);
  }
  EXPECT_EQ(ReadText(f.out + "x.jww"), "earlier drawing");
  EXPECT_EQ(ReadText(ini), "[Set]\r\nFLD1=a\r\n");
  EXPECT_EQ(Names(f.out), (std::set<std::string>{"x.BAK", "x.jww", "y.jww", "設定.ini"}));
}

TEST(Failures, AreReportedInTheSystemsWords) {
  SaveFolder f;
  const std::string good = f.dir.Write("図面入力/good.jws", LinesJws(3));
  fs::create_directory(FsPath(f.src + "folder.jws"));
  f.dir.Write("保存先/a.jww", std::string("earlier drawing"));
  f.dir.Write("保存先/a.BAK", std::string("older backup"));
  struct Case {
    const char* what;
    std::string source, target;
    std::string expected;
    std::string told;  // in the window
  };
  const Case cases[] = {
      {"missing source", f.src + "gone.jws", f.out + "gone.jww",
       "JwsUnreadable: " + SystemErrorText(ERROR_FILE_NOT_FOUND), "ファイルが見つかりません"},
      {"folder as source", f.src + "folder.jws", f.out + "folder.jww",
       "JwsUnreadable: " + SystemErrorText(SystemErrorOf(SystemFailure::IsAFolder)), "ファイルではなくフォルダです"},
      {"missing save folder", good, f.dir.Folder() + "gone/a.jww",
       "WriteFailed: " + SystemErrorText(ERROR_PATH_NOT_FOUND), "保存先のフォルダが見つかりません"},
      {"full disk", good, f.out + "a.jww", "WriteFailed: " + SystemErrorText(ERROR_DISK_FULL),
       "ディスクの空き容量が足りません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The full disk is the writer's test seam: the file takes 100 bytes.
    SetJwwWriteFaultForTesting(c.expected.find(SystemErrorText(ERROR_DISK_FULL)) != std::string::npos
                                   ? std::optional<size_t>(100)
                                   : std::nullopt);
    const ConvertOutcome o = Convert(c.source, c.target);
    SetJwwWriteFaultForTesting(std::nullopt);
    EXPECT_EQ(Describe(o), c.expected);
    // The window tells the cause's kind in its own words.
    EXPECT_EQ(o.Result == ConvertResult::WriteFailed ? SaveFailureText(o.Reason) : ReadFailureText(o.Reason), c.told);
    EXPECT_FALSE(o.BackedUp);
    EXPECT_EQ(ReadText(f.out + "a.jww"), "earlier drawing");
    EXPECT_EQ(ReadText(f.out + "a.BAK"), "older backup");
    // No temporary name is left behind.
    EXPECT_EQ(Names(f.out), (std::set<std::string>{"a.BAK", "a.jww"}));
  }
}

// ---------------------------------------------------------------------------
// The save folder's lock and the leftovers of a killed batch

TEST(FolderLocking, OneHolderPerFolderWhateverThePathsForm) {
  SaveFolder f;
  const std::string source = f.dir.Write("図面入力/a.jws", LinesJws(3));
  FolderLock first;
  ASSERT_EQ(first.Acquire(f.out), FolderLock::Result::Locked);
  // The same folder by another spelling: backslashes, upper case, no
  // trailing separator. Cancelled before it waits: it says it would wait.
  std::string upper = PathText(FsPath(f.out).parent_path());
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::string backslashed = f.out;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  for (const std::string& other : {f.out, upper, backslashed}) {
    SCOPED_TRACE(other);
    std::atomic<bool> cancel{true};
    int waits = 0;
    FolderLock second;
    EXPECT_EQ(second.Acquire(
                  other, [&] { ++waits; }, &cancel, 1),
              FolderLock::Result::Cancelled);
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(second.Held());
  }
  // Another folder is not locked by it.
  FolderLock elsewhere;
  EXPECT_EQ(elsewhere.Acquire(f.src), FolderLock::Result::Locked);

  // A batch that finds the folder locked and is cancelled writes nothing.
  std::atomic<bool> stop{true};
  BatchOptions options;
  options.Cancel = &stop;
  std::vector<std::string> waited;
  options.OnWaitForFolder = [&](const std::string& folder) { waited.push_back(folder); };
  const BatchResult none = RunBatch({BatchItem{source, f.out + "a.jww"}}, {}, options);
  EXPECT_FALSE(none.Started[0]);
  EXPECT_EQ(waited, std::vector<std::string>{f.out});
  EXPECT_TRUE(Names(f.out).empty());

  // Released, the folder takes the next batch at once.
  first.Release();
  stop = false;
  waited.clear();
  const BatchResult r = RunBatch({BatchItem{source, f.out + "a.jww"}}, {}, options);
  EXPECT_EQ(Describe(r.Outcomes[0]), "Converted: ");
  EXPECT_TRUE(waited.empty());
  EXPECT_EQ(first.Acquire(upper), FolderLock::Result::Locked);
}

TEST(Leftovers, OnlyOurTemporaryNamesAreRemoved) {
  SaveFolder f;
  // A staged file is hidden under its temporary name until it is named.
  StagedFile staged;
  std::string error;
  ASSERT_TRUE(staged.Create(f.out, error)) << error;
  ASSERT_FALSE(staged.TempPath().empty());
  EXPECT_TRUE(IsStagingName(FileNameOf(staged.TempPath())));
  EXPECT_NE(Attributes(staged.TempPath()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  ASSERT_TRUE(staged.Write("abc", error)) << error;
  const std::string leftover = staged.TempPath();
  // What a killed batch leaves: the file stays when its handle is gone.
  ASSERT_TRUE(fs::copy_file(FsPath(leftover), FsPath(f.out + ".tenzu-0123abcd.tmp")));
  staged.Discard();
  EXPECT_FALSE(fs::exists(FsPath(leftover)));

  // (".tenzu-0123ABCD.tmp" would be the leftover's own name here: Windows
  // names do not differ by letter case.)
  const char* others[] = {".tenzu-0123abc.tmp", "tenzu-0123abcd.tmp", ".tenzu-0123abcd.tmp~", "図面.tmp"};
  for (const char* name : others) f.dir.Write(std::string("保存先/") + name, std::string("x"));
  fs::create_directory(FsPath(f.out + ".tenzu-feedbeef.tmp"));  // a folder is never ours
  const std::string source = f.dir.Write("図面入力/a.jws", LinesJws(3));
  const BatchResult r = RunBatch({BatchItem{source, f.out + "a.jww"}}, {}, 1);
  EXPECT_EQ(r.LeftoversRemoved, 1u);
  std::set<std::string> expected = {"a.jww", ".tenzu-feedbeef.tmp"};
  expected.insert(std::begin(others), std::end(others));
  EXPECT_EQ(Names(f.out), expected);
}

// ---------------------------------------------------------------------------
// The settings file under a Japanese path

TEST(SettingsFile, WrittenAndReadUnderAJapanesePath) {
  ScratchDir dir;
  fs::create_directory(FsPath(dir.File("設定")));
  const std::string ini = dir.Folder() + "設定/tenzu.ini";
  ASSERT_TRUE(IniWrite("Set", "FLD1", "\"C:/図面/\"", ini));
  ASSERT_TRUE(IniWrite("JWW", "SCAL", "2", ini));
  std::string value;
  ASSERT_TRUE(IniRead("Set", "FLD1", value, 512, ini));
  EXPECT_EQ(value, "C:/図面/");
  ASSERT_TRUE(IniRead("JWW", "SCAL", value, 22, ini));
  EXPECT_EQ(value, "2");
  EXPECT_EQ(Names(dir.Folder() + "設定/"), std::set<std::string>{"tenzu.ini"});
}

}  // namespace
}  // namespace tenzu
