// Nothing of the user's is lost and no failure passes as success: the save
// folder under real failures (a full disk, a read-only folder, a backup name
// that cannot be replaced, no /proc), unreadable sources, colliding targets,
// two batches into one folder and the leftovers of a killed batch.
//
// Real failures need a mount or another user; where the system refuses them
// (not the superuser, no mount namespace) those cases are skipped.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/convert.h"
#include "formats/jww.h"
#include "io/folder_lock.h"
#include "io/staged_file.h"
#include "support/jws_writer.h"
#include "support/real_failures.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::Append;
using testing::ChildRun;
using testing::InChild;
using testing::kNobody;
using testing::Mount;
using testing::ReadText;
using testing::ScratchDir;

// A JWS document of `lines` lines: about 47 bytes each in the output.
std::vector<uint8_t> LinesJws(int lines, double scale = 1.0) {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = 420;
  d.LayerGroups.resize(16);
  for (auto& g : d.LayerGroups) g.Scale = scale;
  for (int i = 0; i < lines; ++i) {
    Line s;
    s.PenStyle = 1;
    s.PenColor = 2;
    s.EndX = i;
    Append(d, s);
  }
  return testing::WriteJws(d);
}

// The names in a folder, hidden ones included.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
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

struct SaveFolder {
  ScratchDir dir;
  std::string src, out;
  SaveFolder() {
    fs::create_directory(dir.Path() / "src");
    fs::create_directory(dir.Path() / "out");
    src = dir.Folder() + "src/";
    out = dir.Folder() + "out/";
  }
};

// ---------------------------------------------------------------------------
// The save folder under real failures

TEST(SaveFolderFailures, FullDiskKeepsTheEarlierTargetAndBackup) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs the superuser";
  SaveFolder f;
  Mount disk;
  if (!Mount::Tmpfs(f.out, "96k", disk)) GTEST_SKIP() << "tmpfs cannot be mounted here";
  f.dir.Write("out/x.jww", std::string("earlier drawing"));
  f.dir.Write("out/x.BAK", std::string("earlier backup"));
  const std::string source = f.dir.Write("src/x.jws", LinesJws(4000));  // about 200 kB of output

  // Twice through a batch, then once alone: re-running into a full disk
  // must not turn the target into the backup.
  for (int run = 0; run < 2; ++run) {
    const BatchResult r = RunBatch({BatchItem{source, f.out + "x.jww"}}, {}, 1);
    ASSERT_EQ(r.Outcomes.size(), 1u);
    EXPECT_EQ(Describe(r.Outcomes[0]), "WriteFailed: No space left on device") << run;
  }
  EXPECT_EQ(Describe(Convert(source, f.out + "x.jww")), "WriteFailed: No space left on device");
  EXPECT_EQ(ReadText(f.out + "x.jww"), "earlier drawing");
  EXPECT_EQ(ReadText(f.out + "x.BAK"), "earlier backup");
  EXPECT_EQ(Names(f.out), (std::set<std::string>{"x.BAK", "x.jww"}));

  // A drawing that fits still converts on the same disk, with its backup.
  const std::string small = f.dir.Write("src/x.jws", LinesJws(10));
  const ConvertOutcome ok = Convert(small, f.out + "x.jww");
  EXPECT_EQ(Describe(ok), "Converted: ");
  EXPECT_TRUE(ok.BackedUp);
  EXPECT_EQ(ReadText(f.out + "x.BAK"), "earlier drawing");
}

TEST(SaveFolderFailures, ReadOnlyFolderChangesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "a read-only mount needs the superuser";
  SaveFolder f;
  f.dir.Write("out/x.jww", std::string("earlier drawing"));
  const std::string source = f.dir.Write("src/x.jws", LinesJws(10));
  Mount ro;
  if (!Mount::ReadOnly(f.out, ro)) GTEST_SKIP() << "bind mounts are refused here";
  EXPECT_EQ(Describe(Convert(source, f.out + "x.jww")), "WriteFailed: Read-only file system");
  EXPECT_EQ(ReadText(f.out + "x.jww"), "earlier drawing");
  EXPECT_EQ(Names(f.out), std::set<std::string>{"x.jww"});
}

TEST(SaveFolderFailures, BackupNameThatIsAFolderStopsTheItem) {
  SaveFolder f;
  f.dir.Write("out/x.jww", std::string("earlier drawing"));
  fs::create_directory(f.out + "x.BAK");
  f.dir.Write("out/x.BAK/inside", std::string("kept"));
  const std::string source = f.dir.Write("src/x.jws", LinesJws(10));
  const BatchResult r = RunBatch({BatchItem{source, f.out + "x.jww"}}, {}, 1);
  EXPECT_EQ(Describe(r.Outcomes[0]), "WriteFailed: cannot keep the earlier file as x.BAK: Is a directory");
  EXPECT_FALSE(r.Outcomes[0].BackedUp);
  EXPECT_EQ(ReadText(f.out + "x.jww"), "earlier drawing");
  EXPECT_EQ(ReadText(f.out + "x.BAK/inside"), "kept");
  EXPECT_EQ(Names(f.out), (std::set<std::string>{"x.BAK", "x.jww"}));
}

TEST(SaveFolderFailures, BackupOfSomeoneElseInASharedFolderStopsTheItem) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs the superuser";
  SaveFolder f;
  // A shared folder (sticky, writable by all): the earlier target is the
  // converting user's, the earlier backup someone else's.
  fs::permissions(f.out, fs::perms::all | fs::perms::sticky_bit);
  fs::permissions(f.dir.Path(), fs::perms::all);
  fs::permissions(f.src, fs::perms::all);
  const std::string target = f.dir.Write("out/x.jww", std::string("earlier drawing"));
  ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
  f.dir.Write("out/x.BAK", std::string("someone else's backup"));
  const std::string source = f.dir.Write("src/x.jws", LinesJws(10));
  fs::permissions(source, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  const ChildRun run = InChild([&] { return Describe(Convert(source, target)); }, kNobody);
  ASSERT_TRUE(run.ran) << "could not act as another user";
  EXPECT_EQ(run.said, "WriteFailed: cannot keep the earlier file as x.BAK: Operation not permitted");
  EXPECT_EQ(ReadText(target), "earlier drawing");
  EXPECT_EQ(ReadText(f.out + "x.BAK"), "someone else's backup");
  EXPECT_EQ(Names(f.out), (std::set<std::string>{"x.BAK", "x.jww"}));
}

TEST(SaveFolderFailures, WithoutProcTheTemporaryNameWayWorksForLongNames) {
  if (::geteuid() != 0) GTEST_SKIP() << "hiding /proc needs the superuser";
  SaveFolder f;
  // 250 bytes: a temporary name made by adding to the target's name would
  // pass the file system's 255.
  const std::string stem(246, 'n');
  const std::string source = f.dir.Write("src/" + stem + ".jws", LinesJws(10));
  const std::string target = f.out + stem + ".jww";
  f.dir.Write("out/" + stem + ".jww", std::string("earlier drawing"));
  const ChildRun run = InChild(
      [&] {
        const bool noProc = ::access("/proc/self/fd", F_OK) != 0;
        return std::string(noProc ? "no /proc, " : "/proc, ") + Describe(Convert(source, target));
      },
      0, true);
  ASSERT_TRUE(run.ran) << "no mount namespace here";
  EXPECT_EQ(run.said, "no /proc, Converted: ");
  EXPECT_TRUE(IsJwwFile(target));
  EXPECT_EQ(ReadText(f.out + stem + ".BAK"), "earlier drawing");
  EXPECT_EQ(Names(f.out), (std::set<std::string>{stem + ".BAK", stem + ".jww"}));
}

// ---------------------------------------------------------------------------
// Sources that cannot be read are failures with the system's reason

TEST(UnreadableSources, FailWithTheirReason) {
  SaveFolder f;
  const std::string good = f.dir.Write("src/good.jws", LinesJws(3));
  const std::string gone = f.dir.Write("src/gone.jws", LinesJws(3));
  fs::create_directory(f.src + "folder.jws");
  const std::string cut = f.dir.Write("src/cut.jws", std::string("JwsData") + std::string(300, '\0'));
  const BatchPlan plan = PlanBatch(f.src, {"good.jws", "gone.jws", "folder.jws", "cut.jws"}, f.out);
  ASSERT_EQ(plan.Items.size(), 4u);
  fs::remove(gone);  // removed after the plan was made, before its conversion

  const BatchResult r = RunBatch(plan.Items, {}, 2);
  EXPECT_EQ(Describe(r.Outcomes[0]), "Converted: ");
  EXPECT_EQ(Describe(r.Outcomes[1]), "JwsUnreadable: No such file or directory");
  EXPECT_EQ(Describe(r.Outcomes[2]), "JwsUnreadable: Is a directory");
  // The reader says where and why.
  EXPECT_EQ(Describe(r.Outcomes[3]), "JwsUnreadable: file ends inside the header");
  EXPECT_EQ(Names(f.out), std::set<std::string>{"good.jww"});
}

TEST(UnreadableSources, WithoutReadPermissionFailWithTheReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs the superuser";
  SaveFolder f;
  fs::permissions(f.dir.Path(), fs::perms::all);
  fs::permissions(f.out, fs::perms::all);
  const std::string locked = f.dir.Write("src/locked.jws", LinesJws(3));
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
  const ChildRun run = InChild(
      [&] {
        JwsDocument jws;
        JwwDocument jww;
        return Describe(ConvertJwsToJww(locked, f.out + "locked.jww", {}, jws, jww, true));
      },
      kNobody);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.said, "JwsUnreadable: Permission denied");
  EXPECT_TRUE(Names(f.out).empty());
}

// ---------------------------------------------------------------------------
// Targets claimed by more than one source

TEST(TargetCollisions, AreRefusedBeforeAnythingIsWritten) {
  ScratchDir d;
  for (const char* sub : {"a", "b", "c"}) fs::create_directory(d.Path() / sub);
  for (const char* name : {"a/x.jws", "b/x.jws", "a/y.jws", "a/y.JWS", "a/z.jws", "c/Z.jws", "a/one.jws", "a/solo.jws"})
    d.Write(name, LinesJws(1));
  fs::create_symlink(d.File("a/one.jws"), d.File("c/link.jws"));
  const std::string o = "/save/";
  auto item = [&](const char* src, const char* target) { return BatchItem{d.File(src), o + target}; };
  const BatchPlan plan = ResolveTargets({
      item("a/x.jws", "x.jww"),
      item("a/one.jws", "one.jww"),
      item("b/x.jws", "x.jww"),
      item("a/y.jws", "y.jww"),
      item("a/y.JWS", "y.jww"),
      item("a/z.jws", "z.jww"),
      item("c/Z.jws", "Z.jww"),        // one name on Windows and macOS
      item("a/one.jws", "one.jww"),    // the same file again
      item("c/link.jws", "link.jww"),  // the same file by another path
      item("a/solo.jws", "solo.jww"),
  });
  ASSERT_EQ(plan.Collisions.size(), 3u);
  EXPECT_EQ(plan.Collisions[0].Target, o + "x.jww");
  EXPECT_EQ(plan.Collisions[0].Sources, (std::vector<std::string>{d.File("a/x.jws"), d.File("b/x.jws")}));
  EXPECT_EQ(plan.Collisions[1].Sources, (std::vector<std::string>{d.File("a/y.jws"), d.File("a/y.JWS")}));
  EXPECT_EQ(plan.Collisions[2].Sources, (std::vector<std::string>{d.File("a/z.jws"), d.File("c/Z.jws")}));
  EXPECT_EQ(plan.Repeated, (std::vector<std::string>{d.File("a/one.jws"), d.File("c/link.jws")}));
  ASSERT_EQ(plan.Items.size(), 2u);
  EXPECT_EQ(plan.Items[0].Source, d.File("a/one.jws"));
  EXPECT_EQ(plan.Items[1].Source, d.File("a/solo.jws"));
}

TEST(TargetCollisions, WindowPlanRefusesNamesDifferingInExtensionCase) {
  SaveFolder f;
  f.dir.Write("src/p.jws", LinesJws(1));
  f.dir.Write("src/p.JWS", LinesJws(2));
  f.dir.Write("src/q.jws", LinesJws(1));
  f.dir.Write("out/p.jww", std::string("earlier drawing"));
  const BatchPlan plan = PlanBatch(f.src, {"p.jws", "p.JWS", "q.jws"}, f.out);
  ASSERT_EQ(plan.Collisions.size(), 1u);
  EXPECT_EQ(plan.Collisions[0].Target, f.out + "p.jww");
  ASSERT_EQ(plan.Items.size(), 1u);
  EXPECT_EQ(plan.Items[0].Target, f.out + "q.jww");
  RunBatch(plan.Items, {}, 2);
  EXPECT_EQ(ReadText(f.out + "p.jww"), "earlier drawing");
  EXPECT_EQ(Names(f.out), (std::set<std::string>{"p.jww", "q.jww"}));
}

TEST(BatchPlanCounts, ExistingTargetsAreTheFutureBackups) {
  SaveFolder f;
  f.dir.Write("out/a.jww", std::string("earlier"));
  fs::create_directory(f.out + "b.jww");  // a folder is no earlier drawing
  const std::vector<BatchItem> items = {
      {f.src + "a.jws", f.out + "a.jww"}, {f.src + "b.jws", f.out + "b.jww"}, {f.src + "c.jws", f.out + "c.jww"}};
  EXPECT_EQ(CountExistingTargets(items), 1u);
}

// ---------------------------------------------------------------------------
// Two batches into one folder, and what a killed batch leaves

TEST(FolderLocking, ASecondBatchWaitsForTheFirst) {
  SaveFolder f;
  const std::string source = f.dir.Write("src/a.jws", LinesJws(3));
  FolderLock first;
  ASSERT_EQ(first.Acquire(f.out), FolderLock::Result::Locked);
  // Another holder in the same process still conflicts: the lock belongs
  // to each opening of the folder.
  std::atomic<bool> cancel{false};
  int waits = 0;
  FolderLock second;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel = true;
  });
  EXPECT_EQ(second.Acquire(
                f.out, [&] { ++waits; }, &cancel, 5),
            FolderLock::Result::Cancelled);
  canceller.join();
  EXPECT_EQ(waits, 1);
  EXPECT_FALSE(second.Held());

  // A batch that finds the folder locked says so, waits, then runs.
  std::vector<std::string> waited, locked;
  BatchOptions options;
  options.OnWaitForFolder = [&](const std::string& folder) { waited.push_back(folder); };
  options.OnFolderLocked = [&](const std::string& folder) { locked.push_back(folder); };
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    first.Release();
  });
  const BatchResult r = RunBatch({BatchItem{source, f.out + "a.jww"}}, {}, options);
  releaser.join();
  EXPECT_EQ(waited, std::vector<std::string>{f.out});
  EXPECT_EQ(locked, std::vector<std::string>{f.out});
  EXPECT_EQ(Describe(r.Outcomes[0]), "Converted: ");

  // Cancelled while waiting: nothing is started or written.
  ASSERT_EQ(first.Acquire(f.out), FolderLock::Result::Locked);
  std::atomic<bool> stop{true};
  options.Cancel = &stop;
  const BatchResult none = RunBatch({BatchItem{source, f.out + "b.jww"}}, {}, options);
  EXPECT_FALSE(none.Started[0]);
  EXPECT_FALSE(fs::exists(f.out + "b.jww"));
}

TEST(Leftovers, OnlyOurTemporaryNamesAreRemoved) {
  const std::pair<const char*, bool> names[] = {{".tenzu-0123abcd.tmp", true},   {".tenzu-0123ABCD.tmp", false},
                                                {".tenzu-0123abc.tmp", false},   {"tenzu-0123abcd.tmp", false},
                                                {".tenzu-0123abcd.tmp~", false}, {".tenzu-0123abcg.tmp", false},
                                                {".tenzu-0123abcd.TMP", false},  {".plan.jww.0123456789ab.tmp", false}};
  for (auto [name, ours] : names) EXPECT_EQ(IsStagingName(name), ours) << name;

  SaveFolder f;
  for (auto [name, ours] : names) f.dir.Write(std::string("out/") + name, std::string("x"));
  fs::create_directory(f.out + ".tenzu-feedbeef.tmp");  // a folder is never ours
  f.dir.Write("out/.tenzu-99999999.tmp", std::string("leftover"));
  const std::string source = f.dir.Write("src/a.jws", LinesJws(3));
  const BatchResult r = RunBatch({BatchItem{source, f.out + "a.jww"}}, {}, 1);
  EXPECT_EQ(r.LeftoversRemoved, 2u);
  std::set<std::string> expected = {"a.jww", ".tenzu-feedbeef.tmp"};
  for (auto [name, ours] : names)
    if (!ours) expected.insert(name);
  EXPECT_EQ(Names(f.out), expected);
}

TEST(Durability, GroupsStayWithinTheOpenFileLimit) {
  // Drawings wait, open, for their group's sync: with few files allowed
  // open, groups shrink instead of failing.
  SaveFolder f;
  std::vector<BatchItem> items;
  const std::vector<uint8_t> bytes = LinesJws(2);
  for (int i = 0; i < 400; ++i) {
    const std::string name = "p" + std::to_string(i);
    items.push_back({f.dir.Write("src/" + name + ".jws", bytes), f.out + name + ".jww"});
  }
  const ChildRun run = InChild([&] {
    struct rlimit few {};
    few.rlim_cur = few.rlim_max = 80;
    if (::setrlimit(RLIMIT_NOFILE, &few) != 0) return std::string("setrlimit failed");
    BatchOptions options;
    options.Jobs = 2;
    options.GroupAge = std::chrono::hours(1);
    const BatchResult r = RunBatch(items, {}, options);
    std::string said;
    for (const ConvertOutcome& o : r.Outcomes)
      if (o.Result != ConvertResult::Converted) said += Describe(o) + "\n";
    return said.empty() ? std::string("all converted") : said;
  });
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.said, "all converted");
  EXPECT_EQ(Names(f.out).size(), 400u);
}

TEST(StagedFiles, DroppedOrFailedLeaveNothing) {
  SaveFolder f;
  {
    StagedFile staged;
    std::string error;
    ASSERT_TRUE(staged.Create(f.out, error)) << error;
    ASSERT_EQ(::write(static_cast<int>(staged.Handle()), "abc", 3), 3);
  }  // dropped without a name
  EXPECT_TRUE(Names(f.out).empty());

  // Committing over a folder of the target's name fails and leaves it.
  fs::create_directory(f.out + "t.jww");
  StagedFile staged;
  std::string error;
  bool backedUp = true;
  ASSERT_TRUE(staged.Create(f.out, error));
  EXPECT_FALSE(staged.Commit(f.out + "t.jww", f.out + "t.BAK", backedUp, error));
  EXPECT_EQ(error, "a folder has the name t.jww");
  EXPECT_FALSE(backedUp);
  staged.Discard();
  EXPECT_EQ(Names(f.out), std::set<std::string>{"t.jww"});
}

}  // namespace
}  // namespace tenzu
