// The kinds of entity, listed once.
//
// Each kind is described here by one descriptor: its number (the Kind of
// its EntityRef entries and its class slot in the archive), its record type,
// the array of EntityList that holds its records, the archive class its
// objects are stored as and its key among the counts `info` shows. Code
// that treats every kind walks this list (ForEachEntityKind) or has it find
// the record an entry names (VisitEntity); nothing switches on the kind
// numbers. What a kind does differently (how a line or a text is drawn,
// how its record lies in a file) stays with overloads and templates by
// record type, chosen by the type the list hands over.
//
// The file layouts of the records are declared beside them in
// formats/entity_layouts.h, by the same record types.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/entity_records.h"

namespace tenzu {

// Kind code of an entity; the same numbers are used in every list.
enum EntityKind : int32_t {
  kKindLine = 1,
  kKindArc = 2,
  kKindPoint = 3,
  kKindText = 4,
  kKindDimension = 5,
  kKindSolid = 6,
  kKindBlockInsert = 7,
};
// The class slot of a block definition, after the entity kinds; the JWW
// writer's attribute rewriting treats it as kind 8.
constexpr int kKindBlockDefinition = 8;

// A class of the archive: the slot it is numbered in and its record type.
template <class Rec, int Kind>
struct ArchiveClass {
  using Record = Rec;
  static constexpr int kKind = Kind;
};

// An entity kind: an archive class whose records an EntityList holds in `Array`.
template <class Rec, EntityKind Kind, std::vector<Rec> EntityList::*Array>
struct EntityKindOf : ArchiveClass<Rec, Kind> {
  static std::vector<Rec>& Records(EntityList& list) { return list.*Array; }
  static const std::vector<Rec>& Records(const EntityList& list) { return list.*Array; }
};

// ---------------------------------------------------------------------------
// The kinds.

struct LineEntities : EntityKindOf<Line, kKindLine, &EntityList::Lines> {
  static constexpr const char* kClassName = "CDataSen";
  static constexpr const char* kCountKey = "lines";
};
// Arcs, circles and ellipses.
struct ArcEntities : EntityKindOf<Arc, kKindArc, &EntityList::Arcs> {
  static constexpr const char* kClassName = "CDataEnko";
  static constexpr const char* kCountKey = "arcs";
};
struct PointEntities : EntityKindOf<Point, kKindPoint, &EntityList::Points> {
  static constexpr const char* kClassName = "CDataTen";
  static constexpr const char* kCountKey = "points";
};
struct TextEntities : EntityKindOf<Text, kKindText, &EntityList::Texts> {
  static constexpr const char* kClassName = "CDataMoji";
  static constexpr const char* kCountKey = "texts";
};
struct DimensionEntities : EntityKindOf<Dimension, kKindDimension, &EntityList::Dimensions> {
  static constexpr const char* kClassName = "CDataSunpou";
  static constexpr const char* kCountKey = "dimensions";
};
// Filled quadrilaterals.
struct SolidEntities : EntityKindOf<Solid, kKindSolid, &EntityList::Solids> {
  static constexpr const char* kClassName = "CDataSolid";
  static constexpr const char* kCountKey = "solids";
};
struct BlockInsertEntities : EntityKindOf<BlockInsert, kKindBlockInsert, &EntityList::BlockInserts> {
  static constexpr const char* kClassName = "CDataBlock";
  static constexpr const char* kCountKey = "block_inserts";
};

// Every entity kind, in the order of their numbers.
using EntityKinds = std::tuple<LineEntities, ArcEntities, PointEntities, TextEntities, DimensionEntities, SolidEntities,
                               BlockInsertEntities>;

// The block definition's class, which is no entity kind: it heads a list of its own.
struct BlockDefinitionClass : ArchiveClass<BlockDefinitionFields, kKindBlockDefinition> {
  static constexpr const char* kClassName = "CDataList";
};

// Every class of the entity section: the entity kinds, then the block definition.
using ArchiveClasses =
    decltype(std::tuple_cat(std::declval<EntityKinds>(), std::declval<std::tuple<BlockDefinitionClass>>()));

// ---------------------------------------------------------------------------
// Walking the list.

// Calls f(K{}) for every entity kind K, in the order of their numbers.
template <class F>
constexpr void ForEachEntityKind(F&& f) {
  [&]<class... K>(std::tuple<K...>*) { (f(K{}), ...); }(static_cast<EntityKinds*>(nullptr));
}

// Calls f(C{}) for every class C of the entity section.
template <class F>
constexpr void ForEachArchiveClass(F&& f) {
  [&]<class... C>(std::tuple<C...>*) { (f(C{}), ...); }(static_cast<ArchiveClasses*>(nullptr));
}

// Calls f(K{}) for the entity kind K numbered `kind`; false, without calling
// f, when no kind has that number.
template <class F>
constexpr bool WithEntityKind(int32_t kind, F&& f) {
  return [&]<class... K>(std::tuple<K...>*) {
    return ((kind == K::kKind ? (f(K{}), true) : false) || ...);
  }(static_cast<EntityKinds*>(nullptr));
}

// Calls f(record) with the record `ref` names in `list`; false, without
// calling f, when it names none (no kind of its number, or an index past
// that kind's array).
template <class List, class F>
bool VisitEntity(List& list, const EntityRef& ref, F&& f) {
  bool found = false;
  WithEntityKind(ref.Kind, [&]<class K>(K) {
    auto& records = K::Records(list);
    const auto i = static_cast<size_t>(ref.Index);
    if (i < records.size()) {
      f(records[i]);
      found = true;
    }
  });
  return found;
}

namespace entity_kinds_detail {
template <class Rec, class C, class... Rest>
constexpr auto FindClass(std::tuple<C, Rest...>*) {
  if constexpr (std::is_same_v<typename C::Record, Rec>) {
    return C{};
  } else {
    return FindClass<Rec>(static_cast<std::tuple<Rest...>*>(nullptr));
  }
}
}  // namespace entity_kinds_detail

// The class of a record type: ArchiveClassOf<Line> is LineEntities,
// ArchiveClassOf<BlockDefinitionFields> is BlockDefinitionClass.
template <class Rec>
using ArchiveClassOf = decltype(entity_kinds_detail::FindClass<Rec>(static_cast<ArchiveClasses*>(nullptr)));

// A record type of one of the entity kinds.
template <class Rec>
concept EntityRecord = requires(const EntityList& list) {
  ArchiveClassOf<Rec>::Records(list);
};

// ---------------------------------------------------------------------------
// What follows from the list.

inline constexpr size_t kEntityKindCount = std::tuple_size_v<EntityKinds>;
constexpr int kFirstEntityKind = std::tuple_element_t<0, EntityKinds>::kKind;
constexpr int kLastEntityKind = std::tuple_element_t<kEntityKindCount - 1, EntityKinds>::kKind;

// The kinds are numbered 1, 2, 3 ... in their order, and the block
// definition's slot follows them, so that arrays indexed by kind hold them all.
static_assert([] {
  int next = 1;
  bool inOrder = true;
  ForEachArchiveClass([&]<class C>(C) { inOrder = inOrder && C::kKind == next++; });
  return inOrder;
}());

// Archive class names, indexed by EntityKind (index 0 unused).
inline constexpr std::array<const char*, kLastEntityKind + 1> kEntityClassNames = [] {
  std::array<const char*, kLastEntityKind + 1> names{""};
  ForEachEntityKind([&]<class K>(K) { names[K::kKind] = K::kClassName; });
  return names;
}();
inline constexpr const char* kBlockDefinitionClassName = BlockDefinitionClass::kClassName;

}  // namespace tenzu
