// Where the characters of a text sit on its baseline, as Jw_cad lays them
// out: each character in a cell of its own, a full-width character `width`
// wide and a half-width one (ASCII, half-width katakana: the single bytes of
// code page 932) half that, with the text's `spacing` between neighbouring
// cells. The fonts' own widths play no part, so a text fills the frame its
// file gives it, from its start point to its end point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "drawing/drawing.h"

namespace tenzu {

struct TextCell {
  char32_t codePoint = 0;
  bool fullWidth = true;
  double offset = 0;  // from the text's origin along its baseline, in millimetres
  double width = 0;   // the cell's width in millimetres
};

// True for the characters that take half a cell.
bool IsHalfWidth(char32_t codePoint);

// The code points of a UTF-8 string; a malformed byte reads as U+FFFD.
std::vector<char32_t> CodePointsOf(std::string_view utf8);

// The cells of `text`'s characters, in order.
std::vector<TextCell> LayOutText(const DrawnText& text, const TextContent& content);

// The length of the laid-out text: the end of its last cell, 0 without
// characters.
double LaidOutLength(const DrawnText& text, const TextContent& content);

}  // namespace tenzu
