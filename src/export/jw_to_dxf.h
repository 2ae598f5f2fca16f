// A JW document as a DXF drawing (AutoCAD 2007, text, UTF-8).
//
// Coordinates are real-world millimetres: JW files keep paper millimetres,
// and each layer group's scale (N of 1/N) gives the real size, so every
// top-level entity is multiplied by its group's scale. Block definitions
// stay in paper millimetres; their insertions carry the scale.
//
// Each JW layer is a DXF layer "<group>-<layer>" in hexadecimal ("0-1"),
// followed by " <name>" when the layer has a name; hidden layers and the
// layers of hidden groups are switched off. The contents of a block lie on
// layer "0" and so take the layer of each insertion, as JW shows them.
// Pens give ACI colours (the nearest), extended colours true colours;
// line types become LTYPE entries, pen widths lineweights. A dimension is a
// DIMENSION whose block holds its line, its value text and its SXF lines
// and points. Insertions of a missing definition, and definitions that
// insert themselves (directly or through others), are left out and told in
// `warnings`.
#pragma once

#include <string>
#include <vector>

#include "model/jws_document.h"
#include "model/jww_document.h"

namespace tenzu {

struct DxfExport {
  std::string text;                   // the DXF file's bytes
  std::vector<std::string> warnings;  // what was left out, in English
};

DxfExport JwwToDxf(const JwwDocument& jww);

// A figure has no tables of its own: `tables` gives its pens, line types and
// layer states (those of a new drawing, SetNewDrawing).
DxfExport JwsToDxf(const JwsDocument& jws, const JwwDocument& tables);

}  // namespace tenzu
