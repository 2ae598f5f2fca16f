// The list of entity kinds (model/entity_kinds.h) as the readers, the JWW
// writer and the walkers of an entity list meet it, and the list of header
// tables as copying a header walks it.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>
#include <vector>

#include "formats/jws.h"
#include "formats/jww.h"
#include "model/entities.h"
#include "support/jws_writer.h"
#include "support/jww_fixtures.h"

namespace tenzu {
namespace {

// A record of kind K, told apart from those of the other kinds by its
// group and from the other rounds by its flag; pen and line type are ones
// every kind keeps as they are.
template <class K>
typename K::Record Sample(int round) {
  typename K::Record r;
  r.Group = static_cast<uint32_t>(100 + K::kKind);
  r.PenStyle = 1;
  r.PenColor = 2;
  r.Layer = static_cast<uint16_t>(K::kKind);
  r.Flag = static_cast<uint16_t>(round);
  // The files here carry a dimension's SXF part: one held reads back the same.
  if constexpr (std::is_same_v<typename K::Record, Dimension>) r.Sxf.Emplace();
  return r;
}

// Two records of every kind in the list, the kinds taking turns.
template <class List>
void AddEveryKindTwice(List& list) {
  for (int round = 0; round < 2; ++round)
    ForEachEntityKind([&]<class K>(K) { testing::Append(list, Sample<K>(round)); });
}

TEST(EntityKinds, JwsReaderReadsEveryKindIntoItsOwnArray) {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = 420;
  d.LayerGroups.resize(16);
  AddEveryKindTwice(d);
  BlockDefinition def;
  def.Number = 1;
  AddEveryKindTwice(def);
  d.BlockDefinitions.Add(def);
  d.BlockDefinitionCount = 1;

  JwsDocument read;
  std::string error;
  ASSERT_TRUE(ParseJws(testing::WriteJws(d), read, &error)) << error;
  EXPECT_EQ(read.EntityCount, static_cast<int32_t>(2 * kEntityKindCount));
  EXPECT_EQ(read.Refs, d.Refs);
  ASSERT_EQ(read.BlockDefinitions.Size(), 1u);
  const BlockDefinition readDef = read.BlockDefinitions.Get(0);
  EXPECT_EQ(readDef.Refs, def.Refs);
  ForEachEntityKind([&]<class K>(K) {
    EXPECT_EQ(K::Records(read), K::Records(d)) << K::kClassName;
    EXPECT_EQ(K::Records(readDef), K::Records(def)) << K::kClassName;
  });
}

TEST(EntityKinds, JwwWriterWritesEveryKindThatTheReaderReadsBack) {
  JwwDocument d = testing::EmptyJwwDrawing(420);
  AddEveryKindTwice(d);
  ByteWriter out;
  WriteJwwHeader(out, 420, d);
  WriteJwwBody(out, 420, d);

  JwwDocument read;
  std::string error;
  ASSERT_TRUE(ParseJwwFile(out.Buffer(), read, &error)) << error;
  EXPECT_EQ(read.Refs, d.Refs);
  ForEachEntityKind([&]<class K>(K) {
    const auto& written = K::Records(d);
    const auto& back = K::Records(read);
    ASSERT_EQ(back.size(), written.size()) << K::kClassName;
    for (size_t i = 0; i < back.size(); ++i)
      EXPECT_EQ(static_cast<const EntityAttributes&>(back[i]), static_cast<const EntityAttributes&>(written[i]))
          << K::kClassName << ' ' << i;
  });
}

TEST(EntityKinds, VisitEntityHandsOverTheRecordAnEntryNames) {
  EntityList l;
  AddEveryKindTwice(l);
  for (const EntityRef& r : l.Refs) {
    int calls = 0;
    EXPECT_TRUE(VisitEntity(l, r, [&]<class Rec>(const Rec& rec) {
      ++calls;
      using K = ArchiveClassOf<Rec>;
      EXPECT_EQ(K::kKind, r.Kind);
      EXPECT_EQ(&rec, &K::Records(l)[static_cast<size_t>(r.Index)]);
    }));
    EXPECT_EQ(calls, 1);
  }
}

TEST(EntityKinds, VisitEntityPassesOverEntriesThatNameNoRecord) {
  EntityList l;
  AddEveryKindTwice(l);
  const std::vector<EntityRef> broken = {
      {0, 0},         {-1, 0},        {kLastEntityKind + 1, 0}, {kKindBlockDefinition, 0},
      {INT32_MIN, 0}, {kKindLine, 2}, {kKindText, -1},          {kKindBlockInsert, INT32_MAX}};
  for (const EntityRef& r : broken)
    EXPECT_FALSE(VisitEntity(l, r, [&](const auto&) { ADD_FAILURE() << r.Kind << ' ' << r.Index; }))
        << r.Kind << ' ' << r.Index;
}

TEST(HeaderTables, CopyJwwHeaderCopiesEveryTableAndLeavesTheDrawing) {
  const JwwDocument from = testing::VariedJwwDrawing(600);
  JwwDocument to;
  AddEveryKindTwice(to);
  const EntityList drawing = to;
  CopyJwwHeader(from, to);
  EXPECT_TRUE(testing::SameHeaderAndTables(from, to));
  EXPECT_EQ(static_cast<const EntityList&>(to), drawing);
}

}  // namespace
}  // namespace tenzu
