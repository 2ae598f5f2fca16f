/*
 * Turns a filled DxfDocument into the finished text of a DXF drawing. AssembleDxf writes the
 * sections from CLASSES to OBJECTS into one DxfGroups through small helpers that append in file
 * order, then writes the HEADER apart and puts it in front. Fixed parts carry constant handles
 * below 0x30, while line types, layers, styles and the begin and end marks of blocks draw theirs
 * from doc.NewHandle() as they are written. Assembling therefore changes the document: its
 * nextHandle moves on with each such entry.
 */
#include "export/dxf_document.h"

#include <algorithm>
#include <cmath>

namespace tenzu {
namespace {

// The fixed handles (below DxfDocument's first free one).
constexpr DxfHandle kBlockRecordTable = 0x1, kLayerTable = 0x2, kStyleTable = 0x3, kLineTypeTable = 0x5,
                    kViewTable = 0x6, kUcsTable = 0x7, kViewportTable = 0x8, kAppIdTable = 0x9, kDimStyleTable = 0xA,
                    kRootDictionary = 0xC, kGroupDictionary = 0xD, kLayer0 = 0x10, kStandardStyle = 0x11,
                    kAcadAppId = 0x12, kByBlock = 0x14, kByLayer = 0x15, kContinuous = 0x16, kPaperSpaceRecord = 0x1E,
                    kPaperSpaceBegin = 0x1C, kPaperSpaceEnd = 0x1D, kModelSpaceBegin = 0x20, kModelSpaceEnd = 0x21,
                    kStandardDimStyle = 0x27, kActiveViewport = 0x29;

// Writes the name alone; the caller must follow it with the value, whose group code depends on the
// variable.
void Variable(DxfGroups& g, const char* name) { g.Text(9, name); }

void Header(DxfGroups& g, const DxfDocument& doc) {
  g.Start("SECTION");
  g.Text(2, "HEADER");
  Variable(g, "$ACADVER");
  g.Text(1, "AC1021");
  Variable(g, "$DWGCODEPAGE");
  g.Text(3, "ANSI_1252");
  Variable(g, "$INSBASE");
  g.Point(10, {0, 0});
  // A drawing without extents gets the origin for both corners, so the coordinates of an empty box
  // never reach the file.
  const DxfBox box = doc.extents.empty ? DxfBox{0, 0, 0, 0, false} : doc.extents;
  Variable(g, "$EXTMIN");
  g.Point(10, {box.minX, box.minY});
  Variable(g, "$EXTMAX");
  g.Point(10, {box.maxX, box.maxY});
  // The same sheet in two units: a box from -210 to 210 at paperScale 100 gives $LIMMIN x = -21000
  // and $PLIMMIN x = -210. Limits are 2D, hence two Reals and not Point, which would add a z.
  if (doc.paper) {
    const DxfBox& p = *doc.paper;
    Variable(g, "$LIMMIN");
    g.Real(10, p.minX * doc.paperScale);
    g.Real(20, p.minY * doc.paperScale);
    Variable(g, "$LIMMAX");
    g.Real(10, p.maxX * doc.paperScale);
    g.Real(20, p.maxY * doc.paperScale);
    Variable(g, "$PLIMMIN");
    g.Real(10, p.minX);
    g.Real(20, p.minY);
    Variable(g, "$PLIMMAX");
    g.Real(10, p.maxX);
    g.Real(20, p.maxY);
  }
  Variable(g, "$LTSCALE");
  g.Real(40, 1);
  Variable(g, "$CLAYER");
  g.Text(8, "0");
  Variable(g, "$INSUNITS");
  g.Int(70, 4);
  Variable(g, "$MEASUREMENT");
  g.Int(70, 1);
  Variable(g, "$LWDISPLAY");
  g.Int(290, 1);
  Variable(g, "$HANDSEED");
  g.Handle(5, doc.nextHandle);
  g.Start("ENDSEC");
}

// Leaves the table open: the caller writes the entries and then ENDTAB. The count goes out ahead
// of them, so it must include the fixed entries as well as those from the document.
void TableStart(DxfGroups& g, const char* name, DxfHandle handle, size_t count) {
  g.Start("TABLE");
  g.Text(2, name);
  g.Handle(5, handle);
  g.Handle(330, 0);
  g.Subclass("AcDbSymbolTable");
  g.Int(70, static_cast<int64_t>(count));
}

// The head shared by table entries, up to their own subclass marker; the caller goes on with the
// entry's own groups. `table` is the handle of the owning table.
void EntryStart(DxfGroups& g, const char* type, DxfHandle handle, DxfHandle table, const char* subclass) {
  g.Start(type);
  g.Handle(5, handle);
  g.Handle(330, table);
  g.Subclass("AcDbSymbolTableRecord");
  g.Subclass(subclass);
}

void ViewportTable(DxfGroups& g, const DxfDocument& doc) {
  TableStart(g, "VPORT", kViewportTable, 1);
  EntryStart(g, "VPORT", kActiveViewport, kViewportTable, "AcDbViewportTableRecord");
  g.Text(2, "*Active");
  g.Int(70, 0);
  g.Real(10, 0);
  g.Real(20, 0);
  g.Real(11, 1);
  g.Real(21, 1);
  const DxfBox& b = doc.extents;
  // The floor of 1e-6 keeps a drawing of one horizontal or vertical line from having a side of 0,
  // which the ratio below would divide by.
  const double width = b.empty ? 1000 : std::max(b.maxX - b.minX, 1e-6);
  const double height = b.empty ? 1000 : std::max(b.maxY - b.minY, 1e-6);
  // Extents far apart can overflow the view's sums and ratios: such a view
  // shows the standard square instead.
  auto finiteOr = [](double value, double otherwise) { return std::isfinite(value) ? value : otherwise; };
  // Each side is halved before adding, so two large coordinates of the same sign do not overflow
  // where their plain sum would.
  g.Real(12, b.empty ? 0 : finiteOr(b.minX / 2 + b.maxX / 2, 0));
  g.Real(22, b.empty ? 0 : finiteOr(b.minY / 2 + b.maxY / 2, 0));
  // The view's height with a tenth to spare, then its width to height ratio: extents of 400 by 200
  // give 220 and 2.
  g.Real(40, finiteOr(height * 1.1, 1000));
  g.Real(41, finiteOr(width / height, 1));
  g.Start("ENDTAB");
}

void LineTypeEntry(DxfGroups& g, DxfHandle handle, const std::string& name, const std::string& description,
                   const std::vector<double>& pattern) {
  EntryStart(g, "LTYPE", handle, kLineTypeTable, "AcDbLinetypeTableRecord");
  g.Text(2, name);
  g.Int(70, 0);
  g.Text(3, description);
  g.Int(72, 65);
  g.Int(73, static_cast<int64_t>(pattern.size()));
  // The length of one full repeat. Gaps are negative, so the absolute values are summed: {3, -1}
  // gives 4, not 2. An empty pattern gives 0 and no elements, a continuous line.
  double total = 0;
  for (const double d : pattern) total += std::abs(d);
  g.Real(40, total);
  for (const double d : pattern) {
    g.Real(49, d);
    g.Int(74, 0);
  }
}

void LineTypeTable(DxfGroups& g, DxfDocument& doc) {
  TableStart(g, "LTYPE", kLineTypeTable, 3 + doc.lineTypes.size());
  LineTypeEntry(g, kByBlock, "ByBlock", "", {});
  LineTypeEntry(g, kByLayer, "ByLayer", "", {});
  LineTypeEntry(g, kContinuous, "Continuous", "Solid line", {});
  for (const DxfLineType& t : doc.lineTypes) LineTypeEntry(g, doc.NewHandle(), t.name, t.description, t.pattern);
  g.Start("ENDTAB");
}

void LayerEntry(DxfGroups& g, DxfHandle handle, const DxfLayer& layer) {
  EntryStart(g, "LAYER", handle, kLayerTable, "AcDbLayerTableRecord");
  g.Text(2, layer.name);
  g.Int(70, 0);
  // The sign carries the off state, so a colour must be above 0: 7 becomes -7, but 0 would stay 0
  // and the layer on.
  g.Int(62, layer.off ? -layer.color : layer.color);
  g.Text(6, "Continuous");
  g.Int(370, -3);
}

void LayerTable(DxfGroups& g, DxfDocument& doc) {
  TableStart(g, "LAYER", kLayerTable, 1 + doc.layers.size());
  LayerEntry(g, kLayer0, DxfLayer{"0", 7, false});
  for (const DxfLayer& layer : doc.layers) LayerEntry(g, doc.NewHandle(), layer);
  g.Start("ENDTAB");
}

void StyleEntry(DxfGroups& g, DxfHandle handle, const DxfTextStyle& style) {
  EntryStart(g, "STYLE", handle, kStyleTable, "AcDbTextStyleTableRecord");
  g.Text(2, style.name);
  g.Int(70, 0);
  // A height of 0 leaves the style without a fixed one, so each text keeps its own.
  g.Real(40, 0);
  g.Real(41, 1);
  g.Real(50, 0);
  g.Int(71, 0);
  g.Real(42, 2.5);
  g.Text(3, style.font);
  g.Text(4, "");
  // Extended data closes the entry, and its group 1001 names an application that AppIdTable
  // registers.
  if (!style.family.empty()) {
    g.Text(1001, "ACAD");
    g.Text(1000, style.family);
    g.Int(1071, 0);
  }
}

void StyleTable(DxfGroups& g, DxfDocument& doc) {
  TableStart(g, "STYLE", kStyleTable, 1 + doc.styles.size());
  StyleEntry(g, kStandardStyle, DxfTextStyle{"Standard", "txt", ""});
  for (const DxfTextStyle& style : doc.styles) StyleEntry(g, doc.NewHandle(), style);
  g.Start("ENDTAB");
}

void EmptyTable(DxfGroups& g, const char* name, DxfHandle handle) {
  TableStart(g, name, handle, 0);
  g.Start("ENDTAB");
}

void AppIdTable(DxfGroups& g) {
  TableStart(g, "APPID", kAppIdTable, 1);
  EntryStart(g, "APPID", kAcadAppId, kAppIdTable, "AcDbRegAppTableRecord");
  g.Text(2, "ACAD");
  g.Int(70, 0);
  g.Start("ENDTAB");
}

// The entry is written out in full because a DIMSTYLE keeps its handle in group 105, where
// EntryStart would write group 5. Dimensions refer to this style by the name "Standard".
void DimStyleTable(DxfGroups& g) {
  TableStart(g, "DIMSTYLE", kDimStyleTable, 1);
  g.Subclass("AcDbDimStyleTable");
  g.Int(71, 0);
  g.Start("DIMSTYLE");
  g.Handle(105, kStandardDimStyle);
  g.Handle(330, kDimStyleTable);
  g.Subclass("AcDbSymbolTableRecord");
  g.Subclass("AcDbDimStyleTableRecord");
  g.Text(2, "Standard");
  g.Int(70, 0);
  g.Start("ENDTAB");
}

void BlockRecordEntry(DxfGroups& g, DxfHandle handle, const std::string& name) {
  EntryStart(g, "BLOCK_RECORD", handle, kBlockRecordTable, "AcDbBlockTableRecord");
  g.Text(2, name);
  g.Int(70, 0);
  g.Int(280, 1);
  g.Int(281, 0);
}

// Unlike layers and styles, blocks arrive with their record handles already given, since the
// entities written into them name the record as owner.
void BlockRecordTable(DxfGroups& g, const DxfDocument& doc) {
  TableStart(g, "BLOCK_RECORD", kBlockRecordTable, 2 + doc.blocks.size());
  BlockRecordEntry(g, kModelSpaceRecord, "*Model_Space");
  BlockRecordEntry(g, kPaperSpaceRecord, "*Paper_Space");
  for (const DxfBlock& b : doc.blocks) BlockRecordEntry(g, b.record, b.name);
  g.Start("ENDTAB");
}

// `entities` is null for the two layouts; the entities of model space go into the ENTITIES section
// instead. Both marks name the block's record as owner.
void Block(DxfGroups& g, const std::string& name, DxfHandle record, DxfHandle begin, DxfHandle end,
           const DxfGroups* entities) {
  g.Start("BLOCK");
  g.Handle(5, begin);
  g.Handle(330, record);
  g.Subclass("AcDbEntity");
  g.Text(8, "0");
  g.Subclass("AcDbBlockBegin");
  g.Text(2, name);
  // The flag marks an anonymous block: "*D3" gets 1, "*Model_Space" gets 0.
  g.Int(70, name.starts_with("*D") ? 1 : 0);
  g.Point(10, {0, 0});
  g.Text(3, name);
  g.Text(1, "");
  if (entities) g.Append(*entities);
  g.Start("ENDBLK");
  g.Handle(5, end);
  g.Handle(330, record);
  g.Subclass("AcDbEntity");
  g.Text(8, "0");
  g.Subclass("AcDbBlockEnd");
}

// The root dictionary comes first and points to an empty group dictionary, which names the root as
// its owner in return.
void Objects(DxfGroups& g) {
  g.Start("SECTION");
  g.Text(2, "OBJECTS");
  g.Start("DICTIONARY");
  g.Handle(5, kRootDictionary);
  g.Handle(330, 0);
  g.Subclass("AcDbDictionary");
  g.Int(281, 1);
  g.Text(3, "ACAD_GROUP");
  g.Handle(350, kGroupDictionary);
  g.Start("DICTIONARY");
  g.Handle(5, kGroupDictionary);
  g.Handle(330, kRootDictionary);
  g.Subclass("AcDbDictionary");
  g.Int(281, 1);
  g.Start("ENDSEC");
}

}  // namespace

std::string AssembleDxf(DxfDocument& doc) {
  DxfGroups body;
  body.Start("SECTION");
  body.Text(2, "CLASSES");
  body.Start("ENDSEC");

  body.Start("SECTION");
  body.Text(2, "TABLES");
  ViewportTable(body, doc);
  LineTypeTable(body, doc);
  LayerTable(body, doc);
  StyleTable(body, doc);
  EmptyTable(body, "VIEW", kViewTable);
  EmptyTable(body, "UCS", kUcsTable);
  AppIdTable(body);
  DimStyleTable(body);
  BlockRecordTable(body, doc);
  body.Start("ENDSEC");

  body.Start("SECTION");
  body.Text(2, "BLOCKS");
  Block(body, "*Model_Space", kModelSpaceRecord, kModelSpaceBegin, kModelSpaceEnd, nullptr);
  Block(body, "*Paper_Space", kPaperSpaceRecord, kPaperSpaceBegin, kPaperSpaceEnd, nullptr);
  for (const DxfBlock& b : doc.blocks) {
    // Taken in a statement of its own because C++ leaves the order of evaluating arguments open;
    // the begin mark thus gets the lower handle.
    const DxfHandle begin = doc.NewHandle();
    Block(body, b.name, b.record, begin, doc.NewHandle(), &b.entities);
  }
  body.Start("ENDSEC");

  body.Start("SECTION");
  body.Text(2, "ENTITIES");
  // These groups go in as they stand, with the handles and owners they were written with.
  body.Append(doc.modelSpace);
  body.Start("ENDSEC");
  Objects(body);
  body.Start("EOF");

  // The header last: its $HANDSEED lies above every handle given.
  DxfGroups header;
  Header(header, doc);
  std::string text = header.Take();
  text += body.Bytes();
  return text;
}

}  // namespace tenzu
