// A DXF drawing (AutoCAD 2007, AC1021) put together from its parts: the
// layers, line types, text styles and blocks its entities use, and the
// entities of model space, already written as groups. AssembleDxf adds the
// header, the tables, the two layouts' blocks and the objects a reader
// expects, each with a handle of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "export/dxf_groups.h"

namespace tenzu {

struct DxfLayer {
  std::string name;
  int color = 7;
  bool off = false;  // written with a negative colour
};

struct DxfLineType {
  std::string name, description;
  std::vector<double> pattern;  // dash (positive) and gap (negative) lengths in turn
};

// A text style of a TrueType font: `font` is its file as CAD programs
// look it up ("msgothic.ttc"), `family` its family name ("ＭＳ ゴシック"),
// written as the style's ACAD extended data, by which programs of the
// AutoCAD kind choose the font. No family for the SHX font "txt".
struct DxfTextStyle {
  std::string name, font, family;
};

struct DxfBlock {
  std::string name;
  DxfHandle record = 0;  // its BLOCK_RECORD, the owner of its entities
  DxfGroups entities;
};

// A box in drawing units: the drawing's own box type, whatever the unit.
using DxfBox = PaperBox;

struct DxfDocument {
  DxfHandle nextHandle = 0x30;  // handles below are the fixed ones of AssembleDxf
  DxfHandle NewHandle() { return nextHandle++; }

  std::vector<DxfLayer> layers;        // besides "0"
  std::vector<DxfLineType> lineTypes;  // besides ByBlock, ByLayer and Continuous
  std::vector<DxfTextStyle> styles;    // besides Standard
  std::vector<DxfBlock> blocks;        // besides the layouts'
  DxfGroups modelSpace;                // owned by kModelSpaceRecord
  DxfBox extents;                      // of model space, in drawing units
  std::optional<DxfBox> paper;         // the sheet, in paper millimetres
  double paperScale = 1;               // drawing units per paper millimetre
};

// The fixed handles: the model space's block record owns its entities.
inline constexpr DxfHandle kModelSpaceRecord = 0x1F;

// The whole DXF text.
std::string AssembleDxf(DxfDocument& doc);

}  // namespace tenzu
