// libFuzzer target: a JWW or JWS drawing (told by its signature) read from
// arbitrary bytes, built for display within a small budget and painted into
// a 64 x 64 picture, texts as text or as outlines, and written as an SVG
// document. The build stays within its budget and its box; painting ends,
// whatever the numbers (the sanitizers catch undefined conversions), within
// its share of arc corners; the document is well-formed XML and holds no
// number that is none.
//
// Qt lays texts out with the fonts of a QGuiApplication: one is made before
// the first input, on the off-screen platform (no display, no window). Each
// input has tests/fuzz/drawing_paint_fuzz.options' time limit and length.
#include <QGuiApplication>
#include <QImage>
#include <QXmlStreamReader>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "drawing/drawing.h"
#include "formats/jws.h"
#include "formats/jww.h"
#include "formats/jww_defaults.h"
#include "fuzz/fuzz_check.h"
#include "render/drawing_painter.h"
#include "render/drawing_picture.h"

namespace {

using tenzu::fuzz::Check;

constexpr size_t kParts = 20'000;

bool StartsWith(std::span<const uint8_t> bytes, const char* signature) {
  const size_t n = std::strlen(signature);
  return bytes.size() >= n && std::memcmp(bytes.data(), signature, n) == 0;
}

void Paint(const tenzu::Drawing& d, size_t topLevel, bool outlines) {
  // Each top-level entity gives at most eight primitives; block contents one per part at most.
  const size_t primitives = d.segments.size() + d.arcs.size() + d.points.size() + d.texts.size() + d.solids.size();
  Check(primitives <= 8 * topLevel + kParts);
  Check(!d.cancelled);
  tenzu::PaintOptions options;
  options.arcCorners = kParts;
  options.textOutlines = outlines;
  const QImage picture = tenzu::RenderDrawing(d, QSize(64, 64), options);
  Check(!picture.isNull() && picture.size() == QSize(64, 64));
  QByteArray svg;
  std::string reason;
  Check(tenzu::DrawingSvg(d, 64, svg, reason, options));
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) xml.readNext();
  Check(!xml.hasError());
  const QByteArray lower = svg.toLower();
  Check(!lower.contains("nan") && !lower.contains("inf"));
}

}  // namespace

// Fontconfig keeps the patterns Qt's font matching hands it beyond the
// references LeakSanitizer can follow; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "drawing_paint_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);  // lives as long as the process
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  tenzu::DrawingLimits limits;
  limits.maxBlockDepth = 8;
  limits.maxParts = kParts;
  const bool outlines = size % 2 == 1;
  std::string error;
  if (StartsWith(bytes, "JwwData.")) {
    tenzu::JwwDocument jww;
    if (!tenzu::ParseJwwFile(bytes, jww, &error)) return 0;
    Paint(tenzu::BuildDrawing(jww, limits), jww.Refs.size(), outlines);
  } else if (StartsWith(bytes, "JwsData")) {
    tenzu::JwsDocument jws;
    if (!tenzu::ParseJws(bytes, jws, &error)) return 0;
    tenzu::JwwDocument tables;
    tenzu::SetNewDrawing(tables);
    Paint(tenzu::BuildDrawing(jws, tables, limits), jws.Refs.size(), outlines);
  }
  return 0;
}
