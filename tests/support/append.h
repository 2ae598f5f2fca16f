// Appends an entity to a container the way the readers do (Refs grows by one).
#pragma once

#include "model/jwtype.h"

namespace tenzu::testing {

template <class Rec>
void Append(TEntList& list, Rec rec) {
  list.Refs.emplace_back();
  AddEntity(list, list.EntCount, std::move(rec));
  ++list.EntCount;
}

}  // namespace tenzu::testing
