// The entity section that JWS and JWW streams share: the top-level entity
// list, then the block definitions with their own entity lists, in the
// archive encoding with one class and object numbering for the whole stream.
// Records are read along their layouts (formats/entity_layouts.h), the same
// declarations the JWW writer walks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "model/entities.h"

namespace tenzu {

// Reads the section from the reader's position into `drawing` (the top-level
// list) and `definitions` (with `definitionCount`), all of which the caller
// has emptied. On success the reader stands after the last block definition.
// On failure `error` (when given and empty) says what the data lacked and at
// which offset of the data; what was read before the failure stays stored.
//
// Every count read from the data is checked against the bytes left before
// anything is reserved for it: a first pass counts the records the data
// really holds, and the arrays are sized from that count only.
[[nodiscard]] bool ReadEntitySection(ByteReader& in, int32_t version, EntityList& drawing,
                                     BlockDefinitionList& definitions, int32_t& definitionCount, std::string* error);

}  // namespace tenzu
