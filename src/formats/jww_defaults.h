// The default tables of a new JWW drawing.
#pragma once

#include "model/jww_document.h"

namespace tenzu {

// Each expects the tables sized (SizeJwwTables) and assigns every field it touches.
void SetDefaultLayers(JwwDocument& jww);
void SetDefaultPens(JwwDocument& jww);
void SetDefaultLineTypes(JwwDocument& jww);
void SetDefaultColorExNos(JwwDocument& jww);
void SetDefaultLineTypeExNos(JwwDocument& jww);
void SetDefaultTextKinds(JwwDocument& jww);
void SetDefaultHeaderWords(JwwDocument& jww);

// The header of a new drawing: the document reset, its tables sized, the
// seven defaults above in order, signature "JwwData." and version 420.
void SetNewDrawing(JwwDocument& jww);

}  // namespace tenzu
