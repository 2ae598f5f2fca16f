// The sheet a JWW drawing is drawn on, as its header's paper code names it.
// Jw_cad shows every sheet lying (landscape), its centre at the origin of
// the paper coordinates: a drawing's millimetres are the sheet's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tenzu {

struct PaperSheet {
  std::string name;     // as Jw_cad names it: "A3", "2A"
  double widthMm = 0;   // the longer side, across
  double heightMm = 0;  // the shorter side, up
};

// The paper codes of the JWW header: A0 to A4 are 0 to 4; the sheets
// larger than A0 (2A to 5A, each twice the one before) are 8 to 11.
// Other codes (the 10 m, 50 m and 100 m sheets, and unknown numbers) name
// no sheet that can be printed at its size: nullopt.
std::optional<PaperSheet> PaperSheetOf(int32_t paperCode);

}  // namespace tenzu
