#include "formats/entity_section.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "formats/entity_layouts.h"
#include "io/file_read.h"

namespace tenzu {
namespace {

// Records are loaded by walking their layouts (formats/entity_layouts.h).
// Each fixed run takes one bounds check and is then copied out of a stack
// buffer; an attribute block and the run after it are loaded as one run.
using namespace entlayout;

// Smallest possible objects on disk, for checking counts against the bytes
// left: a point (class reference, attribute block, X, Y, Temporary) and a
// block definition (class reference, attribute block, Number, Referenced,
// Time, empty Name, count).
constexpr size_t kMinEntityBytes = 2 + kLeastEntitySize;
constexpr size_t kMinBlockDefBytes = 2 + kLeastSize<BlockDefinitionFields> + 2;
static_assert(kMinEntityBytes == 2 + 13 + 20 && kMinBlockDefBytes == 2 + 13 + 12 + 1 + 2);

// Slot of "CDataList" in ArchiveState::ClassIndex.
constexpr int kBlockDefSlot = kKindBlockDefinition;

// Records per kind (index = EntityKind), gathered by the first pass so that
// the second can size every array exactly. Index 0 holds the number of
// entities read in all, which falls short of the containers' counts when the
// read fails inside one.
using KindCounts = std::array<int32_t, 8>;
constexpr size_t kAllKinds = 0;
static_assert(kLastEntityKind < std::tuple_size_v<KindCounts>);

// A record of every entity kind.
template <class Kinds>
struct RecordsOf;
template <class... K>
struct RecordsOf<std::tuple<K...>> {
  using Type = std::tuple<typename K::Record...>;
};
using EntityRecords = RecordsOf<EntityKinds>::Type;

// What the counting pass found: the records of the top-level list, those
// of every block definition together (they share one list), how many block
// definitions it began and the bytes of their names. The filling pass
// allocates from these, never from a count read from the file, so a count
// that the data does not bear out costs nothing.
struct Census {
  KindCounts top{};
  KindCounts definitions{};
  int32_t defsBegun = 0;
  size_t nameBytes = 0;
};

// Reserves an array that is about to be filled; a large one on huge pages.
template <class T>
void ReserveForFill(std::vector<T>& v, size_t n) {
  v.reserve(n);
  constexpr size_t kHugeFrom = size_t{8} << 20;
  if (n * sizeof(T) >= kHugeFrom) AdviseHugePages(v.data(), n * sizeof(T));
}

std::string At(size_t pos) { return " at offset " + std::to_string(pos); }

// One pass over the section. The counting pass (Fill = false) walks every object
// without keeping anything and records the number of records of each kind in
// each container; the filling pass then reads the same bytes into the
// drawing with every array reserved to its final size. Both passes check
// every read, so the filling pass fails where the counting pass failed, and
// after a failure the drawing holds the objects read before it.
template <bool WideAttr, bool Fill>
class SectionPass {
 public:
  using AttrRun = Attr::Run<WideAttr>;

  SectionPass(ByteReader in, int32_t version, Census& census, std::string* error)
      : in_(in), version_(version), census_(census), error_(error) {}

  // Where the pass stopped: after the last block definition when it succeeded.
  const ByteReader& Reader() const { return in_; }

  // Reads from the entity count to the end of the last block definition.
  bool Run(EntityList& drawing, BlockDefinitionList& definitions, int32_t& definitionCount) {
    const size_t countPos = in_.Pos();
    int32_t entCount = 0;
    if (!ReadArchiveCount(in_, entCount)) return Fail("file ends inside the entity count" + At(countPos));
    if (!CheckCount(entCount, kMinEntityBytes, "entity count", countPos)) return false;
    Prepare(drawing, census_.top);
    counting_ = &census_.top;
    if (!ReadList(drawing, entCount, 0, nullptr)) return false;

    const size_t defCountPos = in_.Pos();
    int32_t defCount = 0;
    if (!ReadArchiveCount(in_, defCount)) return Fail("file ends inside the block definition count" + At(defCountPos));
    if (defCount <= 0) return true;  // bit 31 set or none: no block definitions
    if (!CheckCount(defCount, kMinBlockDefBytes, "block definition count", defCountPos)) return false;
    // The definitions grow one by one up to the number the counting pass
    // began: a count that the data does not bear out allocates nothing.
    if constexpr (Fill) {
      definitions.Definitions.reserve(static_cast<size_t>(std::min(defCount, census_.defsBegun)));
      definitions.Names.reserve(census_.nameBytes);
    }
    Prepare(definitions.Entities, census_.definitions);
    counting_ = &census_.definitions;
    for (int32_t k = 1; k <= defCount; ++k) {
      if constexpr (!Fill) census_.defsBegun = k;
      if (!ReadBlockDef(definitions, definitionCount, k)) return false;
    }
    return true;
  }

 private:
  bool Fail(std::string why) {
    if (error_ && error_->empty()) *error_ = std::move(why);
    return false;
  }

  bool CheckCount(int32_t n, size_t minBytes, const char* what, size_t pos) {
    if (n < 0) return Fail(std::string(what) + " is negative" + At(pos));
    if (static_cast<uint64_t>(n) * minBytes > in_.Remaining())
      return Fail(std::string(what) + " " + std::to_string(n) + " exceeds what the remaining " +
                  std::to_string(in_.Remaining()) + " bytes can hold" + At(pos));
    return true;
  }

  template <class L, class Rec>
  bool LoadRun(Rec& r) {
    uint8_t buf[L::kSize];
    if (!in_.Raw(buf, sizeof buf)) return false;
    L::Load(buf, r);
    return true;
  }

  // A record, piece by piece along its layout.
  template <class Rec>
  bool Read(Rec& r) {
    return ReadRecord(r, LayoutFor<Rec>{});
  }
  template <class Rec, class... Pieces>
  bool ReadRecord(Rec& r, Record<Pieces...>) {
    return ReadPieces(r, PieceList<Pieces...>{});
  }

  template <class Rec>
  bool ReadPieces(Rec&, PieceList<>) {
    return true;
  }
  template <class Rec, class P, class... Rest>
  bool ReadPieces(Rec& r, PieceList<P, Rest...>) {
    return ReadPiece(r, P{}) && ReadPieces(r, PieceList<Rest...>{});
  }
  // The attribute block and the run after it, with one bounds check.
  template <class Rec, auto... Ms, class... Rest>
  bool ReadPieces(Rec& r, PieceList<Attr, Fields<Ms...>, Rest...>) {
    return LoadRun<Cat<AttrRun, Fields<Ms...>>>(r) && ReadPieces(r, PieceList<Rest...>{});
  }

  template <class Rec>
  bool ReadPiece(Rec& r, Attr) {
    return LoadRun<AttrRun>(static_cast<EntityAttributes&>(r));
  }
  template <class Rec, auto... Ms>
  bool ReadPiece(Rec& r, Fields<Ms...>) {
    return LoadRun<Fields<Ms...>>(r);
  }
  template <class Rec, auto M>
  bool ReadPiece(Rec& r, Str<M>) {
    if (ReadArchiveString(in_, r.*M)) return true;
    stringFailed_ = true;
    return false;
  }
  template <class Rec, auto M>
  bool ReadPiece(Rec& r, Nested<M>) {
    return Read(r.*M);
  }
  template <class Rec, class Cond, class... Pieces>
  bool ReadPiece(Rec& r, When<Cond, Pieces...>) {
    if (Cond::Holds(r, version_)) return ReadPieces(r, PieceList<Pieces...>{});
    return true;
  }
  // A record kept only when present; a reused record keeps its allocation.
  template <class Rec, auto M, auto Derive>
  bool ReadPiece(Rec& r, Held<M, Derive>) {
    auto& held = r.*M;
    if (!held) held.Emplace();
    return Read(*held);
  }
  // The long time form has 8 more bytes; the definition's position takes
  // its place.
  template <class Rec, auto M>
  bool ReadPiece(Rec& r, BlockTime<M>) {
    uint32_t time = 0;
    if (!in_.U32(time)) return false;
    if (time & BlockTime<M>::kLongFlag) {
      if (!in_.Skip(BlockTime<M>::kLongExtra)) return false;
      time = static_cast<uint32_t>(defNumber_);
    }
    r.*M = time;
    return true;
  }

  // Reads an entity's class tag and resolves it to a kind (1..7). A new
  // class receives NextIndex as its number; an unknown class name, or a
  // number that names no entity class, ends the read.
  bool ReadKind(int& kind) {
    const size_t pos = in_.Pos();
    if (!ReadObjectTag(in_, tag_)) return Fail("file ends inside a class tag" + At(pos));
    if (tag_.NewClass) {
      kind = 0;
      ForEachEntityKind([&]<class K>(K) {
        if (tag_.Name == K::kClassName) kind = K::kKind;
      });
      if (!kind) return Fail("unknown class \"" + tag_.Name + "\"" + At(pos));
      lastKind_ = 0;  // a class introduced again leaves its old number naming nothing
      state_.ClassIndex[static_cast<size_t>(kind)] = state_.NextIndex++;
      return true;
    }
    if (tag_.ClassNumber == lastNumber_ && lastKind_) {
      kind = lastKind_;
      return true;
    }
    for (int k = kFirstEntityKind; k <= kLastEntityKind; ++k) {
      const int32_t n = state_.ClassIndex[static_cast<size_t>(k)];
      if (n != 0 && static_cast<uint32_t>(n) == tag_.ClassNumber) {
        lastNumber_ = tag_.ClassNumber;
        lastKind_ = kind = k;
        return true;
      }
    }
    return Fail("class number " + std::to_string(tag_.ClassNumber) + " names no entity class" + At(pos));
  }

  // Keeps the record read at `position` of `list`; `kept`, when given,
  // counts the block definition's entities kept.
  template <class Rec>
  void Keep(EntityList& list, int32_t position, Rec& r, uint32_t* kept) {
    if constexpr (Fill) {
      // Refs is already sized to what the counting pass read; it grows only
      // should the passes ever disagree.
      if (static_cast<size_t>(position) >= list.Refs.size()) list.Refs.resize(static_cast<size_t>(position) + 1);
      AddEntity(list, position, std::move(r));
      list.EntityCount = position + 1;
      if (kept) ++*kept;
    } else {
      (void)list;
      (void)position;
      (void)kept;
      KindCounts& c = *counting_;
      ++c[static_cast<size_t>(ArchiveClassOf<Rec>::kKind)];
      ++c[kAllKinds];
    }
  }

  // Gives a list its Refs and reserves each kind's array to the number of
  // records the counting pass found for it. Refs holds the entities the
  // counting pass read, which is the count read unless the read failed
  // inside it; EntityCount follows the entities kept.
  void Prepare(EntityList& list, const KindCounts& c) {
    if constexpr (Fill) {
      list.EntityCount = 0;
      ReserveForFill(list.Refs, static_cast<size_t>(c[kAllKinds]));
      list.Refs.resize(static_cast<size_t>(c[kAllKinds]));
      ForEachEntityKind(
          [&]<class K>(K) { ReserveForFill(K::Records(list), static_cast<size_t>(c[static_cast<size_t>(K::kKind)])); });
    } else {
      (void)list;
      (void)c;
    }
  }

  // One entity of record type Rec at `position` of `list`. The filling pass
  // reads into a fresh record and keeps it; the counting pass reads records
  // that hold strings into one it reuses, whose strings keep their capacity.
  template <class Rec>
  bool ReadEntity(EntityList& list, int32_t position, uint32_t* kept) {
    if constexpr (Fill || std::is_trivially_copyable_v<Rec>) {
      Rec r;
      if (!Read(r)) return false;
      Keep(list, position, r, kept);
    } else {
      Rec& r = std::get<Rec>(scratch_);
      if (!Read(r)) return false;
      Keep(list, position, r, kept);
    }
    return true;
  }

  // `entCount` entities into `list` from position `first` on: the
  // document's drawing, or a block definition's run of the shared list;
  // every entity advances NextIndex once complete.
  bool ReadList(EntityList& list, int32_t entCount, uint32_t first, uint32_t* kept) {
    for (int32_t read = 0; read < entCount; ++read) {
      int kind = 0;
      if (!ReadKind(kind)) return false;
      const size_t pos = in_.Pos();
      bool ok = false;
      const char* className = "";
      WithEntityKind(kind, [&]<class K>(K) {
        ok = ReadEntity<typename K::Record>(list, static_cast<int32_t>(first) + read, kept);
        className = K::kClassName;
      });
      if (!ok) return Fail(std::string("file ends inside a \"") + className + "\" object" + At(pos));
      ++state_.NextIndex;
    }
    return true;
  }

  // Block definition `k` (1-based): its tag must introduce or name
  // "CDataList". The filling pass appends it to `definitions`, its entities
  // to their shared list.
  bool ReadBlockDef(BlockDefinitionList& definitions, int32_t& definitionCount, int32_t k) {
    const size_t pos = in_.Pos();
    if (!ReadObjectTag(in_, tag_)) return Fail("file ends inside a class tag" + At(pos));
    int32_t& listClass = state_.ClassIndex[kBlockDefSlot];
    if (tag_.NewClass) {
      if (tag_.Name != kBlockDefinitionClassName)
        return Fail("unknown class \"" + tag_.Name + "\" where a block definition belongs" + At(pos));
      listClass = state_.NextIndex++;
    } else if (listClass == 0 || static_cast<uint32_t>(listClass) != tag_.ClassNumber) {
      return Fail("class number " + std::to_string(tag_.ClassNumber) + " does not name \"CDataList\"" + At(pos));
    }
    const size_t dataPos = in_.Pos();
    defNumber_ = k;
    stringFailed_ = false;
    BlockDefinitionFields fields;
    const bool read = Read(fields);
    StoredBlockDefinition* def = nullptr;
    if constexpr (Fill) {
      // Kept even when its name is cut short, as the definition read so far.
      if (!read) fields.Name.clear();
      def = &definitions.AddFields(fields);
      definitionCount = k;
    } else {
      (void)definitionCount;
      census_.nameBytes += read ? fields.Name.size() : 0;
    }
    if (!read) {
      if (stringFailed_)
        return Fail("file ends inside the name of block definition " + std::to_string(k) + At(dataPos));
      return Fail("file ends inside block definition " + std::to_string(k) + At(dataPos));
    }
    const size_t countPos = in_.Pos();
    int32_t entCount = 0;
    if (!ReadArchiveCount(in_, entCount))
      return Fail("file ends inside the entity count of block definition " + std::to_string(k) + At(countPos));
    if (!CheckCount(entCount, kMinEntityBytes, "block definition entity count", countPos)) return false;
    ++state_.NextIndex;  // the definition's own object number, before its entities
    if constexpr (Fill) return ReadList(definitions.Entities, entCount, def->FirstRef, &def->RefCount);
    return ReadList(definitions.Entities, entCount, 0, nullptr);
  }

  ByteReader in_;
  int32_t version_;
  Census& census_;
  KindCounts* counting_ = nullptr;  // the counts the counting pass adds to
  std::string* error_;
  ArchiveState state_;
  ObjectTag tag_;
  uint32_t lastNumber_ = 0;
  int lastKind_ = 0;
  int32_t defNumber_ = 0;      // position of the block definition being read
  bool stringFailed_ = false;  // the last failed read was of a string
  // Records reused by the counting pass (their strings keep their capacity).
  EntityRecords scratch_;
};

template <bool WideAttr>
bool ReadSection(ByteReader& in, int32_t version, EntityList& drawing, BlockDefinitionList& definitions,
                 int32_t& definitionCount, std::string* error) {
  Census census;
  std::string firstError;
  const bool counted =
      SectionPass<WideAttr, false>(in, version, census, &firstError).Run(drawing, definitions, definitionCount);
  // The filling pass also runs after a failed count, so that the drawing
  // holds what precedes the failure; it fails at the same place.
  SectionPass<WideAttr, true> fill(in, version, census, error);
  const bool filled = fill.Run(drawing, definitions, definitionCount);
  if (!counted && error && error->empty()) *error = firstError;
  if (counted && filled) in = fill.Reader();
  return counted && filled;
}

}  // namespace

bool ReadEntitySection(ByteReader& in, int32_t version, EntityList& drawing, BlockDefinitionList& definitions,
                       int32_t& definitionCount, std::string* error) {
  if (Attr::Wide(version)) return ReadSection<true>(in, version, drawing, definitions, definitionCount, error);
  return ReadSection<false>(in, version, drawing, definitions, definitionCount, error);
}

}  // namespace tenzu
