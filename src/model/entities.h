// Drawing records, their kinds (model/entity_kinds.h) and the two changes
// made to an entity list.
#pragma once

#include <cstdint>
#include <utility>

#include "model/entity_kinds.h"
#include "model/entity_records.h"

namespace tenzu {

// Appends a record to the container's array of its kind and sets
// Refs[position] to (kind, the record's index in that array).
// Refs must already hold position + 1 entries.
template <EntityRecord Rec>
void AddEntity(EntityList& list, int32_t position, Rec rec) {
  using Kind = ArchiveClassOf<Rec>;
  std::vector<Rec>& records = Kind::Records(list);
  records.push_back(std::move(rec));
  list.Refs[static_cast<size_t>(position)] = EntityRef{Kind::kKind, static_cast<int32_t>(records.size()) - 1};
}

// Empties an entity list: Refs, every per-kind array, every count.
void ClearEntityList(EntityList& list);

}  // namespace tenzu
