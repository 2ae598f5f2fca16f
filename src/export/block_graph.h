// Which block definitions can be written: a definition that inserts itself,
// directly or through other definitions, has no finite drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/entities.h"

namespace tenzu {

struct BlockGraph {
  // (block number, index into the definitions) of each usable definition,
  // in the definitions' order; of several definitions with one number, the
  // first (the one insertions find).
  std::vector<std::pair<uint32_t, size_t>> usable;
  // Indexes of the definitions left out: after them, no cycle of
  // insertions remains among the usable ones.
  std::vector<size_t> cyclic;
};

// Walks the insertions without recursion, so that a long chain of nested
// definitions cannot exhaust the stack.
BlockGraph AnalyseBlocks(const BlockDefinitionList& definitions);

}  // namespace tenzu
