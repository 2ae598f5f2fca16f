// The painter on drawings whose geometry is known, on the off-screen
// platform: a segment and an arc built by hand ink the pixels where FitPaper
// puts them and leave the rest paper; an entity of a hidden layer is not
// drawn while the same entity shown is; pictures for files fill their size
// along the longer side, and the PNG and the SVG of a drawing show the same
// picture (the SVG as Qt Svg shows it, where Qt Svg is built; everywhere
// read as XML), the SVG sized in millimetres at the drawing's scale. Values no
// file should hold (huge, infinite, not numbers) paint without undefined
// behaviour (this test also runs in the sanitizer build); arcs share their
// corners within the budget; painting asked to stop stops.
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QXmlStreamReader>
#if TENZU_TEST_QT_SVG
#include <QSvgRenderer>
#endif
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/drawing_file.h"
#include "drawing/text_layout.h"
#include "render/drawing_painter.h"
#include "render/drawing_picture.h"
#include "render/text_fonts.h"
#include "support/append.h"
#include "support/jww_fixtures.h"

namespace tenzu {
namespace {

// How strongly a pixel is inked: 255 less its weakest channel (0 on white
// paper, 255 for black or a full colour).
int Ink(QRgb p) { return 255 - std::min({qRed(p), qGreen(p), qBlue(p)}); }

// The most inked pixel within `radius` of (x, y).
QRgb MostInkedNear(const QImage& image, int x, int y, int radius = 1) {
  QRgb most = qRgb(255, 255, 255);
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const QPoint at(x + dx, y + dy);
      if (image.rect().contains(at) && Ink(image.pixel(at)) > Ink(most)) most = image.pixel(at);
    }
  return most;
}

int InkNear(const QImage& image, int x, int y, int radius = 1) { return Ink(MostInkedNear(image, x, y, radius)); }

constexpr int kInked = 128;  // at least half way from paper to the pen

Stroke Pen(uint32_t color) {
  Stroke s;
  s.color = color;
  return s;
}

// A segment from (0, 0) to (100, 0) and a full circle of radius 20 around
// (50, 30): the box is 100 x 50 millimetres from the origin.
Drawing SegmentAndCircle() {
  Drawing d;
  d.segments.push_back(DrawnSegment{{0, 0}, {100, 0}, Pen(0x000000)});
  DrawnArc arc;
  arc.center = {50, 30};
  arc.radius = 20;
  arc.fullCircle = true;
  arc.stroke = Pen(0xFF0000);  // blue, as 0x00BBGGRR
  d.arcs.push_back(arc);
  for (PaperPoint p : {PaperPoint{0, 0}, PaperPoint{100, 0}, PaperPoint{30, 10}, PaperPoint{70, 50}}) d.bounds.Add(p);
  return d;
}

QImage Paint(const Drawing& drawing, QSize size, double margin) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintDrawing(painter, drawing, FitPaper(drawing.bounds, QRectF(QPointF(0, 0), QSizeF(size)), margin));
  painter.end();
  return image;
}

// A line on layer `layer` of group 0, in the drawing's pen 1.
Line OnLayer(uint16_t layer, double y) {
  Line line = testing::MakeLine(0, y, 100, y, testing::Attr(1, 1));
  line.LayerGroup = 0;
  line.Layer = layer;
  return line;
}

// The smallest rectangle around the pixels inked at least `threshold`; null
// when none is.
QRect InkedRect(const QImage& image, int threshold = 64) {
  QRect inked;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Ink(image.pixel(x, y)) >= threshold) inked |= QRect(x, y, 1, 1);
  return inked;
}

// A drawing of one text, on its own, in pen 1's black.
Drawing OneText(const std::string& utf8, const std::string& font, PaperPoint origin, double width, double height,
                double spacing, double angle) {
  Drawing d;
  d.textContents.push_back(TextContent{utf8, utf8, font, font});
  DrawnText text;
  text.origin = origin;
  text.width = width;
  text.height = height;
  text.spacing = spacing;
  text.angle = angle;
  const double length = LaidOutLength(text, d.textContents[0]);
  text.end = {origin.x + length * std::cos(angle), origin.y + length * std::sin(angle)};
  d.texts.push_back(text);
  return d;
}

// The millimetres of an SVG length written "NNNmm"; -1 for another form.
double Millimetres(QStringView text) {
  if (!text.endsWith(u"mm")) return -1;
  bool ok = false;
  const double value = text.chopped(2).toDouble(&ok);
  return ok ? value : -1;
}

}  // namespace

class DrawingPainterTest : public QObject {
  Q_OBJECT

 private slots:
  void segmentAndArcInkWhereTheyLie() {
    // 200 x 100 pixels inside a margin of 10: 2 pixels per millimetre, the
    // paper's (x, y) at (10 + 2x, 110 - 2y).
    const QImage image = Paint(SegmentAndCircle(), QSize(220, 120), 10);
    for (int x : {12, 60, 110, 160, 208}) QVERIFY2(InkNear(image, x, 110) >= kInked, qPrintable(QString::number(x)));
    // The circle around (110, 50), 40 pixels across, at its four quarters.
    for (QPoint at : {QPoint(150, 50), QPoint(110, 10), QPoint(70, 50), QPoint(110, 90)}) {
      const QRgb p = MostInkedNear(image, at.x(), at.y());
      QVERIFY2(Ink(p) >= kInked, qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
      QVERIFY2(qBlue(p) == 255 && qRed(p) < 128 && qGreen(p) < 128, "the circle is drawn in its blue pen");
    }
    // Paper: the corners, the circle's centre, between the circle and the segment.
    for (QPoint at : {QPoint(0, 0), QPoint(219, 0), QPoint(0, 119), QPoint(219, 119), QPoint(110, 50), QPoint(110, 100),
                      QPoint(30, 60), QPoint(190, 30)})
      QVERIFY2(InkNear(image, at.x(), at.y()) == 0, qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
  }

  // A contour stored as thousands of segments each far under a pixel stays
  // one continuous line at every size; a piece too small to see that
  // nothing joins is left out; segments of another pen do not join.
  void curvesOfTinySegmentsStayContinuous() {
    // A circle of radius 20 around (50, 30) as 4000 joined segments, a
    // stray speck at (5, 55) and a box of 100 x 60 millimetres.
    constexpr int kSegments = 4000;
    Drawing d;
    const auto on = [](int i) {
      const double a = 2 * std::numbers::pi * i / kSegments;
      return PaperPoint{50 + 20 * std::cos(a), 30 + 20 * std::sin(a)};
    };
    for (int i = 0; i < kSegments; ++i) d.segments.push_back(DrawnSegment{on(i), on(i + 1), Pen(0x000000)});
    d.segments.push_back(DrawnSegment{{5, 55}, {5.01, 55}, Pen(0x000000)});
    for (PaperPoint p : {PaperPoint{0, 0}, PaperPoint{100, 60}}) d.bounds.Add(p);
    for (const int pixels : {64, 128, 256, 1024}) {
      // The picture's scale and where paper (x, y) lands.
      const double margin = 2, scale = (pixels - 2 * margin) / 100.0;
      const QImage image = Paint(d, QSize(pixels, static_cast<int>(60 * scale + 2 * margin)), margin);
      const auto at = [&](double x, double y) {
        return QPoint(static_cast<int>(std::lround(margin + x * scale)),
                      static_cast<int>(std::lround(image.height() - margin - y * scale)));
      };
      int gaps = 0;
      for (int k = 0; k < 360; ++k) {
        const double a = k * std::numbers::pi / 180;
        const QPoint p = at(50 + 20 * std::cos(a), 30 + 20 * std::sin(a));
        // A one-pixel line, smoothed, may cover no pixel whole at the
        // smallest sizes: a quarter of the way to the pen is ink there.
        if (InkNear(image, p.x(), p.y()) < kInked / 2) ++gaps;
      }
      QVERIFY2(gaps == 0,
               qPrintable(QStringLiteral("%1 px: %2 of 360 places on the circle without ink").arg(pixels).arg(gaps)));
      // The speck, a hundredth of a millimetre, joins nothing: not drawn.
      const QPoint speck = at(5, 55);
      QVERIFY2(InkNear(image, speck.x(), speck.y(), 2) == 0, qPrintable(QString::number(pixels)));
      const QPoint centre = at(50, 30);
      QCOMPARE(InkNear(image, centre.x(), centre.y(), 2), 0);
    }
    // Two pens: each stroke keeps its own colour where it lies.
    Drawing two;
    two.segments.push_back(DrawnSegment{{0, 0}, {50, 0}, Pen(0x0000FF)});    // red
    two.segments.push_back(DrawnSegment{{50, 0}, {100, 0}, Pen(0xFF0000)});  // blue, joined at (50, 0)
    for (PaperPoint p : {PaperPoint{0, -10}, PaperPoint{100, 10}}) two.bounds.Add(p);
    const QImage image = Paint(two, QSize(220, 60), 10);
    const QRgb left = MostInkedNear(image, 40, 30), right = MostInkedNear(image, 180, 30);
    QVERIFY(qRed(left) == 255 && qBlue(left) < 128);
    QVERIFY(qBlue(right) == 255 && qRed(right) < 128);
  }

  void hiddenLayerIsNotDrawn() {
    // Lines at y = 0 and y = 100 on layer 1; one at y = 50 on layer 5.
    for (const bool hidden : {true, false}) {
      JwwDocument j = testing::NewJwwDrawing();
      j.Layers[5].State = hidden ? 0 : 2;
      testing::Append(j, OnLayer(1, 0));
      testing::Append(j, OnLayer(1, 100));
      testing::Append(j, OnLayer(5, 50));
      const Drawing drawing = BuildDrawing(j);
      // 200 x 200 pixels inside a margin of 10: the paper's y at 210 - 2y.
      const QImage image = Paint(drawing, QSize(220, 220), 10);
      QVERIFY(InkNear(image, 110, 210) >= kInked);
      QVERIFY(InkNear(image, 110, 10) >= kInked);
      QCOMPARE(InkNear(image, 110, 110, 2) >= kInked, !hidden);
      QCOMPARE(InkNear(image, 110, 110, 2) == 0, hidden);
    }
  }

  // Every real drawing fills its picture: the ink reaches across at least
  // 80 % of a picture shaped like the drawing along both sides, and along
  // the drawing's longer side of a square thumbnail. Drawings saved by recent Jw_cad versions hold their
  // print settings as texts far below the drawing, which once made the
  // drawing a strip at the top of its picture.
  void realDrawingsFillTheirPictures() {
    const QString samples = QStringLiteral(TENZU_TEST_DATA "/samples/");
    int files = 0;
    for (const QString& folder : {QStringLiteral("jww"), QStringLiteral("jws")})
      for (const QFileInfo& file : QDir(samples + folder).entryInfoList(QDir::Files)) {
        Drawing d;
        std::string reason;
#ifdef Q_OS_WIN
        const std::string path = file.filePath().toStdString();  // the core's paths are UTF-8 there
#else
        const std::string path = QFile::encodeName(file.filePath()).toStdString();
#endif
        QVERIFY2(ReadDrawingFile(path, d, reason), reason.c_str());
        ++files;
        for (const QSize size : {PictureSize(d.bounds, 512), QSize(128, 128)}) {
          const QImage picture = RenderDrawing(d, size, {}, PictureMargin(std::max(size.width(), size.height())));
          const QRect inked = InkedRect(picture);
          const QString where = QStringLiteral("%1 at %2x%3: ink %4x%5")
                                    .arg(file.fileName())
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(inked.width())
                                    .arg(inked.height());
          // A flat drawing's picture is mostly margin across: there the
          // ink is to fill what lies within the margins. A drawing without
          // extent across (one segment) has nothing to fill there.
          const double margin = PictureMargin(std::max(size.width(), size.height()));
          const auto fills = [&](int ink, int side) { return ink >= std::min(0.8 * side, side - 2 * margin - 2); };
          const double wide = d.bounds.maxX - d.bounds.minX, high = d.bounds.maxY - d.bounds.minY;
          const bool square = size.width() == size.height();
          if (wide > 0 && (!square || wide >= high)) QVERIFY2(fills(inked.width(), size.width()), qPrintable(where));
          if (high > 0 && (!square || high >= wide)) QVERIFY2(fills(inked.height(), size.height()), qPrintable(where));
        }
      }
    QVERIFY(files >= 16);
  }

  // Texts sit in their frames: each character in its cell, a full-width one
  // as wide as the text's width, a half-width one half of it, with the
  // text's spacing between; the glyphs span the text's height above its
  // baseline, at the text's angle, whatever font stands in for the one the
  // file names.
  void textsFillTheirFrames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<double>("angle");
    QTest::newRow("title, full- and half-width")
        << QStringLiteral("１階平面図　S=1:50") << QStringLiteral("ＭＳ ゴシック") << 5.0 << 0.5 << 0.0;
    QTest::newRow("half-width, wide cells")
        << QStringLiteral("ABCDEFGH") << QStringLiteral("ＭＳ 明朝") << 8.0 << 0.0 << 0.0;
    QTest::newRow("proportional, narrow cells")
        << QStringLiteral("Wiring 配線") << QStringLiteral("ＭＳ Ｐゴシック") << 2.5 << 1.0 << 0.0;
    QTest::newRow("font unknown here") << QStringLiteral("寸法 1,820") << QStringLiteral("HG正楷書体-PRO") << 4.0 << 0.0
                                       << 0.0;
    QTest::newRow("upright") << QStringLiteral("通り芯X1") << QStringLiteral("ＭＳ ゴシック") << 4.0 << 0.5
                             << std::numbers::pi / 2;
  }

  void textsFillTheirFrames() {
    QFETCH(QString, text);
    QFETCH(QString, font);
    QFETCH(double, width);
    QFETCH(double, spacing);
    QFETCH(double, angle);
    const double height = 5;
    const Drawing d = OneText(text.toStdString(), font.toStdString(), {0, 0}, width, height, spacing, angle);
    // 4 pixels a millimetre, the origin at (40, 360), y upwards.
    const double scale = 4;
    QTransform t;
    t.translate(40, 360);
    t.scale(scale, -scale);
    QImage image(QSize(800, 400), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintDrawing(painter, d, t);
    painter.end();
    const QRect inked = InkedRect(image);
    QVERIFY(!inked.isNull());
    // The frame on the device: its length along the baseline, its height across.
    const double length = LaidOutLength(d.texts[0], d.textContents[0]) * scale;
    const bool upright = angle != 0;
    const double inkAlong = upright ? inked.height() : inked.width();
    const double inkAcross = upright ? inked.width() : inked.height();
    const QRectF frame = upright ? QRectF(40 - height * scale, 360 - length, height * scale, length)
                                 : QRectF(40, 360 - height * scale, length, height * scale);
    const QString where = QStringLiteral("ink (%1,%2 %3x%4), frame (%5,%6 %7x%8)")
                              .arg(inked.x())
                              .arg(inked.y())
                              .arg(inked.width())
                              .arg(inked.height())
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height());
    // Inside the frame, give or take a pixel of smoothing...
    QVERIFY2(frame.adjusted(-1.5, -1.5, 1.5, 1.5).contains(QRectF(inked)), qPrintable(where));
    // ...and filling most of it: the first glyph starts near its start, the
    // last ends near its end, and the glyphs take most of the height.
    QVERIFY2(inkAlong >= length - 2 * width * scale * 0.25 - 2, qPrintable(where));
    QVERIFY2(inkAcross >= 0.6 * height * scale, qPrintable(where));
  }

  // Font names of Windows' Japanese fonts map to Japanese fonts of their
  // kind, never to a Latin face.
  void fontNamesMapToJapaneseFonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");  // any of these families
    // (Windows may give a font's Japanese name.)
    const QStringList gothic{"MS Gothic", "ＭＳ ゴシック", "IPAGothic", "IPAゴシック"};
    const QStringList pGothic{"MS PGothic", "ＭＳ Ｐゴシック", "IPAPGothic", "IPA Pゴシック"};
    const QStringList mincho{"MS Mincho", "ＭＳ 明朝", "IPAMincho", "IPA明朝"};
    const QStringList pMincho{"MS PMincho", "ＭＳ Ｐ明朝", "IPAPMincho", "IPA P明朝"};
    QTest::newRow("ＭＳ ゴシック") << QStringLiteral("ＭＳ ゴシック") << gothic;
    QTest::newRow("ＭＳ Ｐゴシック") << QStringLiteral("ＭＳ Ｐゴシック") << pGothic;
    QTest::newRow("ＭＳ 明朝") << QStringLiteral("ＭＳ 明朝") << mincho;
    QTest::newRow("ＭＳ Ｐ明朝") << QStringLiteral("ＭＳ Ｐ明朝") << pMincho;
    QTest::newRow("MS PGothic") << QStringLiteral("MS PGothic") << pGothic;
    QTest::newRow("no name") << QString() << gothic;
    QTest::newRow("a name not here") << QStringLiteral("HG正楷書体-PRO") << gothic;
  }

  void fontNamesMapToJapaneseFonts() {
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    const QFontInfo info(TextFont(name, 24));
    QVERIFY2(expected.contains(info.family()), qPrintable(info.family()));
  }

  void pictureSizesFillTheLongerSide_data() {
    // The box reaches from (-halfWidth, -halfHeight) to (halfWidth, halfHeight).
    QTest::addColumn<double>("halfWidth");
    QTest::addColumn<double>("halfHeight");
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("expected");
    // Worked by hand: margin 8 (4 at 128); the shorter side holds the box at
    // the longer side's scale, rounded up; no extent counts as 1 mm.
    QTest::newRow("wide") << 50.0 << 25.0 << 1024 << QSize(1024, 520);  // 1008 / 2 + 16
    QTest::newRow("tall") << 25.0 << 50.0 << 1024 << QSize(520, 1024);
    QTest::newRow("square") << 15.0 << 15.0 << 1024 << QSize(1024, 1024);
    QTest::newRow("small thumbnail") << 50.0 << 25.0 << 128 << QSize(128, 68);  // 120 / 2 + 8
    QTest::newRow("flat line") << 50.0 << 0.0 << 1024 << QSize(1024, 27);       // 1008 / 100 + 16, up
    QTest::newRow("single place") << 0.0 << 0.0 << 512 << QSize(512, 512);
    QTest::newRow("one pixel") << 1.5 << 0.5 << 1 << QSize(1, 1);
    QTest::newRow("very thin") << 5e5 << 5e-4 << 300 << QSize();
    QTest::newRow("A1 paper") << 420.5 << 297.0 << 1000 << QSize();
    QTest::newRow("tall thumbnail") << 3.0 << 7.0 << 256 << QSize();
    QTest::newRow("beyond doubles") << 1.5e308 << 1.5e308 << 256 << QSize(256, 256);
  }

  void pictureSizesFillTheLongerSide() {
    QFETCH(double, halfWidth);
    QFETCH(double, halfHeight);
    QFETCH(int, side);
    QFETCH(QSize, expected);
    PaperBox box;
    box.Add({-halfWidth, -halfHeight});
    box.Add({halfWidth, halfHeight});
    const QSize size = PictureSize(box, side);
    if (expected.isValid()) QCOMPARE(size, expected);
    QCOMPARE(std::max(size.width(), size.height()), side);
    QVERIFY(size.width() >= 1 && size.height() >= 1);
    const double width = 2 * halfWidth, height = 2 * halfHeight;
    if (side < 16 || !(width * height > 0) || !std::isfinite(box.maxX - box.minX)) return;
    // FitPaper puts the box inside the margin, touching it along the longer side.
    const double margin = PictureMargin(side);
    const QRectF placed = FitPaper(box, QRectF(QPointF(0, 0), QSizeF(size)), margin)
                              .mapRect(QRectF(-halfWidth, -halfHeight, width, height));
    const double along = width >= height ? placed.width() : placed.height();
    QVERIFY2(std::abs(along - (side - 2 * margin)) < 1e-6, qPrintable(QString::number(along)));
    QVERIFY(placed.left() >= margin - 1e-6 && placed.top() >= margin - 1e-6);
    QVERIFY(placed.right() <= size.width() - margin + 1e-6 && placed.bottom() <= size.height() - margin + 1e-6);
    // No more than a pixel to spare across.
    const double across = width >= height ? size.height() - placed.height() : size.width() - placed.width();
    QVERIFY2(across - 2 * margin < 1 + 1e-6, qPrintable(QString::number(across)));
  }

  void pngAndSvgShowTheSamePicture() {
    const Drawing drawing = SegmentAndCircle();
    const int side = 1024;
    const QSize size = PictureSize(drawing.bounds, side);
    const double pixelsPerMm = (side - 2 * PictureMargin(side)) / 100.0;  // the segment spans the inner width
    // Where the segment's middle and the circle's top lie in the picture.
    const QTransform t = FitPaper(drawing.bounds, QRectF(QPointF(0, 0), QSizeF(size)), PictureMargin(side));
    const QPoint segment = t.map(QPointF(50, 0)).toPoint();
    const QPoint circleTop = t.map(QPointF(50, 50)).toPoint();
    const QPoint centre = t.map(QPointF(50, 30)).toPoint();

    QByteArray png, svg;
    std::string reason;
    QVERIFY2(DrawingPng(drawing, side, png, reason), reason.c_str());
    QVERIFY2(DrawingSvg(drawing, side, svg, reason), reason.c_str());

    const QImage fromPng = QImage::fromData(png, "PNG");
    QCOMPARE(fromPng.size(), size);
    QVERIFY(!fromPng.hasAlphaChannel());

    std::vector<const QImage*> images = {&fromPng};
#if TENZU_TEST_QT_SVG
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(size)));
    QImage fromSvg(size, QImage::Format_ARGB32_Premultiplied);
    fromSvg.fill(Qt::gray);  // the SVG paints its own paper over this
    QPainter painter(&fromSvg);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    images.push_back(&fromSvg);
#endif

    for (const QImage* image : images) {
      QVERIFY(InkNear(*image, segment.x(), segment.y()) >= kInked);
      QVERIFY(InkNear(*image, circleTop.x(), circleTop.y()) >= kInked);
      QCOMPARE(image->pixel(centre), qRgb(255, 255, 255));
      QCOMPARE(image->pixel(0, 0), qRgb(255, 255, 255));
    }

    // Printed at its own size, the SVG shows the drawing at its paper size.
    QXmlStreamReader xml(svg);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QStringView(u"svg"));
    const QXmlStreamAttributes root = xml.attributes();
    QCOMPARE(xml.namespaceUri().toString(), QString("http://www.w3.org/2000/svg"));
    QCOMPARE(root.value("viewBox").toString(), QString("0 0 %1 %2").arg(size.width()).arg(size.height()));
    const double widthMm = Millimetres(root.value("width"));
    const double heightMm = Millimetres(root.value("height"));
    QVERIFY2(std::abs(widthMm - size.width() / pixelsPerMm) <= 0.005, qPrintable(QString::number(widthMm)));
    QVERIFY2(std::abs(heightMm - size.height() / pixelsPerMm) <= 0.005, qPrintable(QString::number(heightMm)));
    while (!xml.atEnd()) xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  }

  // The SVG's width and height are the picture's size at the drawing's
  // scale in millimetres to a hundredth; a drawing too small or too large
  // for that (a side under a hundredth of a millimetre or beyond ten
  // kilometres) gives the picture's size at 96 pixels per inch instead.
  void svgSizeOnPaper_data() {
    QTest::addColumn<double>("width");  // the drawing's, in millimetres; its height half that
    QTest::addColumn<bool>("atScale");
    // 1024 x 520 pixels, 1008 across the drawing: on paper 1.016 w x 0.516 w.
    QTest::newRow("A4") << 210.0 << true;
    QTest::newRow("a hundredth high on paper") << 0.02 << true;
    QTest::newRow("the height under a hundredth") << 0.015 << false;
    QTest::newRow("five kilometres") << 5e6 << true;
    QTest::newRow("twenty kilometres") << 2e7 << false;
  }

  void svgSizeOnPaper() {
    QFETCH(double, width);
    QFETCH(bool, atScale);
    Drawing drawing;
    drawing.segments.push_back(DrawnSegment{{0, 0}, {width, width / 2}, Pen(0)});
    drawing.bounds.Add({0, 0});
    drawing.bounds.Add({width, width / 2});
    const int side = 1024;
    const QSize size = PictureSize(drawing.bounds, side);
    const QTransform t = FitPaper(drawing.bounds, QRectF(QPointF(0, 0), QSizeF(size)), PictureMargin(side));
    const double mmPerPixel = atScale ? 1 / std::sqrt(std::abs(t.determinant())) : 25.4 / 96;
    QByteArray svg;
    std::string reason;
    QVERIFY2(DrawingSvg(drawing, side, svg, reason), reason.c_str());
    QXmlStreamReader xml(svg);
    QVERIFY(xml.readNextStartElement());
    const QXmlStreamAttributes root = xml.attributes();
    QCOMPARE(root.value("viewBox").toString(), QString("0 0 %1 %2").arg(size.width()).arg(size.height()));
    const double widthMm = Millimetres(root.value("width")), heightMm = Millimetres(root.value("height"));
    QVERIFY2(std::abs(widthMm - size.width() * mmPerPixel) <= 0.005, qPrintable(root.value("width").toString()));
    QVERIFY2(std::abs(heightMm - size.height() * mmPerPixel) <= 0.005, qPrintable(root.value("height").toString()));
  }

  void svgTextsAreOutlines() {
    // Segments and arcs are polylines; a text adds the paths of its characters
    // and no text element.
    const auto countElements = [](const Drawing& drawing, int& paths, int& texts) {
      QByteArray svg;
      std::string reason;
      QVERIFY2(DrawingSvg(drawing, 512, svg, reason), reason.c_str());
      QXmlStreamReader xml(svg);
      paths = texts = 0;
      while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) {
          paths += xml.name() == QStringView(u"path");
          texts += xml.name() == QStringView(u"text");
        }
      QVERIFY(!xml.hasError());
    };
    Drawing drawing = SegmentAndCircle();
    int pathsWithout = -1, textsWithout = -1;
    countElements(drawing, pathsWithout, textsWithout);
    drawing.textContents.push_back(TextContent{"plan", "plan", "", ""});
    DrawnText text;
    text.origin = {10, 5};
    text.end = {40, 5};
    text.width = 5;
    text.height = 5;
    drawing.texts.push_back(text);
    int paths = -1, texts = -1;
    countElements(drawing, paths, texts);
    QCOMPARE(textsWithout, 0);
    QCOMPARE(texts, 0);
    QVERIFY2(paths > pathsWithout, qPrintable(QString("%1 paths, %2 without the text").arg(paths).arg(pathsWithout)));
  }

  // An arc of sweep 1e300 once made its corner count by casting to int: undefined.
  void extremeValuesPaint() {
    const double nan = std::nan(""), inf = INFINITY;
    const double values[] = {1e300, -1e300, inf, -inf, nan, 1e-300, 0, 3e9, -3e9};
    Drawing drawing = SegmentAndCircle();
    drawing.textContents.push_back(TextContent{"plan", "plan", "", ""});
    for (const double v : values) {
      DrawnArc arc;
      arc.center = {50, 30};
      arc.radius = 20;
      arc.sweep = v;
      drawing.arcs.push_back(arc);
      arc.radius = v;
      arc.sweep = 1;
      drawing.arcs.push_back(arc);
      arc.radius = v;
      arc.sweep = v;
      arc.start = v;
      arc.flatness = v;
      arc.tilt = v;
      drawing.arcs.push_back(arc);
      DrawnText text;
      text.origin = {10, 5};
      text.end = {40, 5};
      text.width = v;
      text.height = 5;
      text.spacing = v;
      drawing.texts.push_back(text);
      text.width = 5;
      text.height = v;
      text.angle = v;
      drawing.texts.push_back(text);
      Stroke wide = Pen(0x0000FF);
      wide.widthMm = static_cast<float>(v);
      wide.lineType = 31;
      drawing.segments.push_back(DrawnSegment{{0, 10}, {100, 10}, wide});
      drawing.segments.push_back(DrawnSegment{{v, 0}, {0, v}, Pen(0)});
      DrawnPoint point;
      point.at = {v, 1};
      point.marked = true;
      point.scale = v;
      drawing.points.push_back(point);
      DrawnSolid solid;
      solid.corners = {PaperPoint{0, 0}, PaperPoint{v, 0}, PaperPoint{v, v}, PaperPoint{0, 1}};
      drawing.solids.push_back(solid);
    }
    drawing.lineTypes[31].dashes = {1e30f, INFINITY, 1, 0};
    drawing.lineTypes[31].unit = LinePattern::Unit::Millimetres;
    const QImage image = Paint(drawing, QSize(64, 48), 4);
    QVERIFY(!image.isNull());
    // The SVG of them is well-formed and holds no number that is none.
    QByteArray svg;
    std::string reason;
    QVERIFY2(DrawingSvg(drawing, 64, svg, reason), reason.c_str());
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(!svg.toLower().contains("nan") && !svg.toLower().contains("inf"));
    // The box itself may be huge or tiny: the fit and the picture's size stay sane.
    for (const double v : values) {
      Drawing far = SegmentAndCircle();
      far.bounds.Add({v, -v});
      QByteArray png;
      std::string reason;
      QVERIFY2(DrawingPng(far, 64, png, reason), reason.c_str());
      const QSize size = PictureSize(far.bounds, 64);
      QVERIFY(size.width() >= 1 && size.height() >= 1 && size.width() <= 64 && size.height() <= 64);
    }
  }

  // Arcs in view share PaintOptions::arcCorners: many large circles are drawn
  // with fewer corners each, never fewer than kFewestArcCorners.
  void arcsShareTheirCorners() {
    Drawing drawing;
    for (int k = 0; k < 1000; ++k) {
      DrawnArc arc;
      arc.center = {50, 50};
      arc.radius = 50;
      arc.fullCircle = true;
      drawing.arcs.push_back(arc);
    }
    drawing.bounds.Add({0, 0});
    drawing.bounds.Add({100, 100});
    int asked = 0;
    PaintOptions options;
    options.cancelled = [&asked] {
      ++asked;
      return false;
    };
    options.arcCorners = 6000;  // 6 corners each
    QVERIFY(!RenderDrawing(drawing, QSize(512, 512), options).isNull());
    // 1000 arcs looked at, then 6000 corners and 1000 arcs counted: asked about twice.
    QVERIFY2(asked <= 3, qPrintable(QString::number(asked)));
    const int few = asked;
    asked = 0;
    options.arcCorners = DrawingLimits::kDefaultParts;  // each its full 350 or so
    QVERIFY(!RenderDrawing(drawing, QSize(512, 512), options).isNull());
    QVERIFY2(asked > 100 && few <= 1, qPrintable(QString::number(asked)));
  }

  // Painting asked to stop stops at the next question, and says so.
  void paintingStopsWhenCancelled() {
    Drawing drawing;
    for (int k = 0; k < 100'000; ++k)
      drawing.segments.push_back(DrawnSegment{{0, k * 0.001}, {100, 100 - k * 0.001}, Pen(0)});
    drawing.bounds.Add({0, 0});
    drawing.bounds.Add({100, 100});
    int asked = 0;
    PaintOptions options;
    options.cancelled = [&asked] { return ++asked >= 2; };
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QVERIFY(!PaintDrawing(painter, drawing, FitPaper(drawing.bounds, QRectF(image.rect())), options));
    painter.end();
    QCOMPARE(asked, 2);  // the first question came after 4096 lines, the second stopped it
    QVERIFY(RenderDrawing(drawing, QSize(64, 64), options).isNull());  // still cancelled
    options.cancelled = nullptr;
    QVERIFY(!RenderDrawing(drawing, QSize(64, 64), options).isNull());
  }
};

}  // namespace tenzu

QTEST_MAIN(tenzu::DrawingPainterTest)
#include "drawing_painter_test.moc"
