// Entity records as they lie in JWS and JWW files.
//
// Both formats store an entity the same way: its attribute block, then its
// own fields back to back without padding, little-endian, with archive
// strings in between and pieces that are present only under a condition.
// Each record's layout is declared here once, as a list of pieces, for the
// record types of the kinds in model/entity_kinds.h; the entity
// section reader (formats/entity_section, used by the JWS and the JWW
// readers) loads records by walking these lists and the JWW writer stores
// them by walking the same lists.
//
// Pieces of a record:
//   Attr                the attribute block (its width depends on the version)
//   Fields<&R::A, ...>  a fixed run of members
//   Str<&R::S>          an archive string
//   When<Cond, ...>     pieces present only when Cond::Holds(record, version)
//   Nested<&R::M>       a member that is itself a record, with its own layout
//   Held<&R::M, Derive> a HeapOptional<T> member, T with its own layout: a
//                       reader always fills it in, a writer writes
//                       Derive(record) in its place when it is empty
//   BlockTime<&R::T>    a block definition's time (4 bytes; a reader also
//                       meets a long form of 12 bytes)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "model/entities.h"
#include "model/entity_kinds.h"

namespace tenzu {

// Versions from which entity records change shape; JWS and JWW files share
// the numbering.
constexpr int32_t kPenWidthVersion = 351;  // attribute blocks carry PenWidth
constexpr int32_t kExtVersion = 420;       // extended colours and line types; dimensions carry their SXF part

namespace entlayout {

template <auto M>
struct MemberOf;
template <class C, class T, T C::*M>
struct MemberOf<M> {
  using Type = T;
};

// A fixed run of members. Loading and storing copy each member from or to
// its place in the run; the compiler turns these into straight-line loads
// and stores.
template <auto... Ms>
struct Fields {
  static_assert((std::is_arithmetic_v<typename MemberOf<Ms>::Type> && ...), "a fixed run holds numbers only");
  static constexpr size_t kSize = (sizeof(typename MemberOf<Ms>::Type) + ... + 0);

  template <class Rec>
  static void Load(const uint8_t* p, Rec& r) {
    ((std::memcpy(&(r.*Ms), p, sizeof(typename MemberOf<Ms>::Type)), p += sizeof(typename MemberOf<Ms>::Type)), ...);
  }
  // Returns the position after the run.
  template <class Rec>
  static uint8_t* Store(uint8_t* p, const Rec& r) {
    ((std::memcpy(p, &(r.*Ms), sizeof(typename MemberOf<Ms>::Type)), p += sizeof(typename MemberOf<Ms>::Type)), ...);
    return p;
  }
};

template <class... Fs>
struct CatFields;
template <auto... A>
struct CatFields<Fields<A...>> {
  using Type = Fields<A...>;
};
template <auto... A, auto... B, class... Rest>
struct CatFields<Fields<A...>, Fields<B...>, Rest...> {
  using Type = typename CatFields<Fields<A..., B...>, Rest...>::Type;
};
// Runs one after the other, as one run.
template <class... Fs>
using Cat = typename CatFields<Fs...>::Type;

// The attribute block with which every entity and block definition begins.
struct Attr {
  using Head = Fields<&EntityAttributes::Group, &EntityAttributes::PenStyle, &EntityAttributes::PenColor>;
  using PenWidth = Fields<&EntityAttributes::PenWidth>;  // from kPenWidthVersion on
  using Tail = Fields<&EntityAttributes::Layer, &EntityAttributes::LayerGroup, &EntityAttributes::Flag>;
  template <bool Wide>
  using Run = std::conditional_t<Wide, Cat<Head, PenWidth, Tail>, Cat<Head, Tail>>;
  static constexpr bool Wide(int32_t version) { return version >= kPenWidthVersion; }
};
static_assert(Attr::Run<true>::kSize == 15 && Attr::Run<false>::kSize == 13);

template <auto M>
struct Str {};
template <class Cond, class... Pieces>
struct When {};
template <auto M>
struct Nested {};
template <auto M, auto Derive>
struct Held {};
template <auto M>
struct BlockTime {
  static_assert(std::is_same_v<typename MemberOf<M>::Type, uint32_t>);
  static constexpr size_t kSize = 4;
  static constexpr size_t kLongExtra = 8;  // after a time with bit 31 set
  static constexpr uint32_t kLongFlag = 0x80000000u;
};

// A list of pieces, for walking them.
template <class... Pieces>
struct PieceList {};

// A record: its pieces, in file order.
template <class... Pieces>
struct Record {};

// Conditions of the conditional pieces.
struct PointHasCode {
  static bool Holds(const Point& r, int32_t) { return r.PenStyle == kPointWithCodeStyle; }
};
struct SolidHasColor {
  static bool Holds(const Solid& r, int32_t) { return r.PenColor == kSolidWithColor; }
};
struct DimensionHasSxf {
  static bool Holds(const Dimension&, int32_t version) { return version >= kExtVersion; }
};

// The SXF part that is drawn with a dimension: one it holds in SXF mode
// (Mode not 0), of a version that carries it; null otherwise.
inline const DimensionSxf* ShownSxf(const Dimension& d, int32_t version) {
  return DimensionHasSxf::Holds(d, version) && d.Sxf && d.Sxf->Mode != 0 ? &*d.Sxf : nullptr;
}

// ---------------------------------------------------------------------------
// The layouts.

template <class Rec>
struct LayoutOf;

template <>
struct LayoutOf<Line> {
  using Type = Record<Attr, Fields<&Line::StartX, &Line::StartY, &Line::EndX, &Line::EndY>>;
};

template <>
struct LayoutOf<Arc> {
  using Type = Record<Attr, Fields<&Arc::CenterX, &Arc::CenterY, &Arc::Radius, &Arc::StartAngle, &Arc::ArcAngle,
                                   &Arc::TiltAngle, &Arc::Flatness, &Arc::FullCircle>>;
};

template <>
struct LayoutOf<Point> {
  using Code = Fields<&Point::Code, &Point::Angle, &Point::Scale>;
  using Type = Record<Attr, Fields<&Point::X, &Point::Y, &Point::Temporary>, When<PointHasCode, Code>>;
};

template <>
struct LayoutOf<Text> {
  using Type = Record<Attr,
                      Fields<&Text::StartX, &Text::StartY, &Text::EndX, &Text::EndY, &Text::TextKind, &Text::SizeX,
                             &Text::SizeY, &Text::Spacing, &Text::Angle>,
                      Str<&Text::FontName>, Str<&Text::Content>>;
};

template <>
struct LayoutOf<DimensionSxf> {
  using Type = Record<Fields<&DimensionSxf::Mode>, Nested<&DimensionSxf::Line1>, Nested<&DimensionSxf::Line2>,
                      Nested<&DimensionSxf::Point1>, Nested<&DimensionSxf::Point2>, Nested<&DimensionSxf::Point3>,
                      Nested<&DimensionSxf::Point4>>;
};

template <>
struct LayoutOf<Dimension> {
  using Sxf = When<DimensionHasSxf, Held<&Dimension::Sxf, &DerivedSxf>>;
  using Type = Record<Attr, Nested<&Dimension::MeasureLine>, Nested<&Dimension::ValueText>, Sxf>;
};

template <>
struct LayoutOf<Solid> {
  using Color = Fields<&Solid::SolidColor>;
  using Type =
      Record<Attr,
             Fields<&Solid::X1, &Solid::Y1, &Solid::X2, &Solid::Y2, &Solid::X3, &Solid::Y3, &Solid::X4, &Solid::Y4>,
             When<SolidHasColor, Color>>;
};

template <>
struct LayoutOf<BlockInsert> {
  using Type = Record<Attr, Fields<&BlockInsert::X, &BlockInsert::Y, &BlockInsert::ScaleX, &BlockInsert::ScaleY,
                                   &BlockInsert::Angle, &BlockInsert::BlockNumber>>;
};

// The head of a block definition; its entity count and entities follow.
template <>
struct LayoutOf<BlockDefinitionFields> {
  using Type = Record<Attr, Fields<&BlockDefinitionFields::Number, &BlockDefinitionFields::Referenced>,
                      BlockTime<&BlockDefinitionFields::Time>, Str<&BlockDefinitionFields::Name>>;
};

template <class Rec>
using LayoutFor = typename LayoutOf<Rec>::Type;

// ---------------------------------------------------------------------------
// Sizes derived from the layouts.

struct Extent {
  size_t least = 0;   // narrow attribute blocks, no conditional piece, empty strings
  size_t run = 0;     // bytes since the last string, every piece present
  size_t maxRun = 0;  // the longest run between strings (or the ends)
};

template <class Rec>
constexpr void MeasureRecord(Extent& e);

constexpr void Measure(Extent& e, Attr) {
  e.least += Attr::Run<false>::kSize;
  e.run += Attr::Run<true>::kSize;
}
template <auto... Ms>
constexpr void Measure(Extent& e, Fields<Ms...>) {
  e.least += Fields<Ms...>::kSize;
  e.run += Fields<Ms...>::kSize;
}
template <auto M>
constexpr void Measure(Extent& e, Str<M>) {
  e.least += 1;  // the length byte of an empty string
  e.maxRun = std::max(e.maxRun, e.run);
  e.run = 0;
}
template <auto M>
constexpr void Measure(Extent& e, BlockTime<M>) {
  e.least += BlockTime<M>::kSize;
  e.run += BlockTime<M>::kSize;
}
template <auto M>
constexpr void Measure(Extent& e, Nested<M>) {
  MeasureRecord<typename MemberOf<M>::Type>(e);
}
template <auto M, auto Derive>
constexpr void Measure(Extent& e, Held<M, Derive>) {
  MeasureRecord<std::remove_cvref_t<decltype(*std::declval<typename MemberOf<M>::Type>())>>(e);
}
template <class Cond, class... Pieces>
constexpr void Measure(Extent& e, When<Cond, Pieces...>) {
  const size_t least = e.least;
  (Measure(e, Pieces{}), ...);
  e.least = least;
}
template <class... Pieces>
constexpr void MeasurePieces(Extent& e, Record<Pieces...>) {
  (Measure(e, Pieces{}), ...);
}
template <class Rec>
constexpr void MeasureRecord(Extent& e) {
  MeasurePieces(e, LayoutFor<Rec>{});
}

template <class Rec>
constexpr Extent ExtentOf() {
  Extent e;
  MeasureRecord<Rec>(e);
  e.maxRun = std::max(e.maxRun, e.run);
  return e;
}

// Fewest bytes a record takes.
template <class Rec>
inline constexpr size_t kLeastSize = ExtentOf<Rec>().least;
// Most bytes a record takes between two of its strings (or its ends).
template <class Rec>
inline constexpr size_t kLongestRun = ExtentOf<Rec>().maxRun;

static_assert(kLeastSize<Line> == 13 + 32 && kLeastSize<Arc> == 13 + 60 && kLeastSize<Point> == 13 + 20 &&
              kLeastSize<Text> == 13 + 68 + 2 && kLeastSize<Solid> == 13 + 64 && kLeastSize<BlockInsert> == 13 + 44 &&
              kLeastSize<BlockDefinitionFields> == 13 + 8 + 4 + 1);
static_assert(ExtentOf<Point>().run == 15 + 40 && ExtentOf<Solid>().run == 15 + 68);

// The sizes over every kind are taken along model/entity_kinds.h, so a kind
// listed there without a layout here does not compile.
// Fewest bytes of any entity record.
inline constexpr size_t kLeastEntitySize = [] {
  size_t least = SIZE_MAX;
  ForEachEntityKind([&]<class K>(K) { least = std::min(least, kLeastSize<typename K::Record>); });
  return least;
}();
// Most bytes any record takes between two strings: a dimension's SXF part,
// 2 + 2 x 47 + 4 x 55.
inline constexpr size_t kLongestFixedRun = [] {
  size_t longest = 0;
  ForEachArchiveClass([&]<class C>(C) { longest = std::max(longest, kLongestRun<typename C::Record>); });
  return longest;
}();
static_assert(kLeastEntitySize == kLeastSize<Point>);
static_assert(kLongestFixedRun == 2 + 2 * 47 + 4 * 55);

}  // namespace entlayout
}  // namespace tenzu
