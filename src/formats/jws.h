// JWS figure files: signature probe and full read into the JWS document.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/jws_document.h"

namespace tenzu {

// What the start of a file says: the JWS signature, another start, or no
// readable file at all.
enum class JwsProbe { Jws, NotJws, Unreadable };
JwsProbe ProbeJwsFile(const std::string& path);

// True exactly when the file's first 7 bytes are "JwsData".
bool IsJwsFile(const std::string& path);

// Reads the whole file into `jws` (cleared first). True when everything up to
// the last block definition was read; otherwise `error` (when given) says
// why: the system's words when the file cannot be read, the offset and
// what was expected there when it does not parse.
bool ReadJwsFile(const std::string& path, JwsDocument& jws, std::string* error = nullptr);

// As ReadJwsFile, for callers that have not probed the file: it is read once,
// `signature` tells whether it starts with "JwsData", and only then is it
// parsed. False when it cannot be read, lacks the signature or fails to parse.
bool ReadJwsFileIfSigned(const std::string& path, JwsDocument& jws, bool& signature, std::string* error = nullptr);

// The same parse over bytes in memory. On false, `error` (when given) says why.
bool ParseJws(std::span<const uint8_t> data, JwsDocument& jws, std::string* error = nullptr);

}  // namespace tenzu
