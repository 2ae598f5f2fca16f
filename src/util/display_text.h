// File names and texts read from files, made safe to show. A name or a memo
// is bytes that anyone could have chosen: shown raw, an ESC or a line break
// in it could forge terminal sequences or output lines.
#pragma once

#include <string>
#include <string_view>

namespace tenzu {

// Length of the valid UTF-8 sequence starting at bytes[i], or 0 when the byte
// there does not start one (a stray continuation byte, an overlong form, a
// surrogate, a code point above U+10FFFF or a sequence cut short).
size_t Utf8SequenceLength(std::string_view bytes, size_t i);

// The text for a terminal or a line-based listing. Every C0 control byte
// (0x00-0x1F), DEL (0x7F), the UTF-8 form of each C1 control
// (U+0080-U+009F, bytes C2 80 .. C2 9F) and every byte 0x80-0x9F that is not
// part of a valid UTF-8 sequence (an eight-bit C1 control to some terminals;
// 0x9B acts as ESC [) is written as "\xNN" per byte, in lower-case hex
// ("\x1b" for ESC, "\xc2\x9b" for U+009B, "\x9b" for a lone 0x9B); a
// backslash is written as "\\" so that the escaped form reads back
// unambiguously. Every other byte passes unchanged: valid UTF-8 and the
// bytes 0xA0-0xFF of text that is not UTF-8.
std::string EscapeControls(std::string_view bytes);

// The JSON string literal, quotes included, for a file name, a path or any
// other byte string. Valid UTF-8 stands for itself; each byte that is not
// part of a valid UTF-8 sequence becomes the lone surrogate U+DC00+byte
// (written "\udc80" .. "\udcff"), as Python's "surrogateescape" decoding
// does, so that s.encode("utf-8", "surrogateescape") gives back the bytes.
// Quote, backslash, C0 controls, DEL and C1 controls are written as JSON
// escapes ("\n", "\u001b", "\u009b"); the literal holds no raw control byte.
std::string JsonStringLiteral(std::string_view bytes);

}  // namespace tenzu
