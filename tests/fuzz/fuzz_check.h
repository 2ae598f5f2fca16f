// What a fuzz target asserts: a broken promise aborts, which libFuzzer
// reports as a crash with the input that caused it.
#pragma once

#include <cstdlib>

#include "model/entities.h"

namespace tenzu::fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// An entity list read whole: an entry per entity, a record per entry.
inline void CheckList(const EntityList& l) {
  Check(l.Refs.size() == static_cast<size_t>(l.EntityCount));
  Check(l.Lines.size() + l.Arcs.size() + l.Points.size() + l.Texts.size() + l.Dimensions.size() + l.Solids.size() +
            l.BlockInserts.size() ==
        static_cast<size_t>(l.EntityCount));
}

// Block definitions read whole: `count` of them, whose entities and names
// are the shared list and string, one definition's after the other.
inline void CheckDefinitions(const BlockDefinitionList& defs, int32_t count) {
  Check(defs.Size() == static_cast<size_t>(count));
  CheckList(defs.Entities);
  size_t ref = 0, name = 0;
  for (const StoredBlockDefinition& d : defs.Definitions) {
    Check(d.FirstRef == ref && d.NameStart == name);
    ref += d.RefCount;
    name += d.NameSize;
  }
  Check(ref == defs.Entities.Refs.size() && name == defs.Names.size());
}

}  // namespace tenzu::fuzz
