// Drawing records shared by the JWS and JWW documents.
//
// Every record is a plain value: copying a record copies its strings, its
// arrays and a part it holds on the heap. Texts are byte strings in code
// page 932 (Shift-JIS) and are never converted. An entity is found through
// its kind and its index in that kind's array; no record points to another.
// A record costs about what its bytes in a file cost: a part that only some
// files carry is held only when carried, and the block definitions share
// their arrays. The kinds themselves, and which array
// of EntityList holds each, are listed in model/entity_kinds.h.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/heap_optional.h"

namespace tenzu {

// Attribute block with which every entity record and BlockDefinition begin.
struct EntityAttributes {
  uint32_t Group = 0;
  uint8_t PenStyle = 0;
  uint16_t PenColor = 0;
  uint16_t PenWidth = 0;
  uint16_t Layer = 0;
  uint16_t LayerGroup = 0;
  uint16_t Flag = 0;
  bool operator==(const EntityAttributes&) const = default;
};

struct Line : EntityAttributes {
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
  bool operator==(const Line&) const = default;
};

struct Arc : EntityAttributes {
  double CenterX = 0, CenterY = 0, Radius = 0, StartAngle = 0, ArcAngle = 0, TiltAngle = 0, Flatness = 0;
  uint32_t FullCircle = 0;
  bool operator==(const Arc&) const = default;
};

// A point with PenStyle 100 carries Code, Angle and Scale; otherwise they are 0.
constexpr uint8_t kPointWithCodeStyle = 100;
struct Point : EntityAttributes {
  double X = 0, Y = 0;
  uint32_t Temporary = 0;
  uint32_t Code = 0;
  double Angle = 0, Scale = 0;
  bool operator==(const Point&) const = default;
};

struct Text : EntityAttributes {
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
  uint32_t TextKind = 0;
  double SizeX = 0, SizeY = 0, Spacing = 0, Angle = 0;
  std::string FontName;
  std::string Content;
  bool operator==(const Text&) const = default;
};

// The SXF part of a dimension: its extension lines and points, which files
// carry from version 4.20 on.
struct DimensionSxf {
  uint16_t Mode = 0;
  Line Line1, Line2;
  Point Point1, Point2, Point3, Point4;
  bool operator==(const DimensionSxf&) const = default;
};

struct Dimension : EntityAttributes {
  Line MeasureLine;
  Text ValueText;
  // Held only when the file carried it; a dimension read from an older
  // file is written with the part DerivedSxf gives.
  HeapOptional<DimensionSxf> Sxf;
  bool operator==(const Dimension&) const = default;
};

// The SXF part written for a dimension that holds none: mode 0, its lines
// with the dimension's own attributes, its points too with line type 0.
DimensionSxf DerivedSxf(const Dimension& d);

// A solid with PenColor 10 carries its own SolidColor; otherwise it is 0.
constexpr uint16_t kSolidWithColor = 10;
struct Solid : EntityAttributes {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0, X4 = 0, Y4 = 0;
  uint32_t SolidColor = 0;
  bool operator==(const Solid&) const = default;
};

struct BlockInsert : EntityAttributes {
  double X = 0, Y = 0, ScaleX = 0, ScaleY = 0, Angle = 0;
  uint32_t BlockNumber = 0;
  bool operator==(const BlockInsert&) const = default;
};

// One entry of an ordered entity list.
struct EntityRef {
  int32_t Kind = 0;   // EntityKind code (model/entity_kinds.h)
  int32_t Index = 0;  // 0-based index into the array of that kind in the same container
  bool operator==(const EntityRef&) const = default;
};

// An ordered entity list with its per-kind arrays: the body of a document
// and of a block definition.
//   Refs has EntityCount entries; the entries of one kind index 0, 1, 2 ... in
//   order into that kind's array, whose length is the kind's count.
struct EntityList {
  int32_t EntityCount = 0;
  std::vector<EntityRef> Refs;
  std::vector<Line> Lines;
  std::vector<Arc> Arcs;
  std::vector<Point> Points;
  std::vector<Text> Texts;
  std::vector<Dimension> Dimensions;
  std::vector<Solid> Solids;
  std::vector<BlockInsert> BlockInserts;
  bool operator==(const EntityList&) const = default;
};

// A block definition's own fields ("CDataList"), which come before its
// entities in a file.
struct BlockDefinitionFields : EntityAttributes {
  uint32_t Number = 0;
  uint32_t Referenced = 0;
  uint32_t Time = 0;
  std::string Name;
  bool operator==(const BlockDefinitionFields&) const = default;
};

// A block definition with its own entities, as one is built and added to a
// BlockDefinitionList, or copied out of one.
struct BlockDefinition : BlockDefinitionFields, EntityList {
  bool operator==(const BlockDefinition&) const = default;
};

// A block definition as a BlockDefinitionList stores it: its name and its
// entities are runs of the list's shared arrays.
struct StoredBlockDefinition : EntityAttributes {
  uint32_t Number = 0;
  uint32_t Referenced = 0;
  uint32_t Time = 0;
  uint32_t NameStart = 0, NameSize = 0;  // in BlockDefinitionList::Names
  uint32_t FirstRef = 0, RefCount = 0;   // in BlockDefinitionList::Entities.Refs
  bool operator==(const StoredBlockDefinition&) const = default;
};

// An ordered run of entities: entries of Refs, naming records of Records.
// A document's drawing is one, and so is each block definition.
struct EntityListView {
  const EntityList* Records = nullptr;
  std::span<const EntityRef> Refs;
  EntityListView() = default;
  // The whole of a list.
  EntityListView(const EntityList& list) : Records(&list), Refs(list.Refs) {}
  EntityListView(const EntityList& records, std::span<const EntityRef> refs) : Records(&records), Refs(refs) {}
};

// The block definitions of a document, in file order. Their entities lie in
// one shared entity list, one definition's after the other, and their names
// in one shared string, so that a definition costs its fields and no more.
// The entries of Entities.Refs index the shared arrays.
struct BlockDefinitionList {
  std::vector<StoredBlockDefinition> Definitions;
  EntityList Entities;
  std::string Names;

  BlockDefinitionList() = default;
  // The definitions, each added as Add does.
  BlockDefinitionList(std::initializer_list<BlockDefinition> definitions) {
    for (const BlockDefinition& d : definitions) Add(d);
  }

  size_t Size() const { return Definitions.size(); }
  bool Empty() const { return Definitions.empty(); }
  const StoredBlockDefinition& operator[](size_t i) const { return Definitions[i]; }
  std::string_view NameOf(const StoredBlockDefinition& d) const {
    return std::string_view(Names).substr(d.NameStart, d.NameSize);
  }
  EntityListView EntitiesOf(const StoredBlockDefinition& d) const {
    return {Entities, std::span<const EntityRef>(Entities.Refs).subspan(d.FirstRef, d.RefCount)};
  }
  // A definition's own fields, its name copied.
  BlockDefinitionFields FieldsOf(const StoredBlockDefinition& d) const;
  // Appends a definition's own fields; the entities appended to Entities
  // from here on are its own as RefCount counts them.
  StoredBlockDefinition& AddFields(const BlockDefinitionFields& f);
  // Appends a definition with its entities, copied.
  void Add(const BlockDefinition& d);
  // Definition `i` with its own entities, copied out.
  BlockDefinition Get(size_t i) const;
  bool operator==(const BlockDefinitionList&) const = default;
};

struct LayerGroupEntry {
  uint32_t State = 0;
  uint32_t WriteLayer = 0;
  double Scale = 0;
  uint32_t Protect = 0;
  std::string Name;
  bool operator==(const LayerGroupEntry&) const = default;
};

struct LayerEntry {
  uint32_t State = 0;
  uint32_t Protect = 0;
  std::string Name;
  bool operator==(const LayerEntry&) const = default;
};

struct ExtendedColorEntry {
  uint32_t Color = 0;  // 0x00BBGGRR
  uint32_t Width = 0;
  std::string Name;
  uint32_t Color2 = 0;
  uint32_t Width2 = 0;
  double LineWidth = 0;
  bool operator==(const ExtendedColorEntry&) const = default;
};

struct ExtendedLineTypeEntry {
  uint32_t Pattern = 0;
  uint32_t PatternBits = 0;
  uint32_t Value1 = 0;
  uint32_t Value2 = 0;
  std::string Name;
  uint32_t SegmentCount = 0;
  std::array<double, 10> Segments{};  // Segments[0] is segment 1
  bool operator==(const ExtendedLineTypeEntry&) const = default;
};

}  // namespace tenzu
