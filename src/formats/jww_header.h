// The JWW header as the header readers and the reader of the whole drawing
// share it (formats/jww_header.cpp, formats/jww_reader.cpp).
#pragma once

#include <string>
#include <utility>

#include "archive/archive.h"
#include "model/jww_document.h"

namespace tenzu {

// The header rows of the version the file states, from the reader's
// position. On false `error` (when given) says why: the version is older
// than the readers take, or the row, field and offset where the header ends.
bool ReadJwwHeader(ByteReader& in, JwwDocument& jww, std::string* error);

// Sets `*error` (when given) to `why`; returns false.
inline bool SayWhy(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace tenzu
