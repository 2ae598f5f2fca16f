// Drawing records shared by the JWS and JWW documents.
//
// Every record is a plain value: copying a record copies its strings and
// arrays. Texts are byte strings in code page 932 (Shift-JIS) and are never
// converted. An entity is found through its kind and its index in that kind's
// array; no record points to another.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tenzu {

// Kind code of an entity; the same numbers are used in every list.
enum TEntKind : int32_t {
  ekSen = 1,    // line                      "CDataSen"
  ekEnko = 2,   // arc, circle or ellipse    "CDataEnko"
  ekTen = 3,    // point                     "CDataTen"
  ekMoji = 4,   // text                      "CDataMoji"
  ekSunpo = 5,  // dimension                 "CDataSunpou"
  ekSolid = 6,  // filled quadrilateral      "CDataSolid"
  ekBlock = 7,  // block insertion           "CDataBlock"
};
constexpr int kFirstEntKind = 1;
constexpr int kLastEntKind = 7;
// The JWW writer's attribute rewriting treats a block definition as kind 8.
constexpr int kBlockDefKind = 8;

// Archive class names, indexed by TEntKind (index 0 unused).
inline constexpr std::array<const char*, 8> kEntClassNames = {
    "", "CDataSen", "CDataEnko", "CDataTen", "CDataMoji", "CDataSunpou", "CDataSolid", "CDataBlock"};
inline constexpr const char* kBlockDefClassName = "CDataList";

// Attribute block with which every entity record and TEntBlockDef begin.
struct TEntBase {
  uint32_t Group = 0;
  uint8_t PenStyle = 0;
  uint16_t PenColor = 0;
  uint16_t PenWidth = 0;
  uint16_t Layer = 0;
  uint16_t LayerGroup = 0;
  uint16_t Flag = 0;
  bool operator==(const TEntBase&) const = default;
};

struct TEntSen : TEntBase {
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
  bool operator==(const TEntSen&) const = default;
};

struct TEntEnko : TEntBase {
  double CenterX = 0, CenterY = 0, Radius = 0, StartAngle = 0, ArcAngle = 0, TiltAngle = 0,
         Flatness = 0;
  uint32_t FullCircle = 0;
  bool operator==(const TEntEnko&) const = default;
};

// A point with PenStyle 100 carries Code, Angle and Scale; otherwise they are 0.
constexpr uint8_t kPointWithCodeStyle = 100;
struct TEntTen : TEntBase {
  double X = 0, Y = 0;
  uint32_t Temporary = 0;
  uint32_t Code = 0;
  double Angle = 0, Scale = 0;
  bool operator==(const TEntTen&) const = default;
};

struct TEntMoji : TEntBase {
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
  uint32_t TextKind = 0;
  double SizeX = 0, SizeY = 0, Spacing = 0, Angle = 0;
  std::string FontName;
  std::string Text;
  bool operator==(const TEntMoji&) const = default;
};

struct TEntSunpo : TEntBase {
  TEntSen Line;
  TEntMoji Moji;
  uint16_t SxfMode = 0;
  TEntSen SxfLine1, SxfLine2;
  TEntTen SxfPoint1, SxfPoint2, SxfPoint3, SxfPoint4;
  bool operator==(const TEntSunpo&) const = default;
};

// A solid with PenColor 10 carries its own SolidColor; otherwise it is 0.
constexpr uint16_t kSolidWithColor = 10;
struct TEntSolid : TEntBase {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0, X4 = 0, Y4 = 0;
  uint32_t SolidColor = 0;
  bool operator==(const TEntSolid&) const = default;
};

struct TEntBlock : TEntBase {
  double X = 0, Y = 0, ScaleX = 0, ScaleY = 0, Angle = 0;
  uint32_t BlockNumber = 0;
  bool operator==(const TEntBlock&) const = default;
};

// One entry of an ordered entity list.
struct TEntRef {
  int32_t Kind = 0;   // TEntKind code, 1 to 7
  int32_t Index = 0;  // 0-based index into the array of that kind in the same container
  bool operator==(const TEntRef&) const = default;
};

// An ordered entity list with its per-kind arrays: the body of a document
// and of a block definition.
//   Refs has EntCount entries; the entries of one kind index 0, 1, 2 ... in
//   order into that kind's array, whose length is the kind's count.
struct TEntList {
  int32_t EntCount = 0;
  std::vector<TEntRef> Refs;
  std::vector<TEntSen> Sens;
  std::vector<TEntEnko> Enkos;
  std::vector<TEntTen> Tens;
  std::vector<TEntMoji> Mojis;
  std::vector<TEntSunpo> Sunpos;
  std::vector<TEntSolid> Solids;
  std::vector<TEntBlock> Blocks;
  bool operator==(const TEntList&) const = default;
};

// A block definition ("CDataList"): attributes, its own fields and its own entities.
struct TEntBlockDef : TEntBase, TEntList {
  uint32_t Number = 0;
  uint32_t Referenced = 0;
  uint32_t Time = 0;
  std::string Name;
  bool operator==(const TEntBlockDef&) const = default;
};

struct TLayerGroup {
  uint32_t State = 0;
  uint32_t WriteLayer = 0;
  double Scale = 0;
  uint32_t Protect = 0;
  std::string Name;
  bool operator==(const TLayerGroup&) const = default;
};

struct TLayer {
  uint32_t State = 0;
  uint32_t Protect = 0;
  std::string Name;
  bool operator==(const TLayer&) const = default;
};

struct TColorExNo {
  uint32_t Color = 0;  // 0x00BBGGRR
  uint32_t Width = 0;
  std::string Name;
  uint32_t Color2 = 0;
  uint32_t Width2 = 0;
  double LineWidth = 0;
  bool operator==(const TColorExNo&) const = default;
};

struct TLineTypeExNo {
  uint32_t Pattern = 0;
  uint32_t PatternBits = 0;
  uint32_t Value1 = 0;
  uint32_t Value2 = 0;
  std::string Name;
  uint32_t SegmentCount = 0;
  std::array<double, 10> Segments{};  // Segments[0] is segment 1
  bool operator==(const TLineTypeExNo&) const = default;
};

// Appends a record to the container's array of its kind, increments that
// kind's count and sets Refs[position] to (kind, new count - 1).
// Refs must already hold position + 1 entries.
void AddEntity(TEntList& list, int32_t position, TEntSen rec);
void AddEntity(TEntList& list, int32_t position, TEntEnko rec);
void AddEntity(TEntList& list, int32_t position, TEntTen rec);
void AddEntity(TEntList& list, int32_t position, TEntMoji rec);
void AddEntity(TEntList& list, int32_t position, TEntSunpo rec);
void AddEntity(TEntList& list, int32_t position, TEntSolid rec);
void AddEntity(TEntList& list, int32_t position, TEntBlock rec);

// Empties an entity list: Refs, every per-kind array, every count.
void ClearEntList(TEntList& list);

}  // namespace tenzu
