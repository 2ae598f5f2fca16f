// The plan refuses an item whose output would land on one of the batch's
// sources: its target or the target's ".BAK" name is a source given, by the
// same path, by another path or as a hard link. The batch then leaves every
// source as it was and converts the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "io/path_info.h"
#include "support/jws_writer.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::ScratchDir;

std::string Drawing() {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = 420;
  d.LayerGroups.resize(16);
  const std::vector<uint8_t> bytes = testing::WriteJws(d);
  return std::string(bytes.begin(), bytes.end());
}

TEST(SourceOverwrites, OutputsLandingOnASourceAreRefused) {
  ScratchDir d;
  const std::string jws = Drawing();
  const char* const sources[] = {"in/a.jws", "in/b.jws", "in/c.jws", "in/e.jws",
                                 "in/f.jws", "in/g.jws", "in/h.jws", "in/k.BAK"};
  fs::create_directories(d.Path() / "in" / "x");
  fs::create_directories(d.Path() / "out");
  for (const char* name : sources) d.Write(name, jws);
  d.Write("in/old.jww", std::string("a drawing given as a source"));
  // A hard link from the save folder to a source, where the system makes one.
  std::error_code error;
  fs::create_hard_link(d.Path() / "in" / "f.jws", d.Path() / "out" / "f.jww", error);
  const bool links = !error;
  const std::string in = d.Folder() + "in/", out = d.Folder() + "out/";
  struct Case {
    BatchItem item;
    const char* lands;  // the source the output would land on; nullptr: planned
    bool backup;
  };
  std::vector<Case> cases = {
      {{in + "a.jws", out + "a.jww"}, nullptr, false},
      {{in + "old.jww", out + "old.jww", true}, nullptr, false},
      {{in + "b.jws", in + "old.jww"}, "in/old.jww", false},  // another item's source
      {{in + "c.jws", in + "c.jws"}, "in/c.jws", false},      // its own source
      {{in + "e.jws", out + "e.jww"}, nullptr, false},
      {{in + "g.jws", in + "x/../e.jws"}, "in/e.jws", false},  // another path to a source
      {{in + "k.BAK", out + "k.jww", true}, nullptr, false},
      {{in + "h.jws", in + "k.jww"}, "in/k.BAK", true},  // its backup name is a source
  };
  if (links) cases.push_back({{in + "f.jws", out + "f.jww"}, "in/f.jws", false});

  std::vector<BatchItem> candidates;
  for (const Case& c : cases) candidates.push_back(c.item);
  const BatchPlan plan = ResolveTargets(candidates);
  size_t k = 0;
  for (const Case& c : cases) {
    if (!c.lands) {
      EXPECT_TRUE(std::any_of(plan.Items.begin(), plan.Items.end(), [&](const BatchItem& i) {
        return i.Source == c.item.Source;
      })) << c.item.Source;
      continue;
    }
    ASSERT_LT(k, plan.Overwrites.size()) << c.item.Source;
    const SourceOverwrite& w = plan.Overwrites[k++];
    EXPECT_EQ(w.Item.Source, c.item.Source);
    EXPECT_EQ(w.Backup, c.backup) << c.item.Source;
    FileId told, expected;
    ASSERT_TRUE(FileIdOf(w.Source, told) && FileIdOf(d.File(c.lands), expected)) << w.Source;
    EXPECT_EQ(told, expected) << c.item.Source;
  }
  EXPECT_EQ(k, plan.Overwrites.size());
  EXPECT_TRUE(plan.Collisions.empty());

  // Pictures keep no backup: a ".BAK" name that is a source refuses nothing there.
  const BatchPlan pictures =
      ResolveTargets({{in + "h.jws", in + "k.png"}, {in + "k.BAK", out + "k.png"}}, BackupNames::None);
  EXPECT_TRUE(pictures.Overwrites.empty());
  EXPECT_EQ(pictures.Items.size(), 2u);

  // The batch of the plan converts the rest and leaves every source whole.
  RunBatch(plan.Items, {}, 2);
  EXPECT_EQ(ReadText(in + "old.jww"), "a drawing given as a source");
  for (const char* name : sources) EXPECT_EQ(ReadText(d.File(name)), jws) << name;
  EXPECT_FALSE(fs::exists(d.Path() / "in" / "k.jww"));
  for (const char* name : {"a.jww", "e.jww", "k.jww"}) EXPECT_TRUE(fs::exists(d.Path() / "out" / name)) << name;
  if (!links) GTEST_SKIP() << "the other cases ran, but this system made no hard link";
  EXPECT_EQ(ReadText(out + "f.jww"), jws);
}

}  // namespace
}  // namespace tenzu
