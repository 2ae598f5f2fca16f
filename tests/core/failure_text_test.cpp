// The window's words for every kind of failure. Each is made for real where
// the system allows (a source removed, read or written without permission,
// a full or read-only disk, a file larger than the process may write, a
// drawing cut short or holding a count its bytes cannot bear), run through
// the conversion or the drawing reader, and then told: the batch report's
// line in Japanese, the cause's kind and nothing of the system's English,
// which stays with the outcome for the command line.
//
// Cases that need the superuser (mounts, another user) are skipped without
// it; without it, permissions are taken away with chmod instead.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

#include "convert/batch_plan.h"
#include "convert/batch_report.h"
#include "convert/batch_run.h"
#include "convert/convert.h"
#include "convert/failure_text.h"
#include "drawing/drawing_file.h"
#include "io/system_error.h"
#include "support/append.h"
#include "support/jws_writer.h"
#include "support/real_failures.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::InChild;
using testing::kNobody;
using testing::LinesJws;
using testing::Mount;
using testing::ScratchDir;

const bool kSuperuser = ::geteuid() == 0;

// A source and a save folder, each free to be spoilt by one case.
struct Folders {
  ScratchDir dir;
  std::string src, out;
  Folders() {
    fs::create_directory(dir.Path() / "src");
    fs::create_directory(dir.Path() / "out");
    src = dir.Folder() + "src/";
    out = dir.Folder() + "out/";
  }
  // Opens the scratch folder to another user (ScratchDir makes it the owner's only).
  void OpenToOthers() const {
    for (const std::string& f : {dir.Folder(), src, out}) fs::permissions(f, fs::perms::all);
  }
};

// A conversion's outcome, made here or in a child process (another user, a
// lowered limit); nullopt when the system does not allow the case here.
struct Made {
  std::optional<ConvertOutcome> outcome;
  std::string skip;  // why, when there is no outcome
};

ConvertOutcome Convert(const std::string& source, const std::string& target) {
  JwsDocument jws;
  JwwDocument jww;
  return ConvertJwsToJww(source, target, {}, jws, jww, true);
}

// The same conversion in a child process, run as `uid`, with `prepare` done
// in the child first.
Made ConvertInChild(const std::string& source, const std::string& target, uid_t uid,
                    const std::function<void()>& prepare = {}) {
  const testing::ChildRun run = InChild(
      [&] {
        if (prepare) prepare();
        const ConvertOutcome o = Convert(source, target);
        return std::to_string(static_cast<int>(o.Result)) + "\n" + o.Reason;
      },
      uid);
  if (!run.ran) return {std::nullopt, "the child process could not be set up"};
  const size_t line = run.said.find('\n');
  ConvertOutcome o;
  o.Result = static_cast<ConvertResult>(std::stoi(run.said.substr(0, line)));
  o.Reason = run.said.substr(line + 1);
  return {o, {}};
}

// The report's line for one file of a batch.
std::string ReportLine(const std::string& source, const std::string& target, const ConvertOutcome& o) {
  BatchPlan plan;
  plan.Items = {BatchItem{source, target}};
  BatchResult result;
  result.Outcomes = {o};
  result.Started = {true};
  return BatchReportDetails(plan, result);
}

struct ReportCase {
  const char* name;
  // Spoils the folders, converts, and gives the outcome.
  std::function<Made(const Folders&, std::string& source, std::string& target)> make;
  ConvertResult result;
  std::string said;  // after "理由："
};

TEST(FailureText, EveryKindOfFailureIsToldInTheReportInJapanese) {
  // The block definition count of 40 lines begins at byte 2,426.
  ASSERT_EQ(LinesJws(40).size(), 2428u);
  const auto convert = [](const std::string& s, const std::string& t) { return Made{Convert(s, t), {}}; };
  const ReportCase cases[] = {
      {"source removed",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.dir.Write("src/x.jws", LinesJws(3));
         t = f.out + "x.jww";
         fs::remove(s);
         return convert(s, t);
       },
       ConvertResult::JwsUnreadable, "ファイルが見つかりません"},
      {"a file on the way to the source",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.dir.Write("src/plain", std::string("x")) + "/x.jws";
         t = f.out + "x.jww";
         return convert(s, t);
       },
       ConvertResult::JwsUnreadable, "ファイルが見つかりません"},
      {"source without read permission",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.dir.Write("src/x.jws", LinesJws(3));
         t = f.out + "x.jww";
         fs::permissions(s, fs::perms::owner_write);
         if (!kSuperuser) return convert(s, t);
         f.OpenToOthers();
         return ConvertInChild(s, t, kNobody);
       },
       ConvertResult::JwsUnreadable, "アクセスが拒否されました（読み取りの権限がありません）"},
      {"source is a folder",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.src + "x.jws";
         fs::create_directory(s);
         t = f.out + "x.jww";
         return convert(s, t);
       },
       ConvertResult::JwsUnreadable, "ファイルではなくフォルダです"},
      {"source is a FIFO",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.src + "x.jws";
         if (::mkfifo(s.c_str(), 0600) != 0) return Made{std::nullopt, "no FIFO here"};
         t = f.out + "x.jww";
         return convert(s, t);
       },
       ConvertResult::JwsUnreadable, "通常のファイルではありません（FIFO、デバイスなど）"},
      {"source cut inside the entity count",
       [&](const Folders& f, std::string& s, std::string& t) {
         std::vector<uint8_t> bytes = LinesJws(0);  // the header, then the two counts
         bytes.resize(bytes.size() - 3);            // one byte of the entity count left
         s = f.dir.Write("src/x.jws", bytes);
         t = f.out + "x.jww";
         return convert(s, t);
       },
       // 452 bytes of header: the entity count begins right after them.
       ConvertResult::JwsUnreadable, "ファイルが壊れています（先頭から 452 バイトの位置）"},
      {"source whose entity count its bytes cannot hold",
       [&](const Folders& f, std::string& s, std::string& t) {
         std::vector<uint8_t> bytes = LinesJws(0);
         bytes[452] = 0x00;
         bytes[453] = 0x70;  // 28,672 entities in 4 bytes
         s = f.dir.Write("src/x.jws", bytes);
         t = f.out + "x.jww";
         return convert(s, t);
       },
       ConvertResult::JwsUnreadable, "ファイルが壊れています（先頭から 452 バイトの位置）"},
      {"source cut inside the block definition count, past the first thousand bytes",
       [&](const Folders& f, std::string& s, std::string& t) {
         std::vector<uint8_t> bytes = LinesJws(40);
         bytes.resize(bytes.size() - 1);  // the count's first byte left
         s = f.dir.Write("src/x.jws", bytes);
         t = f.out + "x.jww";
         return convert(s, t);
       },
       ConvertResult::JwsUnreadable, "ファイルが壊れています（先頭から 2,426 バイトの位置）"},
      {"source behind a link to itself",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.src + "x.jws";
         fs::create_symlink(s, s);
         t = f.out + "x.jww";
         return convert(s, t);
       },
       // No kind of its own: the system's words follow in parentheses.
       ConvertResult::JwsUnreadable, "読み込めません（" + SystemErrorText(ELOOP) + "）"},
      {"save folder removed",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.dir.Write("src/x.jws", LinesJws(3));
         t = f.dir.Folder() + "gone/x.jww";
         return convert(s, t);
       },
       ConvertResult::WriteFailed, "保存先のフォルダが見つかりません"},
      {"save folder without write permission",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.dir.Write("src/x.jws", LinesJws(3));
         t = f.out + "x.jww";
         if (!kSuperuser) {
           fs::permissions(f.out, fs::perms::owner_read | fs::perms::owner_exec);
           return convert(s, t);
         }
         f.OpenToOthers();
         fs::permissions(f.out, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
         fs::permissions(s, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return ConvertInChild(s, t, kNobody);
       },
       ConvertResult::WriteFailed, "アクセスが拒否されました（書き込みの権限がありません）"},
      {"full disk",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.dir.Write("src/x.jws", LinesJws(4000));  // about 200 kB of output
         t = f.out + "x.jww";
         Mount disk;
         if (!kSuperuser || !Mount::Tmpfs(f.out, "96k", disk)) return Made{std::nullopt, "no tmpfs mount here"};
         return convert(s, t);
       },
       ConvertResult::WriteFailed, "ディスクの空き容量が足りません"},
      {"read-only file system",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.dir.Write("src/x.jws", LinesJws(3));
         t = f.out + "x.jww";
         Mount ro;
         if (!kSuperuser || !Mount::ReadOnly(f.out, ro)) return Made{std::nullopt, "no read-only mount here"};
         return convert(s, t);
       },
       ConvertResult::WriteFailed, "読み取り専用のドライブです"},
      {"drawing larger than the process may write",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.dir.Write("src/x.jws", LinesJws(400));  // about 19 kB of output
         t = f.out + "x.jww";
         return ConvertInChild(s, t, 0, [] {
           // The write past the limit fails with EFBIG instead of a signal.
           ::signal(SIGXFSZ, SIG_IGN);
           rlimit limit{};
           ::getrlimit(RLIMIT_FSIZE, &limit);
           limit.rlim_cur = 4096;
           ::setrlimit(RLIMIT_FSIZE, &limit);
         });
       },
       ConvertResult::WriteFailed, "ファイルが大きすぎます（保存先のドライブに置ける大きさを超えています）"},
      {"the backup's name is a folder",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.dir.Write("src/x.jws", LinesJws(3));
         t = f.dir.Write("out/x.jww", std::string("earlier drawing"));
         fs::create_directory(f.out + "x.BAK");
         return convert(s, t);
       },
       ConvertResult::WriteFailed,
       "保存先の同じ名前のファイルを「x.BAK」として残せません。同じ名前のフォルダがあります"},
      {"the target's name is a folder",
       [&](const Folders& f, std::string& s, std::string& t) {
         s = f.dir.Write("src/x.jws", LinesJws(3));
         t = f.out + "x.jww";
         fs::create_directory(t);
         return convert(s, t);
       },
       ConvertResult::WriteFailed, "保存先に同じ名前のフォルダ「x.jww」があります"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    Folders f;
    std::string source, target;
    const Made made = c.make(f, source, target);
    if (!made.outcome) {
      std::printf("[  SKIPPED ] %s: %s\n", c.name, made.skip.c_str());
      continue;
    }
    const ConvertOutcome& o = *made.outcome;
    ASSERT_EQ(o.Result, c.result) << o.Reason;
    EXPECT_EQ(ReportLine(source, target, o), "【失敗】" + source + " → " + target + "　理由：" + c.said);
  }
}

// A real drawing cut short: the reader stops inside what was kept, and the
// window says where.
TEST(FailureText, ACutSampleIsDamagedWhereTheReaderStopped) {
  Folders f;
  std::vector<uint8_t> bytes;
  const std::string sample = testing::ReadText(std::string(TENZU_TEST_DATA) + "/samples/jws/自動車側面-2.jws");
  ASSERT_GT(sample.size(), 1000u);
  bytes.assign(sample.begin(), sample.end());
  const size_t kept = bytes.size() / 2;
  bytes.resize(kept);
  const std::string source = f.dir.Write("src/car.jws", bytes);
  Drawing drawing;
  std::string reason;
  ASSERT_FALSE(ReadDrawingFile(source, drawing, reason));
  const FailureCause cause = ClassifyFailure(reason);
  EXPECT_EQ(cause.Kind, FailureKind::Damaged) << reason;
  ASSERT_TRUE(cause.Offset.has_value()) << reason;
  EXPECT_GE(*cause.Offset, 452u);  // the header is whole
  EXPECT_LT(*cause.Offset, kept);
  const std::string said = ReadFailureText(reason);
  EXPECT_TRUE(said.starts_with("ファイルが壊れています（先頭から ")) << said;
  EXPECT_TRUE(said.ends_with(" バイトの位置）")) << said;
}

// What the preview says for the files the drawing reader refuses, besides
// the system's failures above.
TEST(FailureText, DrawingsTheReaderRefusesAreToldByKind) {
  Folders f;
  std::vector<uint8_t> oldJww = {'J', 'w', 'w', 'D', 'a', 't', 'a', '.'};
  for (uint8_t b : {100, 0, 0, 0}) oldJww.push_back(b);
  oldJww.resize(4096, 0);
  const struct {
    const char* name;
    std::string bytes;
    std::string said;
  } cases[] = {
      {"notes.jww", "plain notes", "JWW・JWS形式の図面ではありません"},
      {"empty.jws", "", "JWW・JWS形式の図面ではありません"},
      {"header.jww", "JwwData.", "ファイルが壊れています（先頭から 8 バイトの位置）"},
      {"header.jws", "JwsData" + std::string(100, '\0'), "ファイルが壊れています"},
      {"old.jww", std::string(oldJww.begin(), oldJww.end()), "対応していない古い版のJWWファイルです（版 100）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing drawing;
    std::string reason;
    ASSERT_FALSE(ReadDrawingFile(f.dir.Write(c.name, c.bytes), drawing, reason));
    EXPECT_EQ(ReadFailureText(reason), c.said) << reason;
  }
  Drawing drawing;
  std::string reason;
  ASSERT_FALSE(ReadDrawingFile(f.dir.File("missing.jww"), drawing, reason));
  EXPECT_EQ(ReadFailureText(reason), "ファイルが見つかりません");
  EXPECT_EQ(ReadFailureText(kOutOfMemoryText), "メモリが足りません");
}

// The system's failures are known by their text in either step; the words
// around them that tenzu adds are known too, and a reason of no known kind
// is shown as it is (escaped), never dropped.
TEST(FailureText, ReasonsAreClassifiedByKind) {
  const struct {
    std::string reason;
    FailureKind kind;
  } cases[] = {
      {SystemErrorText(ENOENT), FailureKind::NotFound},
      {SystemErrorText(ENOTDIR), FailureKind::NotFound},
      {SystemErrorText(EACCES), FailureKind::NoPermission},
      {SystemErrorText(EPERM), FailureKind::NoPermission},
      {SystemErrorText(ENOSPC), FailureKind::DiskFull},
      {SystemErrorText(EDQUOT), FailureKind::DiskFull},
      {SystemErrorText(EROFS), FailureKind::ReadOnly},
      {SystemErrorText(EFBIG), FailureKind::TooLarge},
      {SystemErrorText(ENOMEM), FailureKind::OutOfMemory},
      {kOutOfMemoryText, FailureKind::OutOfMemory},
      {SystemErrorText(EISDIR), FailureKind::IsAFolder},
      {SystemErrorText(EIO), FailureKind::Other},
      {"", FailureKind::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyFailure(c.reason).Kind, c.kind) << c.reason;
  EXPECT_EQ(SaveFailureText(SystemErrorText(EIO)), "保存できません（" + SystemErrorText(EIO) + "）");
  EXPECT_EQ(ReadFailureText("bad\x1b"
                            "byte"),
            "読み込めません（bad\\x1bbyte）");
  EXPECT_EQ(SaveFailureText(kCannotMakeDurable + SystemErrorText(EIO)),
            "ディスクへの書き込みを完了できません。保存できません（" + SystemErrorText(EIO) + "）");
  EXPECT_EQ(SaveFailureText(kCannotKeepEarlierFile + std::string("a\nb.BAK: ") + SystemErrorText(EPERM)),
            "保存先の同じ名前のファイルを「a\\x0ab."
            "BAK」として残せません。アクセスが拒否されました（書き込みの権限がありません）");
}

}  // namespace
}  // namespace tenzu
