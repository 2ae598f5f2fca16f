// The JWW writer: the entity section (attribute blocks rewritten for the
// version, records along their layouts) and the whole file through an open
// file, the header from a cache when it repeats.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "formats/jww.h"
#include "formats/jww_header_layout.h"
#include "io/block_sink.h"
#include "io/system_error.h"
#include "util/object_pool.h"
#include "util/text.h"

namespace tenzu {
namespace {

// ---------------------------------------------------------------------------
// Attribute blocks

// Line types of Jw_cad 4.20 and later that older versions do not know, mapped
// to the nearest older type (lines and arcs only).
uint8_t OldPenStyle(uint8_t s) {
  switch (s) {
    case 31: return 1;
    case 32: return 4;
    case 33: return 3;
    case 34:
    case 40:
    case 41: return 6;
    case 35:
    case 36:
    case 42:
    case 43: return 8;
    case 37: return 2;
    case 38: return 5;
    case 39: return 7;
    case 44:
    case 45: return 17;
    default: return (s >= 46 && s <= 62) ? 1 : s;
  }
}

// Extended colours (100 + n is ExtendedColors entry n) mapped to the nearest of
// the nine basic colours for versions before 4.20.
uint16_t OldPenColor(uint16_t c) {
  switch (c) {
    case 101:
    case 108:
    case 115:
    case 116: return 2;
    case 102:
    case 110: return 8;
    case 103:
    case 112: return 3;
    case 104:
    case 113: return 6;
    case 105:
    case 111: return 4;
    case 106:
    case 109:
    case 114: return 5;
    case 107: return 1;
    default: return (c >= 117 && c <= 356) ? 2 : c;
  }
}

constexpr bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// What the writer keeps of an attribute block, by record type: the line
// types and colours a kind may carry (anything else becomes type 1 or
// colour 2), and whether the newer line types are mapped to older ones for
// versions before 4.20. A kind with colour rules has its extended colours
// mapped for those versions too.
struct AttributeRules {
  bool oldStyles = false;
  bool (*styleKept)(int style) = nullptr;  // null: every line type is kept
  bool (*colorKept)(int color) = nullptr;  // null: every colour is kept
};

constexpr bool LineStyleKept(int s) { return In(s, 1, 9) || In(s, 11, 19) || In(s, 31, 62); }
constexpr bool PointStyleKept(int s) { return s == 1 || s == kPointWithCodeStyle; }
constexpr bool TextStyleKept(int s) { return In(s, 1, 9); }
constexpr bool PenColorKept(int c) { return In(c, 1, 9) || In(c, 101, 356); }
constexpr bool SolidColorKept(int c) { return In(c, 1, kSolidWithColor) || In(c, 101, 356); }

// Insertions and block definitions keep their attributes as they are.
template <class Rec>
constexpr AttributeRules kRules{};
template <>
constexpr AttributeRules kRules<Line>{true, LineStyleKept, PenColorKept};
template <>
constexpr AttributeRules kRules<Arc>{true, LineStyleKept, PenColorKept};
template <>
constexpr AttributeRules kRules<Point>{false, PointStyleKept, PenColorKept};
template <>
constexpr AttributeRules kRules<Text>{false, TextStyleKept, PenColorKept};
template <>
constexpr AttributeRules kRules<Dimension>{false, nullptr, PenColorKept};
template <>
constexpr AttributeRules kRules<Solid>{false, nullptr, SolidColorKept};

// The rules by class slot (kind), from the classes' record types; slot 0
// and numbers no class has keep everything.
constexpr std::array<AttributeRules, kClassSlotCount> kRulesBySlot = [] {
  std::array<AttributeRules, kClassSlotCount> rules{};
  ForEachArchiveClass([&]<class C>(C) { rules[C::kKind] = kRules<typename C::Record>; });
  return rules;
}();

const AttributeRules& RulesOf(int kind) {
  static constexpr AttributeRules kKeepAll{};
  return kind >= 0 && kind < kClassSlotCount ? kRulesBySlot[static_cast<size_t>(kind)] : kKeepAll;
}

EntityAttributes RewriteAttributes(int32_t version, int kind, const EntityAttributes& src) {
  const AttributeRules& rules = RulesOf(kind);
  EntityAttributes b = src;
  if (version < kJwwExtVersion) {
    if (rules.oldStyles) b.PenStyle = OldPenStyle(b.PenStyle);
    if (rules.colorKept) b.PenColor = OldPenColor(b.PenColor);
  }
  if (rules.styleKept && !rules.styleKept(b.PenStyle)) b.PenStyle = 1;
  if (rules.colorKept && !rules.colorKept(b.PenColor)) b.PenColor = 2;
  if (b.Layer > 15) b.Layer = 0;
  if (b.LayerGroup > 15) b.LayerGroup = 0;
  if (b.PenWidth > 30000) b.PenWidth = 0;
  return b;
}

// The rewriting above as lookup tables, one set for versions before 4.20 and
// one for later ones: the writer looks up two values per attribute block
// instead of walking the rules. Colours above the last extended colour are
// not in the tables.
constexpr int kLastColor = 356;
struct RewriteTables {
  uint8_t style[2][kKindBlockDefinition + 1][256];
  uint16_t color[2][kKindBlockDefinition + 1][kLastColor + 1];
  RewriteTables() {
    for (int old = 0; old < 2; ++old) {
      const int32_t version = old ? kJwwExtVersion - 1 : kJwwExtVersion;
      for (int kind = 1; kind <= kKindBlockDefinition; ++kind) {
        EntityAttributes b;
        for (int v = 0; v < 256; ++v) {
          b.PenStyle = static_cast<uint8_t>(v);
          style[old][kind][v] = RewriteAttributes(version, kind, b).PenStyle;
        }
        for (int v = 0; v <= kLastColor; ++v) {
          b.PenColor = static_cast<uint16_t>(v);
          color[old][kind][v] = RewriteAttributes(version, kind, b).PenColor;
        }
      }
    }
  }
};

const RewriteTables& Tables() {
  static const RewriteTables tables;
  return tables;
}

EntityAttributes RewriteAttributesFast(int32_t version, int kind, const EntityAttributes& src) {
  if (kind < 1 || kind > kKindBlockDefinition) return RewriteAttributes(version, kind, src);
  const RewriteTables& t = Tables();
  const int old = version < kJwwExtVersion ? 1 : 0;
  EntityAttributes b = src;
  b.PenStyle = t.style[old][kind][b.PenStyle];
  if (b.PenColor <= kLastColor) {
    b.PenColor = t.color[old][kind][b.PenColor];
  } else if (RulesOf(kind).colorKept) {
    b.PenColor = 2;
  }
  if (b.Layer > 15) b.Layer = 0;
  if (b.LayerGroup > 15) b.LayerGroup = 0;
  if (b.PenWidth > 30000) b.PenWidth = 0;
  return b;
}

// Blocks of 64 KiB appended to a ByteWriter.
class WriterSink final : public BlockSink {
 public:
  explicit WriterSink(ByteWriter& out) : out_(out), buf_(new uint8_t[kSize]) {}
  uint8_t* First() override { return buf_.get(); }
  size_t Capacity() const override { return kSize; }
  uint8_t* Take(uint8_t* filled, size_t n) override {
    out_.Raw(filled, n);
    return filled;
  }

 private:
  static constexpr size_t kSize = size_t{64} * 1024;
  ByteWriter& out_;
  std::unique_ptr<uint8_t[]> buf_;
};

// Objects are gathered here, field by field with plain copies, and handed
// to the sink a block at a time, so the output sees a few large writes
// instead of one per field.
class Packer {
 public:
  explicit Packer(BlockSink& sink) : sink_(sink), buf_(sink.First()), cap_(sink.Capacity()) {}
  ~Packer() { Flush(); }
  Packer(const Packer&) = delete;
  Packer& operator=(const Packer&) = delete;

  template <class V>
  void Put(V v) {
    if (n_ + sizeof v > cap_) Flush();
    std::memcpy(buf_ + n_, &v, sizeof v);
    n_ += sizeof v;
  }
  void Raw(const uint8_t* p, size_t n) {
    while (n > 0) {
      if (n_ == cap_) Flush();
      const size_t k = n < cap_ - n_ ? n : cap_ - n_;
      std::memcpy(buf_ + n_, p, k);
      n_ += k;
      p += k;
      n -= k;
    }
  }
  // Bytes made by one of the archive primitives.
  template <class F>
  void Via(F&& write) {
    ByteWriter w;
    write(w);
    Raw(w.Buffer().data(), w.Buffer().size());
  }
  void ShortOrLongString(std::string_view s) {
    if (s.size() < 0xFF && 1 + s.size() <= cap_) {
      if (n_ + 1 + s.size() > cap_) Flush();
      buf_[n_++] = static_cast<uint8_t>(s.size());
      std::memcpy(buf_ + n_, s.data(), s.size());
      n_ += s.size();
    } else {
      Via([&](ByteWriter& w) { WriteArchiveString(w, s); });
    }
  }
  void Flush() {
    if (n_) buf_ = sink_.Take(buf_, n_);
    n_ = 0;
  }
  // Room for `n` bytes written through the returned pointer, then Commit
  // with the pointer past the last byte written.
  uint8_t* Reserve(size_t n) {
    if (n_ + n > cap_) Flush();
    return buf_ + n_;
  }
  void Commit(const uint8_t* end) { n_ = static_cast<size_t>(end - buf_); }

 private:
  BlockSink& sink_;
  uint8_t* buf_;
  size_t cap_;
  size_t n_ = 0;
};

using namespace entlayout;

// A write position inside a block reserved from the Packer.
struct Cursor {
  uint8_t* p;
  template <class V>
  void operator()(V v) {
    std::memcpy(p, &v, sizeof v);
    p += sizeof v;
  }
};

// Room reserved before each run of fixed fields: the longest such run of
// any record.
constexpr size_t kMaxFixedRun = kLongestFixedRun;

void PutAttributes(Cursor& c, int32_t version, int kind, const EntityAttributes& src) {
  const EntityAttributes b = RewriteAttributesFast(version, kind, src);
  if (Attr::Wide(version)) {
    c.p = Attr::Run<true>::Store(c.p, b);
  } else {
    c.p = Attr::Run<false>::Store(c.p, b);
  }
}

// Strings pass through CleanTextForWrite; one that it would keep as it is
// (nearly all) is written without a copy.
void PutString(Packer& p, const std::string& s) {
  if (IsCleanForWrite(s)) {
    p.ShortOrLongString(s);
  } else {
    p.ShortOrLongString(CleanTextForWrite(s));
  }
}

// ---------------------------------------------------------------------------
// Entity section

class BodyWriter {
 public:
  BodyWriter(Packer& p, int32_t version) : p_(p), version_(version) {}

  void List(const EntityList& list) {
    const KindSizes sizes(list);
    Entities(list, sizes);
  }

  void BlockDefinitions(const JwwDocument& jww) {
    const BlockDefinitionList& defs = jww.BlockDefinitions;
    Count(static_cast<uint32_t>(defs.Size()));
    const KindSizes sizes(defs.Entities);
    for (const StoredBlockDefinition& d : defs.Definitions) {
      Tag(BlockDefinitionClass::kKind, BlockDefinitionClass::kClassName);
      Cursor c{p_.Reserve(kMaxFixedRun)};
      Put(c, defs.FieldsOf(d));
      p_.Commit(c.p);
      ++state_.NextIndex;  // the definition is numbered before its entities
      Entities(defs.EntitiesOf(d), sizes);
    }
  }

  // From version 700: the count of embedded images, then each image's file
  // name, size and bytes. An image too large for the format's size word is
  // left out, and the count leaves it out too.
  void Images(const JwwDocument& jww) {
    if (version_ < kJwwImageVersion) return;
    int32_t count = 0;
    for (const EmbeddedImage& image : jww.Images) count += Fits(image) ? 1 : 0;
    p_.Put<int32_t>(count);
    for (const EmbeddedImage& image : jww.Images) {
      if (!Fits(image)) continue;
      p_.ShortOrLongString(image.FileName);
      p_.Put<int32_t>(static_cast<int32_t>(image.Bytes.size()));
      p_.Raw(image.Bytes.data(), image.Bytes.size());
    }
  }

 private:
  // An entry naming no record (a broken list) is left out, and the count
  // written for the list leaves it out too, so the file stays readable.
  struct KindSizes {
    std::array<uint32_t, kLastEntityKind + 1> n{};
    explicit KindSizes(const EntityList& l) {
      auto cap = [](size_t v) { return v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v); };
      ForEachEntityKind([&]<class K>(K) { n[K::kKind] = cap(K::Records(l).size()); });
    }
    bool Valid(const EntityRef& r) const {
      // Negative kinds and indexes become large unsigned values and fail too.
      return static_cast<uint32_t>(r.Kind) <= kLastEntityKind &&
             static_cast<uint32_t>(r.Index) < n[static_cast<uint32_t>(r.Kind)];
    }
  };
  static bool Fits(const EmbeddedImage& image) { return image.Bytes.size() <= static_cast<size_t>(INT32_MAX); }
  // The count of a list's entries that name records, then those entities.
  void Entities(EntityListView l, const KindSizes& sizes) {
    uint32_t count = 0;
    for (const EntityRef& r : l.Refs) count += sizes.Valid(r) ? 1 : 0;
    Count(count);
    for (const EntityRef& r : l.Refs)
      if (sizes.Valid(r)) Entity(*l.Records, r);
  }

  void Count(uint32_t n) {
    p_.Via([&](ByteWriter& w) { WriteArchiveCount(w, n); });
  }

  void Tag(int slot, const char* name) {
    const int32_t number = state_.ClassIndex[static_cast<size_t>(slot)];
    if (number == 0) {
      p_.Via([&](ByteWriter& w) { WriteNewClass(w, state_, slot, name, static_cast<uint16_t>(version_)); });
    } else if (number < 0x7FFF) {
      p_.Put(static_cast<uint16_t>(0x8000 + number));
    } else {
      p_.Via([&](ByteWriter& w) { WriteClassRef(w, static_cast<uint32_t>(number)); });
    }
  }

  // A record, piece by piece along its layout, from the cursor on. A string
  // commits the cursor and reserves again after it.
  template <class Rec>
  void Put(Cursor& c, const Rec& r) {
    PutRecord(c, r, LayoutFor<Rec>{});
  }
  template <class Rec, class... Pieces>
  void PutRecord(Cursor& c, const Rec& r, Record<Pieces...>) {
    PutPieces<ArchiveClassOf<Rec>::kKind>(c, r, PieceList<Pieces...>{});
  }
  template <int Kind, class Rec, class... Pieces>
  void PutPieces(Cursor& c, const Rec& r, PieceList<Pieces...>) {
    (PutPiece<Kind>(c, r, Pieces{}), ...);
  }

  template <int Kind, class Rec>
  void PutPiece(Cursor& c, const Rec& r, Attr) {
    PutAttributes(c, version_, Kind, r);
  }
  template <int Kind, class Rec, auto... Ms>
  void PutPiece(Cursor& c, const Rec& r, Fields<Ms...>) {
    c.p = Fields<Ms...>::Store(c.p, r);
  }
  template <int Kind, class Rec, auto M>
  void PutPiece(Cursor& c, const Rec& r, Str<M>) {
    p_.Commit(c.p);
    PutString(p_, r.*M);
    c.p = p_.Reserve(kMaxFixedRun);
  }
  template <int Kind, class Rec, auto M>
  void PutPiece(Cursor& c, const Rec& r, Nested<M>) {
    Put(c, r.*M);
  }
  // A held part has no attribute block of its own: its pieces follow the record's.
  template <int Kind, class Rec, auto M, auto Derive>
  void PutPiece(Cursor& c, const Rec& r, Held<M, Derive>) {
    const auto& held = r.*M;
    if (held) {
      PutHeld<Kind>(c, *held);
    } else {
      PutHeld<Kind>(c, Derive(r));
    }
  }
  template <int Kind, class T>
  void PutHeld(Cursor& c, const T& value) {
    [&]<class... Pieces>(Record<Pieces...>) { PutPieces<Kind>(c, value, PieceList<Pieces...>{}); }(LayoutFor<T>{});
  }
  template <int Kind, class Rec, class Cond, class... Pieces>
  void PutPiece(Cursor& c, const Rec& r, When<Cond, Pieces...>) {
    if (Cond::Holds(r, version_)) PutPieces<Kind>(c, r, PieceList<Pieces...>{});
  }
  // Written in the short form always.
  template <int Kind, class Rec, auto M>
  void PutPiece(Cursor& c, const Rec& r, BlockTime<M>) {
    c(r.*M);
  }

  // An entry that names a record (KindSizes::Valid).
  void Entity(const EntityList& l, const EntityRef& r) {
    Tag(r.Kind, kEntityClassNames[static_cast<size_t>(r.Kind)]);
    Cursor c{p_.Reserve(kMaxFixedRun)};
    VisitEntity(l, r, [&](const auto& record) { Put(c, record); });
    p_.Commit(c.p);
    ++state_.NextIndex;
  }

  Packer& p_;
  int32_t version_;
  ArchiveState state_;
};

void WriteBody(Packer& p, int32_t version, const JwwDocument& jww) {
  BodyWriter w(p, version);
  w.List(jww);
  w.BlockDefinitions(jww);
  w.Images(jww);
  p.Flush();
}

}  // namespace

void WriteAttributes(ByteWriter& out, int32_t version, int kind, const EntityAttributes& base) {
  WriterSink sink(out);
  Packer p(sink);
  Cursor c{p.Reserve(kMaxFixedRun)};
  PutAttributes(c, version, kind, base);
  p.Commit(c.p);
}

void WriteJwwBody(ByteWriter& out, int32_t version, const JwwDocument& jww) {
  WriterSink sink(out);
  Packer p(sink);
  WriteBody(p, version, jww);
}

void SetJwwWriteFaultForTesting(std::optional<size_t> failAfterBytes) { SetFileWriteFaultForTesting(failAfterBytes); }

namespace {

// Header bytes written before, for WriteAllTo. A batch writes the same
// header again and again (the defaults of a new drawing, or one reference
// file's header), differing at most in the scales of the layer groups; those
// are patched into the kept bytes instead of writing every row again. The
// writing threads share a pool of caches; each takes one for a file.
struct HeaderCache {
  bool valid = false;
  int32_t version = 0;
  JwwDocument header;  // header record and tables only; no drawing
  std::vector<uint8_t> bytes;
  std::array<size_t, kLayerGroupCount> scaleAt{};  // where each group's Scale lies in `bytes`
};
// One cache per writer at a time, kept for the next file.
ObjectPool<HeaderCache>& HeaderCaches() {
  static ObjectPool<HeaderCache> pool(8);
  return pool;
}

// Groups alike but for their scales; the entries of the other tables alike.
bool SameExceptScale(const LayerGroupEntry& x, const LayerGroupEntry& y) {
  return x.State == y.State && x.WriteLayer == y.WriteLayer && x.Protect == y.Protect && x.Name == y.Name;
}
template <class Entry>
bool SameExceptScale(const Entry& x, const Entry& y) {
  return x == y;
}

bool SameExceptScales(const JwwDocument& a, const JwwDocument& b) {
  bool same = a.Header == b.Header;
  ForEachHeaderTable([&](const auto& table) {
    same = same && std::ranges::equal(a.*table.Entries, b.*table.Entries,
                                      [](const auto& x, const auto& y) { return SameExceptScale(x, y); });
  });
  return same;
}

const std::vector<uint8_t>& HeaderBytes(HeaderCache& c, int32_t version, const JwwDocument& jww) {
  if (c.valid && c.version == version && jww.LayerGroups.size() == kLayerGroupCount &&
      SameExceptScales(c.header, jww)) {
    for (size_t g = 0; g < kLayerGroupCount; ++g) {
      const double scale = jww.LayerGroups[g].Scale;
      std::memcpy(c.bytes.data() + c.scaleAt[g], &scale, sizeof scale);
    }
    return c.bytes;
  }
  ByteWriter out;
  WriteJwwHeader(out, version, jww);
  c.bytes = out.TakeBuffer();
  c.version = version;
  c.valid = jww.LayerGroups.size() == kLayerGroupCount && jwwlayout::GroupScaleOffsets(version, jww, c.scaleAt);
  if (c.valid) CopyJwwHeader(jww, c.header);
  return c.bytes;
}

// Writes the header and the body through one open file; true when all
// went out, otherwise `error` holds the system's error number.
bool WriteAllTo(FileHandle file, int32_t version, const JwwDocument& jww, int& error) {
  error = 0;
  try {
    const std::unique_ptr<FileBlockSink> sink = MakeFileBlockSink(file);
    {
      Packer p(*sink);
      std::unique_ptr<HeaderCache> cache = HeaderCaches().Take();
      if (!cache) cache = std::make_unique<HeaderCache>();
      const std::vector<uint8_t>& header = HeaderBytes(*cache, version, jww);
      p.Raw(header.data(), header.size());
      HeaderCaches().Give(std::move(cache));
      WriteBody(p, version, jww);
    }
    if (sink->Finish()) return true;
    error = sink->Error() ? sink->Error() : SystemErrorOf(SystemFailure::InputOutput);
    return false;
  } catch (const std::bad_alloc&) {
    error = SystemErrorOf(SystemFailure::OutOfMemory);
    return false;
  } catch (...) {
    error = SystemErrorOf(SystemFailure::InputOutput);
    return false;
  }
}

}  // namespace

bool WriteJwwTo(FileHandle file, int32_t version, const JwwDocument& jww, std::string& error) {
  int e = 0;
  if (WriteAllTo(file, version, jww, e)) return true;
  error = SystemErrorText(e);
  return false;
}

}  // namespace tenzu
