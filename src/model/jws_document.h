// The JWS document: what a JWS figure file holds.
#pragma once

#include "model/entities.h"

namespace tenzu {

struct JwsDocument : EntityList {
  // JWS header.
  std::string Signature;  // the 7 signature bytes as read
  int32_t Version = 0;
  std::array<double, 2> HeaderReals1{};
  std::array<int32_t, 6> HeaderInts{};
  std::array<double, 10> HeaderReals2{};
  // 16 groups; of a JWS file only Scale is filled.
  std::vector<LayerGroupEntry> LayerGroups;
  int32_t BlockDefinitionCount = 0;
  BlockDefinitionList BlockDefinitions;
  bool operator==(const JwsDocument&) const = default;
};

// Empties the document: header values 0, Signature empty, every list dropped.
void ClearJwsDocument(JwsDocument& jws);

}  // namespace tenzu
