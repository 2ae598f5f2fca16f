// Appends an entity to a container the way the readers do (Refs grows by one).
#pragma once

#include "model/entities.h"

namespace tenzu::testing {

template <class Rec>
void Append(EntityList& list, Rec rec) {
  list.Refs.emplace_back();
  AddEntity(list, list.EntityCount, std::move(rec));
  ++list.EntityCount;
}

}  // namespace tenzu::testing
