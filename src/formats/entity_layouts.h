// Entity records as they lie in JWS and JWW files.
//
// Both formats store an entity the same way: its attribute block, then its
// own fields back to back without padding, little-endian, with archive
// strings in between and pieces that are present only under a condition.
// Each record's layout is declared here once, as a list of pieces; the JWS
// reader loads records by walking these lists and the JWW writer stores them
// by walking the same lists.
//
// Pieces of a record:
//   Attr                the attribute block (its width depends on the version)
//   Fields<&R::A, ...>  a fixed run of members
//   Str<&R::S>          an archive string
//   When<Cond, ...>     pieces present only when Cond::Holds(record, version);
//                       Cond::Absent(record), when declared, says what a
//                       reader gives the record without them
//   Nested<&R::M>       a member that is itself a record, with its own layout
//   BlockTime<&R::T>    a block definition's time (4 bytes; a reader also
//                       meets a long form of 12 bytes)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "model/jwtype.h"

namespace tenzu {

// Versions from which entity records change shape; JWS and JWW files share
// the numbering.
constexpr int32_t kPenWidthVersion = 351;  // attribute blocks carry PenWidth
constexpr int32_t kExtVersion = 420;  // extended colours and line types; dimensions carry their SXF part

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
  static_assert((std::is_arithmetic_v<typename MemberOf<Ms>::Type> && ...),
                "a fixed run holds numbers only");
  static constexpr size_t kSize = (sizeof(typename MemberOf<Ms>::Type) + ... + 0);

  template <class Rec>
  static void Load(const uint8_t* p, Rec& r) {
    ((std::memcpy(&(r.*Ms), p, sizeof(typename MemberOf<Ms>::Type)),
      p += sizeof(typename MemberOf<Ms>::Type)),
     ...);
  }
  // Returns the position after the run.
  template <class Rec>
  static uint8_t* Store(uint8_t* p, const Rec& r) {
    ((std::memcpy(p, &(r.*Ms), sizeof(typename MemberOf<Ms>::Type)),
      p += sizeof(typename MemberOf<Ms>::Type)),
     ...);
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
  using Head = Fields<&TEntBase::Group, &TEntBase::PenStyle, &TEntBase::PenColor>;
  using PenWidth = Fields<&TEntBase::PenWidth>;  // from kPenWidthVersion on
  using Tail = Fields<&TEntBase::Layer, &TEntBase::LayerGroup, &TEntBase::Flag>;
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

// A record: its kind (as the writer's attribute rewriting knows it) and pieces.
template <int Kind, class... Pieces>
struct Record {
  static constexpr int kKind = Kind;
};

// Conditions of the conditional pieces.
struct PointHasCode {
  static bool Holds(const TEntTen& r, int32_t) { return r.PenStyle == kPointWithCodeStyle; }
};
struct SolidHasColor {
  static bool Holds(const TEntSolid& r, int32_t) { return r.PenColor == kSolidWithColor; }
};
struct DimensionHasSxf {
  static bool Holds(const TEntSunpo&, int32_t version) { return version >= kExtVersion; }
  // Older files end the dimension before its SXF part; its lines take the
  // dimension's own attributes, its points too with line type 0.
  static void Absent(TEntSunpo& r) {
    const TEntBase& base = r;
    r.SxfMode = 0;
    r.SxfLine1 = TEntSen{};
    r.SxfLine2 = TEntSen{};
    static_cast<TEntBase&>(r.SxfLine1) = base;
    static_cast<TEntBase&>(r.SxfLine2) = base;
    for (TEntTen* p : {&r.SxfPoint1, &r.SxfPoint2, &r.SxfPoint3, &r.SxfPoint4}) {
      *p = TEntTen{};
      static_cast<TEntBase&>(*p) = base;
      p->PenStyle = 0;
    }
  }
};

// ---------------------------------------------------------------------------
// The layouts.

template <class Rec>
struct LayoutOf;

template <>
struct LayoutOf<TEntSen> {
  using Type = Record<ekSen, Attr,
                      Fields<&TEntSen::StartX, &TEntSen::StartY, &TEntSen::EndX, &TEntSen::EndY>>;
};

template <>
struct LayoutOf<TEntEnko> {
  using Type = Record<ekEnko, Attr,
                      Fields<&TEntEnko::CenterX, &TEntEnko::CenterY, &TEntEnko::Radius,
                             &TEntEnko::StartAngle, &TEntEnko::ArcAngle, &TEntEnko::TiltAngle,
                             &TEntEnko::Flatness, &TEntEnko::FullCircle>>;
};

template <>
struct LayoutOf<TEntTen> {
  using Code = Fields<&TEntTen::Code, &TEntTen::Angle, &TEntTen::Scale>;
  using Type = Record<ekTen, Attr, Fields<&TEntTen::X, &TEntTen::Y, &TEntTen::Temporary>,
                      When<PointHasCode, Code>>;
};

template <>
struct LayoutOf<TEntMoji> {
  using Type = Record<ekMoji, Attr,
                      Fields<&TEntMoji::StartX, &TEntMoji::StartY, &TEntMoji::EndX,
                             &TEntMoji::EndY, &TEntMoji::TextKind, &TEntMoji::SizeX,
                             &TEntMoji::SizeY, &TEntMoji::Spacing, &TEntMoji::Angle>,
                      Str<&TEntMoji::FontName>, Str<&TEntMoji::Text>>;
};

template <>
struct LayoutOf<TEntSunpo> {
  using Sxf = When<DimensionHasSxf, Fields<&TEntSunpo::SxfMode>, Nested<&TEntSunpo::SxfLine1>,
                   Nested<&TEntSunpo::SxfLine2>, Nested<&TEntSunpo::SxfPoint1>,
                   Nested<&TEntSunpo::SxfPoint2>, Nested<&TEntSunpo::SxfPoint3>,
                   Nested<&TEntSunpo::SxfPoint4>>;
  using Type = Record<ekSunpo, Attr, Nested<&TEntSunpo::Line>, Nested<&TEntSunpo::Moji>, Sxf>;
};

template <>
struct LayoutOf<TEntSolid> {
  using Color = Fields<&TEntSolid::SolidColor>;
  using Type = Record<ekSolid, Attr,
                      Fields<&TEntSolid::X1, &TEntSolid::Y1, &TEntSolid::X2, &TEntSolid::Y2,
                             &TEntSolid::X3, &TEntSolid::Y3, &TEntSolid::X4, &TEntSolid::Y4>,
                      When<SolidHasColor, Color>>;
};

template <>
struct LayoutOf<TEntBlock> {
  using Type = Record<ekBlock, Attr,
                      Fields<&TEntBlock::X, &TEntBlock::Y, &TEntBlock::ScaleX, &TEntBlock::ScaleY,
                             &TEntBlock::Angle, &TEntBlock::BlockNumber>>;
};

// The head of a block definition; its entity count and entities follow.
template <>
struct LayoutOf<TEntBlockDef> {
  using Type = Record<kBlockDefKind, Attr, Fields<&TEntBlockDef::Number, &TEntBlockDef::Referenced>,
                      BlockTime<&TEntBlockDef::Time>, Str<&TEntBlockDef::Name>>;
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
template <class Cond, class... Pieces>
constexpr void Measure(Extent& e, When<Cond, Pieces...>) {
  const size_t least = e.least;
  (Measure(e, Pieces{}), ...);
  e.least = least;
}
template <int Kind, class... Pieces>
constexpr void MeasurePieces(Extent& e, Record<Kind, Pieces...>) {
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

static_assert(kLeastSize<TEntSen> == 13 + 32 && kLeastSize<TEntEnko> == 13 + 60 &&
              kLeastSize<TEntTen> == 13 + 20 && kLeastSize<TEntMoji> == 13 + 68 + 2 &&
              kLeastSize<TEntSolid> == 13 + 64 && kLeastSize<TEntBlock> == 13 + 44 &&
              kLeastSize<TEntBlockDef> == 13 + 8 + 4 + 1);
static_assert(ExtentOf<TEntTen>().run == 15 + 40 && ExtentOf<TEntSolid>().run == 15 + 68);

// Fewest bytes of any entity record.
inline constexpr size_t kLeastEntitySize =
    std::min({kLeastSize<TEntSen>, kLeastSize<TEntEnko>, kLeastSize<TEntTen>,
              kLeastSize<TEntMoji>, kLeastSize<TEntSunpo>, kLeastSize<TEntSolid>,
              kLeastSize<TEntBlock>});
// Most bytes any record takes between two strings: a dimension's SXF part,
// 2 + 2 x 47 + 4 x 55.
inline constexpr size_t kLongestFixedRun =
    std::max({kLongestRun<TEntSen>, kLongestRun<TEntEnko>, kLongestRun<TEntTen>,
              kLongestRun<TEntMoji>, kLongestRun<TEntSunpo>, kLongestRun<TEntSolid>,
              kLongestRun<TEntBlock>, kLongestRun<TEntBlockDef>});
static_assert(kLeastEntitySize == kLeastSize<TEntTen>);
static_assert(kLongestFixedRun == 2 + 2 * 47 + 4 * 55);

}  // namespace entlayout
}  // namespace tenzu
