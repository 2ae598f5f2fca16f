// Builds JWS figure-file bytes for tests: the fixed header, the entity list
// and the block definitions, in the archive encoding with one shared class
// and object numbering. Written field by field, independently of the reader,
// so that tests compare the reader against the file layout itself.
//
// Use WriteJws() for a whole document, or JwsWriter's pieces to compose odd
// streams (unknown classes, wrong counts, long tag forms).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "model/jws_document.h"
#include "support/append.h"

namespace tenzu::testing {

struct JwsWriteOptions {
  // Write every count in the long form (0xFFFF and a u32), even small ones.
  bool longCounts = false;
  // Write every class reference in the long form (0x7FFF and a u32).
  bool longClassRefs = false;
  // A block definition whose Time has bit 31 set is followed by these 8 bytes
  // (the reader skips them and numbers the definition by position).
  bool timeExtraBytes = true;
  // Schema word of new classes; 0 = the document's version.
  uint16_t schema = 0;
};

class JwsWriter {
 public:
  explicit JwsWriter(int32_t version, JwsWriteOptions opt = {}) : version_(version), opt_(opt) {}

  ByteWriter& Out() { return out_; }
  ArchiveState& State() { return state_; }
  std::vector<uint8_t> Bytes() { return out_.TakeBuffer(); }

  // The 452-byte header: signature, 193 uninterpreted bytes, version, the
  // header values and the 16 layer-group scales.
  void Header(const JwsDocument& d) {
    std::string magic = d.Signature.empty() ? std::string("JwsData") : d.Signature;
    magic.resize(7, '\0');
    out_.Bytes(magic);
    out_.Zeros(193);
    out_.I32(version_);
    for (double v : d.HeaderReals1) out_.F64(v);
    for (size_t g = 0; g < 16; ++g) out_.F64(g < d.LayerGroups.size() ? d.LayerGroups[g].Scale : 0.0);
    for (int32_t v : d.HeaderInts) out_.I32(v);
    for (double v : d.HeaderReals2) out_.F64(v);
  }

  void Count(uint32_t n) {
    if (opt_.longCounts) {
      out_.U16(0xFFFF);
      out_.U32(n);
    } else {
      WriteArchiveCount(out_, n);
    }
  }

  // The class tag of an object of class `slot` (1..7 entity kinds, 8 "CDataList").
  void Tag(int slot) {
    const int32_t n = state_.ClassIndex[static_cast<size_t>(slot)];
    if (n == 0) {
      const char* name = slot == 8 ? kBlockDefinitionClassName : kEntityClassNames[static_cast<size_t>(slot)];
      WriteNewClass(out_, state_, slot, name, opt_.schema ? opt_.schema : static_cast<uint16_t>(version_));
    } else if (opt_.longClassRefs) {
      out_.U16(0x7FFF);
      out_.U32(0x80000000u + static_cast<uint32_t>(n));
    } else {
      WriteClassRef(out_, static_cast<uint32_t>(n));
    }
  }

  // A new class of any name (e.g. one the reader does not know); it takes a number.
  void NewClass(std::string_view name) {
    out_.U16(0xFFFF);
    out_.U16(static_cast<uint16_t>(version_));
    out_.U16(static_cast<uint16_t>(name.size()));
    out_.Bytes(name);
    ++state_.NextIndex;
  }

  void Attr(const EntityAttributes& b) {
    out_.U32(b.Group);
    out_.U8(b.PenStyle);
    out_.U16(b.PenColor);
    if (version_ >= 351) out_.U16(b.PenWidth);
    out_.U16(b.Layer);
    out_.U16(b.LayerGroup);
    out_.U16(b.Flag);
  }

  // Entity data without tag.
  void Data(const Line& e) {
    Attr(e);
    for (double v : {e.StartX, e.StartY, e.EndX, e.EndY}) out_.F64(v);
  }
  void Data(const Arc& e) {
    Attr(e);
    for (double v : {e.CenterX, e.CenterY, e.Radius, e.StartAngle, e.ArcAngle, e.TiltAngle, e.Flatness}) out_.F64(v);
    out_.U32(e.FullCircle);
  }
  void Data(const Point& e) {
    Attr(e);
    out_.F64(e.X);
    out_.F64(e.Y);
    out_.U32(e.Temporary);
    if (e.PenStyle == 100) {
      out_.U32(e.Code);
      out_.F64(e.Angle);
      out_.F64(e.Scale);
    }
  }
  void Data(const Text& e) {
    Attr(e);
    for (double v : {e.StartX, e.StartY, e.EndX, e.EndY}) out_.F64(v);
    out_.U32(e.TextKind);
    for (double v : {e.SizeX, e.SizeY, e.Spacing, e.Angle}) out_.F64(v);
    WriteArchiveString(out_, e.FontName);
    WriteArchiveString(out_, e.Content);
  }
  void Data(const Dimension& e) {
    Attr(e);
    Data(e.MeasureLine);
    Data(e.ValueText);
    if (version_ >= 420) {
      const DimensionSxf sxf = e.Sxf ? *e.Sxf : DerivedSxf(e);
      out_.U16(sxf.Mode);
      Data(sxf.Line1);
      Data(sxf.Line2);
      for (const Point* p : {&sxf.Point1, &sxf.Point2, &sxf.Point3, &sxf.Point4}) Data(*p);
    }
  }
  void Data(const Solid& e) {
    Attr(e);
    for (double v : {e.X1, e.Y1, e.X2, e.Y2, e.X3, e.Y3, e.X4, e.Y4}) out_.F64(v);
    if (e.PenColor == 10) out_.U32(e.SolidColor);
  }
  void Data(const BlockInsert& e) {
    Attr(e);
    for (double v : {e.X, e.Y, e.ScaleX, e.ScaleY, e.Angle}) out_.F64(v);
    out_.U32(e.BlockNumber);
  }

  // A whole entity: tag, data, then its object number.
  template <class Rec>
  void Entity(int kind, const Rec& e) {
    Tag(kind);
    Data(e);
    ++state_.NextIndex;
  }

  // A container's entities in Refs order (its count not included).
  void Entities(const EntityList& l) {
    for (const EntityRef& r : l.Refs) {
      const auto i = static_cast<size_t>(r.Index);
      switch (r.Kind) {
        case kKindLine: Entity(kKindLine, l.Lines.at(i)); break;
        case kKindArc: Entity(kKindArc, l.Arcs.at(i)); break;
        case kKindPoint: Entity(kKindPoint, l.Points.at(i)); break;
        case kKindText: Entity(kKindText, l.Texts.at(i)); break;
        case kKindDimension: Entity(kKindDimension, l.Dimensions.at(i)); break;
        case kKindSolid: Entity(kKindSolid, l.Solids.at(i)); break;
        case kKindBlockInsert: Entity(kKindBlockInsert, l.BlockInserts.at(i)); break;
        default: break;
      }
    }
  }

  void List(const EntityList& l) {
    Count(static_cast<uint32_t>(l.Refs.size()));
    Entities(l);
  }

  // Block definition: tag, attributes, Number, Referenced, Time (plus 8 bytes
  // when its bit 31 is set), Name, then its entity list. Its object number
  // comes after its count, before its entities.
  void BlockDef(const BlockDefinition& d) {
    BlockDefHead(d, static_cast<uint32_t>(d.Refs.size()));
    Entities(d);
  }

  // A block definition up to its entity count of `entCount`; its entities
  // are written next by the caller.
  void BlockDefHead(const BlockDefinition& d, uint32_t entCount) {
    Tag(8);
    Attr(d);
    out_.U32(d.Number);
    out_.U32(d.Referenced);
    out_.U32(d.Time);
    if ((d.Time & 0x80000000u) && opt_.timeExtraBytes) {
      out_.U32(0x12345678u);
      out_.U32(0x9ABCDEF0u);
    }
    WriteArchiveString(out_, d.Name);
    Count(entCount);
    ++state_.NextIndex;
  }

  void Document(const JwsDocument& d) {
    Header(d);
    List(d);
    Count(static_cast<uint32_t>(d.BlockDefinitions.Size()));
    for (size_t i = 0; i < d.BlockDefinitions.Size(); ++i) BlockDef(d.BlockDefinitions.Get(i));
  }

 private:
  int32_t version_;
  JwsWriteOptions opt_;
  ByteWriter out_;
  ArchiveState state_;
};

// The bytes of a JWS file holding `d`, in the layout of d.Version.
inline std::vector<uint8_t> WriteJws(const JwsDocument& d, JwsWriteOptions opt = {}) {
  JwsWriter w(d.Version, opt);
  w.Document(d);
  return w.Bytes();
}

// A version 420 figure of `lines` lines in pen 2 and no block definitions
// (about 47 bytes a line): its last two bytes are the block definition count.
inline std::vector<uint8_t> LinesJws(int lines) {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = 420;
  d.LayerGroups.resize(16);
  for (auto& g : d.LayerGroups) g.Scale = 1.0;
  for (int i = 0; i < lines; ++i) {
    Line s;
    s.PenStyle = 1;
    s.PenColor = 2;
    s.EndX = i;
    Append(d, s);
  }
  return WriteJws(d);
}

}  // namespace tenzu::testing
