// The default tables of a new JWW drawing.
#pragma once

#include "model/jwwdata.h"

namespace tenzu {

// Each expects the tables sized (SizeJwwTables) and assigns every field it touches.
void SetDefaultLayers(TJwwData& jww);
void SetDefaultPens(TJwwData& jww);
void SetDefaultLineTypes(TJwwData& jww);
void SetDefaultColorExNos(TJwwData& jww);
void SetDefaultLineTypeExNos(TJwwData& jww);
void SetDefaultTextKinds(TJwwData& jww);
void SetDefaultHeaderWords(TJwwData& jww);

// The header of a new drawing: the document reset, its tables sized, the
// seven defaults above in order, signature "JwwData." and version 420.
void SetNewDrawing(TJwwData& jww);

}  // namespace tenzu
