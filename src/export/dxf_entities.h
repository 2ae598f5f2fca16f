// The DXF entities this program writes, each declared once: its type, its
// first subclass and its own groups in order. WriteEntity adds what every
// entity carries (handle, owner, layer, line type, colour, lineweight).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "export/dxf_groups.h"

namespace tenzu {

// What every entity carries.
struct DxfLook {
  std::string layer = "0";
  std::string lineType = "ByLayer";
  int color = 256;                   // ACI; 256 by layer, 0 by block
  std::optional<int32_t> trueColor;  // 0x00RRGGBB
  int lineweight = -1;               // hundredths of a millimetre; -1 by layer
  double lineTypeScale = 1;
};

struct DxfLine {
  static constexpr const char* kType = "LINE";
  static constexpr const char* kSubclass = "AcDbLine";
  DxfPoint start, end;
  void Groups(DxfGroups& g) const {
    g.Point(10, start);
    g.Point(11, end);
  }
};

struct DxfCircle {
  static constexpr const char* kType = "CIRCLE";
  static constexpr const char* kSubclass = "AcDbCircle";
  DxfPoint center;
  double radius = 0;
  void Groups(DxfGroups& g) const {
    g.Point(10, center);
    g.Real(40, radius);
  }
};

// Angles in degrees, counter-clockwise from start to end.
struct DxfArc {
  static constexpr const char* kType = "ARC";
  static constexpr const char* kSubclass = "AcDbCircle";
  DxfPoint center;
  double radius = 0, startDegrees = 0, endDegrees = 0;
  void Groups(DxfGroups& g) const {
    g.Point(10, center);
    g.Real(40, radius);
    g.Subclass("AcDbArc");
    g.Real(50, startDegrees);
    g.Real(51, endDegrees);
  }
};

// The places center + majorAxis * cos t + minorAxis * sin t, the minor axis
// `ratio` times the major one and turned a quarter counter-clockwise, for
// t from startParameter to endParameter (radians, counter-clockwise).
struct DxfEllipse {
  static constexpr const char* kType = "ELLIPSE";
  static constexpr const char* kSubclass = "AcDbEllipse";
  DxfPoint center, majorAxis;
  double ratio = 1, startParameter = 0, endParameter = 0;
  void Groups(DxfGroups& g) const {
    g.Point(10, center);
    g.Point(11, majorAxis);
    g.Real(210, 0);
    g.Real(220, 0);
    g.Real(230, 1);
    g.Real(40, ratio);
    g.Real(41, startParameter);
    g.Real(42, endParameter);
  }
};

struct DxfPointEntity {
  static constexpr const char* kType = "POINT";
  static constexpr const char* kSubclass = "AcDbPoint";
  DxfPoint at;
  void Groups(DxfGroups& g) const { g.Point(10, at); }
};

// A line of text from its baseline's left end.
struct DxfText {
  static constexpr const char* kType = "TEXT";
  static constexpr const char* kSubclass = "AcDbText";
  DxfPoint origin;
  double height = 0, rotationDegrees = 0, widthFactor = 1;
  std::string text;  // UTF-8
  std::string style = "Standard";
  void Groups(DxfGroups& g) const {
    g.Point(10, origin);
    g.Real(40, height);
    g.Text(1, text);
    g.Real(50, rotationDegrees);
    g.Real(41, widthFactor);
    g.Text(7, style);
    g.Subclass("AcDbText");
  }
};

// A filled quadrilateral; DXF fills corners 1, 2, 4, 3 in turn (a "Z").
struct DxfSolid {
  static constexpr const char* kType = "SOLID";
  static constexpr const char* kSubclass = "AcDbTrace";
  DxfPoint corners[4];
  void Groups(DxfGroups& g) const {
    for (int i = 0; i < 4; ++i) g.Point(10 + i, corners[i]);
  }
};

struct DxfInsert {
  static constexpr const char* kType = "INSERT";
  static constexpr const char* kSubclass = "AcDbBlockReference";
  std::string block;
  DxfPoint at;
  double scaleX = 1, scaleY = 1, rotationDegrees = 0;
  void Groups(DxfGroups& g) const {
    g.Text(2, block);
    g.Point(10, at);
    g.Real(41, scaleX);
    g.Real(42, scaleY);
    g.Real(43, 1);
    g.Real(50, rotationDegrees);
  }
};

// A linear dimension measured along `angleDegrees` between `from` and `to`,
// drawn by its block (an anonymous "*D" block of its own); `text` replaces
// the measured value.
struct DxfLinearDimension {
  static constexpr const char* kType = "DIMENSION";
  static constexpr const char* kSubclass = "AcDbDimension";
  std::string block;
  DxfPoint from, to, textMiddle;
  double angleDegrees = 0;
  std::string text;  // UTF-8
  void Groups(DxfGroups& g) const {
    g.Text(2, block);
    g.Point(10, to);
    g.Point(11, textMiddle);
    // Rotated linear (0), its block its own (32), text where given (128).
    g.Int(70, 32 | 128);
    g.Text(1, text);
    g.Text(3, "Standard");
    g.Subclass("AcDbAlignedDimension");
    g.Point(13, from);
    g.Point(14, to);
    g.Real(50, angleDegrees);
    g.Subclass("AcDbRotatedDimension");
  }
};

// Writes the entity with its common groups.
template <class Entity>
void WriteEntity(DxfGroups& g, DxfHandle handle, DxfHandle owner, const DxfLook& look, const Entity& e) {
  g.Start(Entity::kType);
  g.Handle(5, handle);
  g.Handle(330, owner);
  g.Subclass("AcDbEntity");
  g.Text(8, look.layer);
  g.Text(6, look.lineType);
  g.Int(62, look.color);
  if (look.trueColor) g.Int(420, *look.trueColor);
  g.Int(370, look.lineweight);
  if (look.lineTypeScale != 1) g.Real(48, look.lineTypeScale);
  g.Subclass(Entity::kSubclass);
  e.Groups(g);
}

}  // namespace tenzu
