#include "formats/jwsunit.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "archive/archive.h"
#include "io/file_read.h"


namespace tenzu {
namespace {

// ---------------------------------------------------------------------------
// Record layouts on disk.
//
// Each fixed run of fields is declared once as a list of members; its width on
// disk is the sum of the members' widths and its fields follow each other
// without padding, little-endian. Loading a run takes one bounds check for the
// whole run and then copies the fields out of a stack buffer, which the
// compiler turns into straight-line loads.

template <auto M>
struct MemberOf;
template <class C, class T, T C::*M>
struct MemberOf<M> {
  using Type = T;
};

template <auto... Ms>
struct Layout {
  static constexpr size_t kSize = (sizeof(typename MemberOf<Ms>::Type) + ... + 0);

  template <class Rec>
  static void Load(const uint8_t* p, Rec& r) {
    size_t off = 0;
    ((std::memcpy(&(r.*Ms), p + off, sizeof(typename MemberOf<Ms>::Type)),
      off += sizeof(typename MemberOf<Ms>::Type)),
     ...);
  }
};

// The attribute block at the start of every entity and block definition:
// 15 bytes with PenWidth (version 351 on), 13 bytes without.
using AttrWide = Layout<&TEntBase::Group, &TEntBase::PenStyle, &TEntBase::PenColor,
                        &TEntBase::PenWidth, &TEntBase::Layer, &TEntBase::LayerGroup,
                        &TEntBase::Flag>;
using AttrNarrow = Layout<&TEntBase::Group, &TEntBase::PenStyle, &TEntBase::PenColor,
                          &TEntBase::Layer, &TEntBase::LayerGroup, &TEntBase::Flag>;
static_assert(AttrWide::kSize == 15 && AttrNarrow::kSize == 13);

using SenFields = Layout<&TEntSen::StartX, &TEntSen::StartY, &TEntSen::EndX, &TEntSen::EndY>;
using EnkoFields = Layout<&TEntEnko::CenterX, &TEntEnko::CenterY, &TEntEnko::Radius,
                          &TEntEnko::StartAngle, &TEntEnko::ArcAngle, &TEntEnko::TiltAngle,
                          &TEntEnko::Flatness, &TEntEnko::FullCircle>;
using TenFields = Layout<&TEntTen::X, &TEntTen::Y, &TEntTen::Temporary>;
// Present only on a point whose PenStyle is 100.
using TenCodeFields = Layout<&TEntTen::Code, &TEntTen::Angle, &TEntTen::Scale>;
// Followed by the archive strings FontName and Text.
using MojiFields = Layout<&TEntMoji::StartX, &TEntMoji::StartY, &TEntMoji::EndX, &TEntMoji::EndY,
                          &TEntMoji::TextKind, &TEntMoji::SizeX, &TEntMoji::SizeY,
                          &TEntMoji::Spacing, &TEntMoji::Angle>;
using SolidFields = Layout<&TEntSolid::X1, &TEntSolid::Y1, &TEntSolid::X2, &TEntSolid::Y2,
                           &TEntSolid::X3, &TEntSolid::Y3, &TEntSolid::X4, &TEntSolid::Y4>;
// Present only on a solid whose PenColor is 10.
using SolidColorFields = Layout<&TEntSolid::SolidColor>;
using BlockFields = Layout<&TEntBlock::X, &TEntBlock::Y, &TEntBlock::ScaleX, &TEntBlock::ScaleY,
                           &TEntBlock::Angle, &TEntBlock::BlockNumber>;
// Followed by Time (with its special case), Name and the definition's entities.
using BlockDefFields = Layout<&TEntBlockDef::Number, &TEntBlockDef::Referenced>;

static_assert(SenFields::kSize == 32 && EnkoFields::kSize == 60 && TenFields::kSize == 20 &&
              TenCodeFields::kSize == 20 && MojiFields::kSize == 68 && SolidFields::kSize == 64 &&
              BlockFields::kSize == 44);

// The header at fixed offsets.
constexpr size_t kMagicSize = 7;
constexpr size_t kVersionOffset = 200;
constexpr size_t kHeaderSize = 452;

// Smallest possible objects on disk, for checking counts against the bytes
// left: a point (class reference, attribute block, X, Y, Temporary) and a
// block definition (class reference, attribute block, Number, Referenced,
// Time, empty Name, count).
constexpr size_t kMinEntityBytes = 2 + AttrNarrow::kSize + TenFields::kSize;
constexpr size_t kMinBlockDefBytes = 2 + AttrNarrow::kSize + 12 + 1 + 2;

// Slot of "CDataList" in TArchiveState::ClassIndex.
constexpr int kBlockDefSlot = kBlockDefKind;

// Records per kind of one container (index = TEntKind), gathered by the first
// pass so that the second can size every array exactly. Index 0 holds the
// number of entities read in all, which falls short of the container's count
// when the read fails inside it.
using KindCounts = std::array<int32_t, 8>;
constexpr size_t kAllKinds = 0;

// What the counting pass found: the counts of every container it began (the
// document first, then each block definition) and how many block definitions
// it began. The filling pass allocates from these, never from a count read
// from the file, so a count that the data does not bear out costs nothing.
struct Census {
  std::vector<KindCounts> lists;
  int32_t defsBegun = 0;
};

// Reserves an array that is about to be filled; a large one on huge pages.
template <class T>
void ReserveForFill(std::vector<T>& v, size_t n) {
  v.reserve(n);
  constexpr size_t kHugeFrom = size_t{8} << 20;
  if (n * sizeof(T) >= kHugeFrom) AdviseHugePages(v.data(), n * sizeof(T));
}

std::string At(size_t pos) { return " at offset " + std::to_string(pos); }

// One pass over the file. The counting pass (Fill = false) walks every object
// without keeping anything and records the number of records of each kind in
// each container; the filling pass then reads the same bytes into the
// document with every array reserved to its final size. Both passes check
// every read, so the filling pass fails where the counting pass failed, and
// after a failure the document holds the objects read before it.
template <bool WideAttr, bool Fill>
class JwsPass {
 public:
  using Attr = std::conditional_t<WideAttr, AttrWide, AttrNarrow>;

  JwsPass(ByteReader in, bool sxf, Census& census, std::string* error)
      : in_(in), sxf_(sxf), census_(census), counts_(census.lists), error_(error) {}

  // Reads from just after the header to the end of the last block definition.
  bool Run(TJwsData& jws) {
    const size_t countPos = in_.Pos();
    int32_t entCount = 0;
    if (!ReadArchiveCount(in_, entCount)) return Fail("file ends inside the entity count" + At(countPos));
    if (!CheckCount(entCount, kMinEntityBytes, "entity count", countPos)) return false;
    if (!ReadList(jws, entCount, 0)) return false;

    const size_t defCountPos = in_.Pos();
    int32_t defCount = 0;
    if (!ReadArchiveCount(in_, defCount))
      return Fail("file ends inside the block definition count" + At(defCountPos));
    if (defCount <= 0) return true;  // bit 31 set or none: no block definitions
    if (!CheckCount(defCount, kMinBlockDefBytes, "block definition count", defCountPos))
      return false;
    // The definitions grow one by one up to the number the counting pass
    // began: a count that the data does not bear out allocates nothing.
    if constexpr (Fill)
      jws.BlockDefs.reserve(static_cast<size_t>(std::min(defCount, census_.defsBegun)));
    for (int32_t k = 1; k <= defCount; ++k) {
      TEntBlockDef* def = nullptr;
      if constexpr (Fill) {
        def = &jws.BlockDefs.emplace_back();
        jws.BlockDefCount = k;
      } else {
        census_.defsBegun = k;
        def = &scratchDef_;
      }
      if (!ReadBlockDef(*def, k)) return false;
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

  // Attribute block followed by a fixed run, with one bounds check.
  template <class L, class Rec>
  bool LoadAttrRun(Rec& r) {
    uint8_t buf[Attr::kSize + L::kSize];
    if (!in_.Raw(buf, sizeof buf)) return false;
    Attr::Load(buf, static_cast<TEntBase&>(r));
    L::Load(buf + Attr::kSize, r);
    return true;
  }

  bool ReadSen(TEntSen& r) { return LoadAttrRun<SenFields>(r); }
  bool ReadEnko(TEntEnko& r) { return LoadAttrRun<EnkoFields>(r); }
  bool ReadTen(TEntTen& r) {
    if (!LoadAttrRun<TenFields>(r)) return false;
    if (r.PenStyle != kPointWithCodeStyle) return true;
    return LoadRun<TenCodeFields>(r);
  }
  bool ReadMoji(TEntMoji& r) {
    return LoadAttrRun<MojiFields>(r) && ReadArchiveString(in_, r.FontName) &&
           ReadArchiveString(in_, r.Text);
  }
  bool ReadSolid(TEntSolid& r) {
    if (!LoadAttrRun<SolidFields>(r)) return false;
    if (r.PenColor != kSolidWithColor) return true;
    return LoadRun<SolidColorFields>(r);
  }
  bool ReadBlock(TEntBlock& r) { return LoadAttrRun<BlockFields>(r); }
  bool ReadSunpo(TEntSunpo& r) {
    if (!LoadRun<Attr>(static_cast<TEntBase&>(r)) || !ReadSen(r.Line) || !ReadMoji(r.Moji))
      return false;
    if (sxf_) {
      return in_.U16(r.SxfMode) && ReadSen(r.SxfLine1) && ReadSen(r.SxfLine2) &&
             ReadTen(r.SxfPoint1) && ReadTen(r.SxfPoint2) && ReadTen(r.SxfPoint3) &&
             ReadTen(r.SxfPoint4);
    }
    // Older files end the dimension here; its SXF parts take the dimension's
    // own attributes, the points with line type 0.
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
      for (int k = kFirstEntKind; k <= kLastEntKind; ++k)
        if (tag_.Name == kEntClassNames[static_cast<size_t>(k)]) kind = k;
      if (!kind) return Fail("unknown class \"" + tag_.Name + "\"" + At(pos));
      lastKind_ = 0;  // a class introduced again leaves its old number naming nothing
      state_.ClassIndex[static_cast<size_t>(kind)] = state_.NextIndex++;
      return true;
    }
    if (tag_.ClassNumber == lastNumber_ && lastKind_) {
      kind = lastKind_;
      return true;
    }
    for (int k = kFirstEntKind; k <= kLastEntKind; ++k) {
      const int32_t n = state_.ClassIndex[static_cast<size_t>(k)];
      if (n != 0 && static_cast<uint32_t>(n) == tag_.ClassNumber) {
        lastNumber_ = tag_.ClassNumber;
        lastKind_ = kind = k;
        return true;
      }
    }
    return Fail("class number " + std::to_string(tag_.ClassNumber) + " names no entity class" +
                At(pos));
  }

  template <class Rec>
  void Keep(TEntList& list, int32_t position, int kind, Rec& r) {
    if constexpr (Fill) {
      // Refs is already sized to what the counting pass read; it grows only
      // should the passes ever disagree.
      if (static_cast<size_t>(position) >= list.Refs.size())
        list.Refs.resize(static_cast<size_t>(position) + 1);
      AddEntity(list, position, std::move(r));
      list.EntCount = position + 1;
    } else {
      KindCounts& c = counts_.back();
      ++c[static_cast<size_t>(kind)];
      ++c[kAllKinds];
    }
  }

  // Gives a container its Refs and reserves each kind's array to the number
  // of records the counting pass found in it. Refs holds the entities the
  // counting pass read, which is the container's count unless the read
  // failed inside it; EntCount follows the entities kept.
  void Prepare(TEntList& list, size_t container) {
    if constexpr (Fill) {
      list.EntCount = 0;
      if (container < counts_.size()) {
        const KindCounts& c = counts_[container];
        ReserveForFill(list.Refs, static_cast<size_t>(c[kAllKinds]));
        list.Refs.resize(static_cast<size_t>(c[kAllKinds]));
        ReserveForFill(list.Sens, static_cast<size_t>(c[ekSen]));
        ReserveForFill(list.Enkos, static_cast<size_t>(c[ekEnko]));
        ReserveForFill(list.Tens, static_cast<size_t>(c[ekTen]));
        ReserveForFill(list.Mojis, static_cast<size_t>(c[ekMoji]));
        ReserveForFill(list.Sunpos, static_cast<size_t>(c[ekSunpo]));
        ReserveForFill(list.Solids, static_cast<size_t>(c[ekSolid]));
        ReserveForFill(list.Blocks, static_cast<size_t>(c[ekBlock]));
      }
    } else {
      (void)list;
      (void)container;
      counts_.push_back(KindCounts{});
    }
  }

  // An entity list of `entCount` objects into `list` (a document or a block
  // definition); every entity advances NextIndex once complete.
  bool ReadList(TEntList& list, int32_t entCount, size_t container) {
    Prepare(list, container);
    for (int32_t read = 0; read < entCount; ++read) {
      int kind = 0;
      if (!ReadKind(kind)) return false;
      const size_t pos = in_.Pos();
      bool ok = false;
      switch (kind) {
        case ekSen: {
          TEntSen r;
          if ((ok = ReadSen(r))) Keep(list, read, kind, r);
          break;
        }
        case ekEnko: {
          TEntEnko r;
          if ((ok = ReadEnko(r))) Keep(list, read, kind, r);
          break;
        }
        case ekTen: {
          TEntTen r;
          if ((ok = ReadTen(r))) Keep(list, read, kind, r);
          break;
        }
        case ekMoji: {
          TEntMoji& r = Fill ? freshMoji_ : scratchMoji_;
          if constexpr (Fill) r = TEntMoji{};
          if ((ok = ReadMoji(r))) Keep(list, read, kind, r);
          break;
        }
        case ekSunpo: {
          TEntSunpo& r = Fill ? freshSunpo_ : scratchSunpo_;
          if constexpr (Fill) r = TEntSunpo{};
          if ((ok = ReadSunpo(r))) Keep(list, read, kind, r);
          break;
        }
        case ekSolid: {
          TEntSolid r;
          if ((ok = ReadSolid(r))) Keep(list, read, kind, r);
          break;
        }
        case ekBlock: {
          TEntBlock r;
          if ((ok = ReadBlock(r))) Keep(list, read, kind, r);
          break;
        }
        default:
          break;
      }
      if (!ok)
        return Fail(std::string("file ends inside a \"") + kEntClassNames[static_cast<size_t>(kind)] +
                    "\" object" + At(pos));
      ++state_.NextIndex;
    }
    return true;
  }

  // Block definition `k` (1-based): its tag must introduce or name "CDataList".
  bool ReadBlockDef(TEntBlockDef& def, int32_t k) {
    const size_t pos = in_.Pos();
    if (!ReadObjectTag(in_, tag_)) return Fail("file ends inside a class tag" + At(pos));
    int32_t& listClass = state_.ClassIndex[kBlockDefSlot];
    if (tag_.NewClass) {
      if (tag_.Name != kBlockDefClassName)
        return Fail("unknown class \"" + tag_.Name + "\" where a block definition belongs" + At(pos));
      listClass = state_.NextIndex++;
    } else if (listClass == 0 || static_cast<uint32_t>(listClass) != tag_.ClassNumber) {
      return Fail("class number " + std::to_string(tag_.ClassNumber) +
                  " does not name \"CDataList\"" + At(pos));
    }
    const size_t dataPos = in_.Pos();
    uint32_t time = 0;
    if (!LoadRun<Attr>(static_cast<TEntBase&>(def)) || !LoadRun<BlockDefFields>(def) ||
        !in_.U32(time))
      return Fail("file ends inside block definition " + std::to_string(k) + At(dataPos));
    if (time & 0x80000000u) {
      // The long time form: 8 more bytes, replaced by the definition's position.
      if (!in_.Skip(8))
        return Fail("file ends inside block definition " + std::to_string(k) + At(dataPos));
      time = static_cast<uint32_t>(k);
    }
    def.Time = time;
    if (!ReadArchiveString(in_, def.Name))
      return Fail("file ends inside the name of block definition " + std::to_string(k) +
                  At(dataPos));
    const size_t countPos = in_.Pos();
    int32_t entCount = 0;
    if (!ReadArchiveCount(in_, entCount))
      return Fail("file ends inside the entity count of block definition " + std::to_string(k) +
                  At(countPos));
    if (!CheckCount(entCount, kMinEntityBytes, "block definition entity count", countPos))
      return false;
    ++state_.NextIndex;  // the definition's own object number, before its entities
    return ReadList(def, entCount, static_cast<size_t>(k));
  }

  ByteReader in_;
  bool sxf_;
  Census& census_;
  std::vector<KindCounts>& counts_;
  std::string* error_;
  TArchiveState state_;
  TObjectTag tag_;
  uint32_t lastNumber_ = 0;
  int lastKind_ = 0;
  // Records reused by the counting pass (their strings keep their capacity)
  // and the fresh records of the filling pass.
  TEntMoji scratchMoji_, freshMoji_;
  TEntSunpo scratchSunpo_, freshSunpo_;
  TEntBlockDef scratchDef_;
};

template <bool WideAttr>
bool ParseBody(ByteReader in, bool sxf, TJwsData& jws, std::string* error) {
  Census census;
  std::string firstError;
  const bool counted = JwsPass<WideAttr, false>(in, sxf, census, &firstError).Run(jws);
  // The filling pass also runs after a failed count, so that the document
  // holds what precedes the failure; it fails at the same place.
  const bool filled = JwsPass<WideAttr, true>(in, sxf, census, error).Run(jws);
  if (!counted && error && error->empty()) *error = firstError;
  return counted && filled;
}

}  // namespace

bool IsJwsFile(const std::string& path) {
  std::vector<uint8_t> head;
  if (!ReadFilePrefix(path, kMagicSize, head) || head.size() < kMagicSize) return false;
  return std::memcmp(head.data(), "JwsData", kMagicSize) == 0;
}

bool ReadJwsFile(const std::string& path, TJwsData& jws, std::string* error) {
  ClearJwsData(jws);
  FileBytes data;
  if (!ReadFileBytes(path, data, error)) return false;
  return ParseJws(data.Span(), jws, error);
}

bool ReadJwsFileIfSigned(const std::string& path, TJwsData& jws, bool& signature, std::string* error) {
  ClearJwsData(jws);
  signature = false;
  FileBytes data;
  if (!ReadFileBytes(path, data, error)) return false;
  const auto bytes = data.Span();
  signature = bytes.size() >= kMagicSize && std::memcmp(bytes.data(), "JwsData", kMagicSize) == 0;
  return signature && ParseJws(bytes, jws, error);
}

bool ParseJws(std::span<const uint8_t> data, TJwsData& jws, std::string* error) {
  ClearJwsData(jws);
  if (error) error->clear();
  jws.LayerGroups.assign(16, TLayerGroup{});
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  ByteReader in(data);
  if (!in.Bytes(kMagicSize, jws.Magic)) return fail("file ends inside the header");
  bool ok = in.Skip(kVersionOffset - kMagicSize) && in.I32(jws.Version);
  for (double& v : jws.HeaderReals1) ok = ok && in.F64(v);
  for (TLayerGroup& g : jws.LayerGroups) ok = ok && in.F64(g.Scale);
  for (int32_t& v : jws.HeaderInts) ok = ok && in.I32(v);
  for (double& v : jws.HeaderReals2) ok = ok && in.F64(v);
  if (!ok) return fail("file ends inside the header");
  static_assert(kHeaderSize == kVersionOffset + 4 + 2 * 8 + 16 * 8 + 6 * 4 + 10 * 8);

  const bool sxf = jws.Version >= kJwsSxfVersion;
  if (jws.Version >= kJwsPenWidthVersion) return ParseBody<true>(in, sxf, jws, error);
  return ParseBody<false>(in, sxf, jws, error);
}

}  // namespace tenzu
