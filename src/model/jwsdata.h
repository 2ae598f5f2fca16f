// The JWS document: what a JWS figure file holds.
#pragma once

#include "model/jwtype.h"

namespace tenzu {

struct TJwsData : TEntList {
  // JWS header.
  std::string Magic;  // the 7 signature bytes as read
  int32_t Version = 0;
  std::array<double, 2> HeaderReals1{};
  std::array<int32_t, 6> HeaderInts{};
  std::array<double, 10> HeaderReals2{};
  // 16 groups; of a JWS file only Scale is filled.
  std::vector<TLayerGroup> LayerGroups;
  int32_t BlockDefCount = 0;
  std::vector<TEntBlockDef> BlockDefs;
  bool operator==(const TJwsData&) const = default;
};

// Empties the document: header values 0, Magic empty, every list dropped.
void ClearJwsData(TJwsData& jws);

}  // namespace tenzu
