// Drawing records shared by the JWS and JWW documents.
//
// Every record is a plain value: copying a record copies its strings and
// arrays. Texts are byte strings in code page 932 (Shift-JIS) and are never
// converted. An entity is found through its kind and its index in that kind's
// array; no record points to another. The kinds themselves, and which array
// of EntityList holds each, are listed in model/entity_kinds.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

struct Dimension : EntityAttributes {
  Line MeasureLine;
  Text ValueText;
  uint16_t SxfMode = 0;
  Line SxfLine1, SxfLine2;
  Point SxfPoint1, SxfPoint2, SxfPoint3, SxfPoint4;
  bool operator==(const Dimension&) const = default;
};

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

// A block definition ("CDataList"): attributes, its own fields and its own entities.
struct BlockDefinition : EntityAttributes, EntityList {
  uint32_t Number = 0;
  uint32_t Referenced = 0;
  uint32_t Time = 0;
  std::string Name;
  bool operator==(const BlockDefinition&) const = default;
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
