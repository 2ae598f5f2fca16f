// Names of files as a person reads them. A name is any bytes; JW files often
// come with names in code page 932 (Shift-JIS) from Windows machines, which
// read as nothing in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tenzu {

// The UTF-8 text a name is shown as: valid UTF-8 as it is; otherwise, when
// it reads cleanly as code page 932 (every byte part of a character, none a
// stray byte's stand-in or a user-defined character), as such; otherwise
// with each byte outside UTF-8 written "\xNN". Control characters (C0, DEL,
// C1) are written "\xNN" per byte too: a line break or an escape in a name
// must not break the line it is shown on.
std::string ReadableName(std::string_view name);

// The same for each '/'-separated name of a path, each read on its own: a
// UTF-8 folder may hold a Shift-JIS one. The names are joined with the
// system's shown separator ('\\' on Windows).
std::string ReadablePath(std::string_view path);

}  // namespace tenzu
