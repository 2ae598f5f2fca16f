// The SVG writer on small scenes painted through QPainter. Everywhere the
// documents are read as XML: well-formed SVG of the size asked; pens and
// brushes written as their colours, cosmetic pens one picture pixel wide
// under any transform and other pens scaled with it; fill rules, dashes and
// clips as the painter set them; nothing that is not a finite number, and
// outlines reaching far beyond the picture cut to small numbers. Where Qt Svg
// is built it reads the documents as a viewer would: each scene shows as
// QPainter paints it on an image.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QXmlStreamReader>
#if TENZU_TEST_QT_SVG
#include <QSvgRenderer>
#endif
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "render/svg_writer.h"

namespace tenzu {
// What a picture holds, painted through a QPainter.
using Scene = std::function<void(QPainter&)>;
}  // namespace tenzu

Q_DECLARE_METATYPE(tenzu::Scene)

namespace tenzu {
namespace {

const QSize kPicture(120, 90);

QByteArray Written(const Scene& scene, QSize pixels = kPicture, QSize hundredths = QSize(12000, 9000)) {
  SvgWriter writer(pixels, hundredths);
  QPainter painter;
  if (!painter.begin(&writer)) return {};
  scene(painter);
  painter.end();
  return writer.Document();
}

struct Element {
  QString name;
  QXmlStreamAttributes attributes;  // its own and those of the groups it lies in
  bool inClipPath = false;          // a clip's outline, not drawn itself
  QString clippedBy;                // the clip-path of the group it lies in
};

// The document's elements in order, the root first; false with the reader's
// complaint when it is not well-formed XML.
bool Read(const QByteArray& svg, std::vector<Element>& elements, QString& error) {
  elements.clear();
  QXmlStreamReader xml(svg);
  std::vector<Element> open;  // the elements the reader is within
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (xml.namespaceUri() != u"http://www.w3.org/2000/svg") {
        error = "element outside the SVG namespace: " + xml.name().toString();
        return false;
      }
      Element e{xml.name().toString(), xml.attributes(), false, QString()};
      for (const Element& outer : open) {
        e.inClipPath = e.inClipPath || outer.name == "clipPath";
        if (outer.name != "g") continue;
        if (outer.attributes.hasAttribute("clip-path")) e.clippedBy = outer.attributes.value("clip-path").toString();
        for (const QXmlStreamAttribute& a : outer.attributes)
          if (a.name() != u"clip-path" && !e.attributes.hasAttribute(a.name().toString())) e.attributes.append(a);
      }
      elements.push_back(e);
      open.push_back(e);
    } else if (token == QXmlStreamReader::EndElement && !open.empty()) {
      open.pop_back();
    }
  }
  error = xml.errorString();
  return !xml.hasError() && !elements.empty() && elements.front().name == "svg";
}

// The elements that draw: paths and images outside clip definitions.
std::vector<Element> Drawn(const std::vector<Element>& elements) {
  std::vector<Element> drawn;
  for (const Element& e : elements)
    if (!e.inClipPath && (e.name == "path" || e.name == "image")) drawn.push_back(e);
  return drawn;
}

// The numbers of a path's data, in order.
std::vector<double> Numbers(QStringView data) {
  static const QRegularExpression number(R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
  std::vector<double> numbers;
  for (const QRegularExpressionMatch& m : number.globalMatch(data)) numbers.push_back(m.captured().toDouble());
  return numbers;
}

int Moves(QStringView data) { return static_cast<int>(data.count(u'M')); }

QString Attribute(const Element& e, const char* name) { return e.attributes.value(name).toString(); }

#if TENZU_TEST_QT_SVG
// The scene painted on an image of white paper, as the writer's documents
// are compared with.
QImage Painted(const Scene& scene, QSize size = kPicture) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  scene(painter);
  painter.end();
  return image;
}

// The document as Qt Svg shows it on white paper at its view box's size.
QImage Shown(const QByteArray& svg, QSize size = kPicture) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return QImage();
  QPainter painter(&image);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return image;
}

// How far two colours are apart: the largest difference of a channel.
int Distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The share of pixels more than `tolerance` apart in the two images.
double Differing(const QImage& a, const QImage& b, int tolerance = 64) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += Distance(a.pixel(x, y), b.pixel(x, y)) > tolerance;
  return static_cast<double>(differing) / (a.width() * a.height());
}

// The pixel within a pixel of `at` farthest from white paper.
QRgb MostInkedNear(const QImage& image, QPoint at) {
  const QRgb paper = qRgb(255, 255, 255);
  QRgb most = paper;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint p = at + QPoint(dx, dy);
      if (image.rect().contains(p) && Distance(image.pixel(p), paper) > Distance(most, paper)) most = image.pixel(p);
    }
  return most;
}

// The share of pixels that are not white paper.
double Inked(const QImage& image) {
  return Differing(image, Painted([](QPainter&) {}, image.size()), 8);
}

// How much ink a column of the image holds across its rows, in pixels of
// full black: a black line's width where it crosses the column upright.
double InkAcross(const QImage& image, int x) {
  double ink = 0;
  for (int y = 0; y < image.height(); ++y) ink += (255 - qGray(image.pixel(x, y))) / 255.0;
  return ink;
}
#endif

}  // namespace

class SvgWriterTest : public QObject {
  Q_OBJECT

 private slots:
  void documentIsSvgOfTheSizeAsked_data() {
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSize>("hundredths");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::newRow("A4 upright") << QSize(120, 170) << QSize(21000, 29750) << "210mm"
                                << "297.5mm";
    QTest::newRow("hundredths") << QSize(1, 1) << QSize(5, 1234) << "0.05mm"
                                << "12.34mm";
    QTest::newRow("ten kilometres") << QSize(8192, 3) << QSize(1000000000, 10) << "10000000mm"
                                    << "0.1mm";
  }

  void documentIsSvgOfTheSizeAsked() {
    QFETCH(QSize, pixels);
    QFETCH(QSize, hundredths);
    QFETCH(QString, width);
    QFETCH(QString, height);
    const QByteArray svg = Written([](QPainter& p) { p.fillRect(QRectF(0, 0, 1, 1), Qt::red); }, pixels, hundredths);
    std::vector<Element> elements;
    QString error;
    QVERIFY2(Read(svg, elements, error), qPrintable(error));
    const Element& root = elements.front();
    QCOMPARE(Attribute(root, "version"), QString("1.1"));
    QCOMPARE(Attribute(root, "width"), width);
    QCOMPARE(Attribute(root, "height"), height);
    QCOMPARE(Attribute(root, "viewBox"), QString("0 0 %1 %2").arg(pixels.width()).arg(pixels.height()));
    QCOMPARE(Drawn(elements).size(), size_t{1});
  }

  void noPictureOfNoPixels() {
    SvgWriter writer(QSize(0, 10), QSize(100, 100));
    QPainter painter;
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY(!painter.begin(&writer));
    QVERIFY(writer.Document().isEmpty());
  }

  // A horizontal line from (1, 4) to (10, 4) through a transform: its ends
  // where the transform puts them, its stroke as wide as the pen makes it.
  void strokeWidths_data() {
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<double>("width");  // in picture pixels
    QPen cosmetic3(Qt::black, 3);
    cosmetic3.setCosmetic(true);
    QTest::newRow("width 0 enlarged 10 times") << QPen(Qt::black, 0) << QTransform::fromScale(10, 10) << 1.0;
    QTest::newRow("cosmetic 3 enlarged 10 times") << cosmetic3 << QTransform::fromScale(10, 10) << 3.0;
    QTest::newRow("width 2 enlarged 5 times") << QPen(Qt::black, 2) << QTransform::fromScale(5, 5) << 10.0;
    QTest::newRow("width 1.5 as it is") << QPen(Qt::black, 1.5) << QTransform() << 1.5;
    QTest::newRow("width 4 halved, turned and moved")
        << QPen(Qt::black, 4) << QTransform().translate(60, 10).rotate(30).scale(0.5, 0.5) << 2.0;
  }

  void strokeWidths() {
    QFETCH(QPen, pen);
    QFETCH(QTransform, transform);
    QFETCH(double, width);
    pen.setCapStyle(Qt::FlatCap);
    const Scene scene = [&](QPainter& p) {
      p.setTransform(transform);
      p.setPen(pen);
      p.drawLine(QPointF(1, 4), QPointF(10, 4));
    };
    std::vector<Element> elements;
    QString error;
    QVERIFY2(Read(Written(scene), elements, error), qPrintable(error));
    const std::vector<Element> drawn = Drawn(elements);
    QCOMPARE(drawn.size(), size_t{1});
    QCOMPARE(Attribute(drawn[0], "fill"), QString("none"));
    QCOMPARE(Attribute(drawn[0], "stroke"), QString("#000000"));
    QVERIFY2(std::abs(Attribute(drawn[0], "stroke-width").toDouble() - width) < 1e-3,
             qPrintable(Attribute(drawn[0], "stroke-width")));
    const std::vector<double> ends = Numbers(Attribute(drawn[0], "d"));
    QCOMPARE(ends.size(), size_t{4});
    const QPointF from = transform.map(QPointF(1, 4)), to = transform.map(QPointF(10, 4));
    for (const auto& [written, expected] : {std::pair{ends[0], from.x()}, std::pair{ends[1], from.y()},
                                            std::pair{ends[2], to.x()}, std::pair{ends[3], to.y()}})
      QVERIFY2(std::abs(written - expected) < 1e-3, qPrintable(QString("%1, want %2").arg(written).arg(expected)));
#if TENZU_TEST_QT_SVG
    // Across the line's middle, as much ink as a line that wide leaves
    // (upright across the column, its width stretched by the slant).
    const QImage shown = Shown(Written(scene));
    const QLineF line(from, to);
    const double across = width / std::abs(std::cos(line.angle() * M_PI / 180));
    const double ink = InkAcross(shown, qRound(line.center().x()));
    QVERIFY2(std::abs(ink - across) < 0.35, qPrintable(QString("%1 pixels of ink, want %2").arg(ink).arg(across)));
#endif
  }

  // A rectangle in each pen and brush: colours as #rrggbb, what is not
  // painted as none, translucence as the opacity of the fill or stroke.
  void paintsAsTheirColours_data() {
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<double>("opacity");  // the painter's
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("stroke");
    QTest::addColumn<double>("fillOpacity");
    QTest::newRow("filled only") << QPen(Qt::NoPen) << QBrush(QColor(255, 0, 0)) << 1.0 << "#ff0000"
                                 << "none" << 1.0;
    QTest::newRow("outline only") << QPen(QColor(0x12, 0x34, 0xab), 0) << QBrush() << 1.0 << "none"
                                  << "#1234ab" << 1.0;
    QTest::newRow("both") << QPen(QColor(0, 128, 0), 3) << QBrush(QColor(0xfe, 0xdc, 0xba)) << 1.0 << "#fedcba"
                          << "#008000" << 1.0;
    QTest::newRow("translucent brush") << QPen(Qt::NoPen) << QBrush(QColor(0, 0, 255, 51)) << 1.0 << "#0000ff"
                                       << "none" << 0.2;
    QTest::newRow("painter half opaque") << QPen(Qt::NoPen) << QBrush(QColor(0, 0, 255)) << 0.5 << "#0000ff"
                                         << "none" << 0.5;
  }

  void paintsAsTheirColours() {
    QFETCH(QPen, pen);
    QFETCH(QBrush, brush);
    QFETCH(double, opacity);
    QFETCH(QString, fill);
    QFETCH(QString, stroke);
    QFETCH(double, fillOpacity);
    const Scene scene = [&](QPainter& p) {
      p.setOpacity(opacity);
      p.setPen(pen);
      p.setBrush(brush);
      p.drawRect(QRectF(10.5, 10.5, 60, 40));
    };
    const QByteArray svg = Written(scene);
    std::vector<Element> elements;
    QString error;
    QVERIFY2(Read(svg, elements, error), qPrintable(error));
    const std::vector<Element> drawn = Drawn(elements);
    QCOMPARE(drawn.size(), size_t{1});
    QCOMPARE(Attribute(drawn[0], "fill"), fill);
    QCOMPARE(Attribute(drawn[0], "stroke"), stroke);
    const QString written = Attribute(drawn[0], "fill-opacity");
    QVERIFY2(std::abs((written.isEmpty() ? 1.0 : written.toDouble()) - fillOpacity) < 2e-3, qPrintable(written));
#if TENZU_TEST_QT_SVG
    const QImage painted = Painted(scene), shown = Shown(svg);
    QVERIFY(Inked(painted) > 0.01);  // the scene is no blank picture
    for (const QPoint at : {QPoint(40, 30), QPoint(10, 30), QPoint(70, 50), QPoint(100, 70)})
      QVERIFY2(Distance(painted.pixel(at), shown.pixel(at)) <= 8, qPrintable(QString("%1,%2: %3 shown, %4 painted")
                                                                                 .arg(at.x())
                                                                                 .arg(at.y())
                                                                                 .arg(shown.pixel(at), 0, 16)
                                                                                 .arg(painted.pixel(at), 0, 16)));
#endif
  }

  // A square with a square hole in one path, and a five-pointed star drawn
  // as a polygon: the odd-even rule leaves the middle empty, the winding
  // rule fills it.
  void fillRules_data() {
    QTest::addColumn<bool>("polygon");
    QTest::addColumn<bool>("oddEven");
    QTest::newRow("path, odd-even") << false << true;
    QTest::newRow("path, winding") << false << false;
    QTest::newRow("polygon, odd-even") << true << true;
    QTest::newRow("polygon, winding") << true << false;
  }

  void fillRules() {
    QFETCH(bool, polygon);
    QFETCH(bool, oddEven);
    const Qt::FillRule rule = oddEven ? Qt::OddEvenFill : Qt::WindingFill;
    const Scene scene = [&](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      if (polygon) {
        QPolygonF star;
        for (int k = 0; k < 5; ++k) {
          const double angle = -M_PI / 2 + k * 4 * M_PI / 5;
          star << QPointF(60 + 40 * std::cos(angle), 45 + 40 * std::sin(angle));
        }
        p.drawPolygon(star, rule);
      } else {
        QPainterPath squares;
        squares.addRect(QRectF(20, 5, 80, 80));
        squares.addRect(QRectF(40, 25, 40, 40));
        squares.setFillRule(rule);
        p.drawPath(squares);
      }
    };
    const QByteArray svg = Written(scene);
    std::vector<Element> elements;
    QString error;
    QVERIFY2(Read(svg, elements, error), qPrintable(error));
    const std::vector<Element> drawn = Drawn(elements);
    QCOMPARE(drawn.size(), size_t{1});
    QCOMPARE(Moves(Attribute(drawn[0], "d")), polygon ? 1 : 2);
    const QString written = Attribute(drawn[0], "fill-rule");
    QCOMPARE(written.isEmpty() ? QString("nonzero") : written, QString(oddEven ? "evenodd" : "nonzero"));
#if TENZU_TEST_QT_SVG
    const QImage shown = Shown(svg), painted = Painted(scene);
    QCOMPARE(qGray(shown.pixel(60, 45)) > 128, oddEven);  // the middle
    QCOMPARE(qGray(painted.pixel(60, 45)) > 128, oddEven);
    QVERIFY(Differing(painted, shown) < 0.01);
#endif
  }

  void dashes_data() {
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QString>("dashes");  // in picture pixels
    QPen custom(Qt::black, 2);
    custom.setDashPattern({4, 2});
    QTest::newRow("width 2, 4 on 2 off") << custom << "8 4";
    QTest::newRow("cosmetic dash line") << QPen(Qt::black, 0, Qt::DashLine) << "4 2";
    QTest::newRow("solid") << QPen(Qt::black, 2) << "";
  }

  void dashes() {
    QFETCH(QPen, pen);
    QFETCH(QString, dashes);
    pen.setCapStyle(Qt::FlatCap);
    const Scene scene = [&](QPainter& p) {
      p.setPen(pen);
      p.drawLine(QPointF(0, 45.5), QPointF(120, 45.5));
    };
    const QByteArray svg = Written(scene);
    std::vector<Element> elements;
    QString error;
    QVERIFY2(Read(svg, elements, error), qPrintable(error));
    const std::vector<Element> drawn = Drawn(elements);
    QCOMPARE(drawn.size(), size_t{1});
    QCOMPARE(Attribute(drawn[0], "stroke-dasharray"), dashes);
#if TENZU_TEST_QT_SVG
    // Dashes and gaps where the painter puts them along the line.
    const QImage shown = Shown(svg), painted = Painted(scene);
    int gaps = 0;
    for (int x = 0; x < 120; ++x) {
      const bool inked = qGray(painted.pixel(x, 45)) < 128;
      gaps += !inked;
      QVERIFY2((qGray(shown.pixel(x, 45)) < 128) == inked, qPrintable(QString("x = %1").arg(x)));
    }
    QCOMPARE(gaps > 0, !dashes.isEmpty());
#endif
  }

  // Lines whose ends are not numbers, or no finite numbers, are left out
  // (and with them polygons and paths holding such a corner); the finite
  // line among them is drawn.
  void whatIsNotFiniteIsLeftOut() {
    const double nan = std::nan(""), inf = INFINITY;
    const QByteArray svg = Written([&](QPainter& p) {
      p.setPen(QPen(Qt::black, 0));
      const QLineF lines[] = {{nan, 1, 5, 5}, {10, 10, 50, 10}, {0, 0, inf, 5}, {-inf, 3, 4, 4}};
      p.drawLines(lines, 4);
      p.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(nan, 2), QPointF(3, 9)}));
      p.drawPolyline(QPolygonF({QPointF(1, 1), QPointF(2, inf)}));
      p.drawRect(QRectF(1, 1, inf, 3));
      p.drawEllipse(QRectF(nan, 1, 3, 3));
      QPainterPath path;
      path.moveTo(1, 1);
      path.cubicTo(2, 2, 3, 3, 4, 4);
      path.lineTo(5, 5);
      QPainterPath::Element corner = path.elementAt(2);
      path.setElementPositionAt(2, inf, corner.y);
      p.drawPath(path);
      p.fillRect(QRectF(1, 1, 3, 3), Qt::red);  // drawn: a filled path between the lines
      p.setTransform(QTransform::fromScale(inf, 1));
      p.drawLine(QPointF(1, 1), QPointF(2, 2));
      p.setTransform(QTransform(nan, 0, 0, 1, 0, 0));
      p.drawEllipse(QRectF(1, 1, 3, 3));
    });
    QVERIFY(!svg.toLower().contains("nan"));
    QVERIFY(!svg.toLower().contains("inf"));
    std::vector<Element> elements;
    QString error;
    QVERIFY2(Read(svg, elements, error), qPrintable(error));
    const std::vector<Element> drawn = Drawn(elements);
    QCOMPARE(drawn.size(), size_t{2});
    QCOMPARE(Numbers(Attribute(drawn[0], "d")), (std::vector<double>{10, 10, 50, 10}));
    QCOMPARE(Attribute(drawn[1], "fill"), QString("#ff0000"));
  }

  // Outlines reaching far beyond the picture are cut near it: their numbers
  // stay within a few pictures' sizes, and what shows in the picture is what
  // the whole outline would show.
  void farOutlinesAreCutNearThePicture() {
    const Scene scene = [](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::red);
      // Its right side is x = 60 within the picture: the left half red.
      p.drawPolygon(QPolygonF({QPointF(60, -1e20), QPointF(60, 1e20), QPointF(-1e21, 0)}));
      // A triangle far away: nothing to draw.
      p.drawPolygon(QPolygonF({QPointF(1e15, 1e15), QPointF(2e15, 1e15), QPointF(1e15, 2e15)}));
      p.setPen(QPen(Qt::blue, 0));
      p.drawLine(QPointF(-1e300, 70.5), QPointF(1e300, 70.5));
      p.drawPolyline(QPolygonF({QPointF(-1e12, -1e12), QPointF(1e12, 1e12)}));  // through the pixels' middles
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(Qt::green, 2));
      QPainterPath far;
      far.moveTo(100, 10);
      far.cubicTo(1e9, 10, 1e9, 20, 100, 20);  // out and back: the part in the picture a corner
      p.drawPath(far);
      // A curve across the picture whose points lie beyond 1e128 (which a
      // QPainterPath refuses) through its transform.
      p.setPen(QPen(Qt::black, 0));
      QPainterPath across;
      across.moveTo(-1e125, 30.5);
      across.cubicTo(-3e124, 30.5, 3e124, 30.5, 1e125, 30.5);
      p.setTransform(QTransform::fromScale(1e10, 1));
      p.drawPath(across);
    };
    const QByteArray svg = Written(scene);
    std::vector<Element> elements;
    QString error;
    QVERIFY2(Read(svg, elements, error), qPrintable(error));
    const std::vector<Element> drawn = Drawn(elements);
    QCOMPARE(drawn.size(), size_t{4});  // the red half, the blue lines in one path, the green and black curves
    for (const Element& e : drawn)
      for (const double v : Numbers(Attribute(e, "d")))
        QVERIFY2(std::abs(v) <= 3 * 120 + 10, qPrintable(QString::number(v)));
    // The black curve, made lines, crosses the whole picture at y = 30.5.
    const std::vector<double> across = Numbers(Attribute(drawn[3], "d"));
    QVERIFY(across.size() >= 4);
    double left = 0, right = 0;
    for (size_t i = 0; i + 1 < across.size(); i += 2) {
      QCOMPARE(across[i + 1], 30.5);
      left = std::min(left, across[i]);
      right = std::max(right, across[i]);
    }
    QVERIFY2(left <= 0 && right >= 120, qPrintable(QString("%1 to %2").arg(left).arg(right)));
#if TENZU_TEST_QT_SVG
    const QImage shown = Shown(svg);
    QCOMPARE(shown.pixel(20, 40), qRgb(255, 0, 0));
    QCOMPARE(shown.pixel(100, 40), qRgb(255, 255, 255));
    // The horizontal line across both halves, the diagonal through the paper.
    const auto blue = [](QRgb p) { return qBlue(p) > 128 && qRed(p) < 128 && qGreen(p) < 128; };
    for (const QPoint at : {QPoint(2, 70), QPoint(117, 70)})
      QVERIFY2(blue(shown.pixel(at)), qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
    for (const QPoint at : {QPoint(75, 75), QPoint(85, 85)})
      QVERIFY2(blue(MostInkedNear(shown, at)), qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
    QVERIFY(qGreen(shown.pixel(110, 10)) > 100 && qRed(shown.pixel(110, 10)) < 100);
    QCOMPARE(shown.pixel(110, 15), qRgb(255, 255, 255));  // between the curve's legs
    QVERIFY(qGray(shown.pixel(100, 30)) < 64);
    // (Not compared with the scene painted on an image: Qt's own raster
    // leaves out the triangle whose corners lie 1e20 away.)
#endif
  }

  // Consecutive strokes of one opaque pen share a path; translucent ones do
  // not, so that where they cross they darken as painted one on another;
  // dashed ones share a group that carries the pen, a path to each line (a
  // viewer may join the lines of one dashed path).
  void strokesShareAPathWhenOpaque_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("dashed");
    QTest::addColumn<int>("paths");
    QTest::addColumn<int>("groups");
    QTest::newRow("opaque") << QColor(Qt::blue) << false << 1 << 0;
    QTest::newRow("translucent") << QColor(0, 0, 255, 100) << false << 40 << 0;
    QTest::newRow("dashed") << QColor(Qt::blue) << true << 40 << 1;
  }

  void strokesShareAPathWhenOpaque() {
    QFETCH(QColor, color);
    QFETCH(bool, dashed);
    QFETCH(int, paths);
    QFETCH(int, groups);
    const Scene scene = [&](QPainter& p) {
      p.setPen(QPen(color, 3, dashed ? Qt::DashLine : Qt::SolidLine));
      for (int k = 0; k < 20; ++k) p.drawLine(QPointF(5 + 5 * k, 5), QPointF(5 + 5 * k, 85));
      for (int k = 0; k < 20; ++k) p.drawPolyline(QPolygonF({QPointF(5, 5 + 4 * k), QPointF(115, 5 + 4 * k)}));
    };
    const QByteArray svg = Written(scene);
    std::vector<Element> elements;
    QString error;
    QVERIFY2(Read(svg, elements, error), qPrintable(error));
    const std::vector<Element> drawn = Drawn(elements);
    QCOMPARE(static_cast<int>(drawn.size()), paths);
    const auto group = [](const Element& e) { return e.name == "g"; };
    QCOMPARE(static_cast<int>(std::count_if(elements.begin(), elements.end(), group)), groups);
    int moves = 0;
    for (const Element& e : drawn) moves += Moves(Attribute(e, "d"));
    QCOMPARE(moves, 40);
#if TENZU_TEST_QT_SVG
    const QImage shown = Shown(svg), painted = Painted(scene);
    QVERIFY2(Distance(shown.pixel(5, 5), painted.pixel(5, 5)) <= 8, "where two lines cross");
    QVERIFY(Differing(shown, painted, 24) < 0.02);
#endif
  }

  // However many strokes of one pen, no path's data reaches a megabyte: XML
  // readers refuse attributes of some megabytes (libxml2, which rsvg reads
  // with, beyond ten); further paths take the rest.
  void longStrokeRunsAreSplit() {
    const int lines = 60'000;  // some 30 bytes each
    const QByteArray svg = Written([&](QPainter& p) {
      p.setPen(QPen(Qt::black, 0));
      for (int k = 0; k < lines; ++k) p.drawLine(QPointF(k % 120 + 0.125, 1.375), QPointF(k % 117 + 0.625, 88.875));
    });
    QVERIFY(svg.size() > 1'500'000);
    std::vector<Element> elements;
    QString error;
    QVERIFY2(Read(svg, elements, error), qPrintable(error));
    int moves = 0;
    for (const Element& e : Drawn(elements)) {
      const QString data = Attribute(e, "d");
      QVERIFY2(data.size() < 1'000'000, qPrintable(QString::number(data.size())));
      moves += Moves(data);
    }
    QCOMPARE(moves, lines);
  }

  // A clip that holds the whole picture is no clip in the document; a
  // smaller one (set through a transform) is written in picture pixels
  // around what it clips, and the same clip set again is written once.
  // (Qt Svg draws SVG Tiny, which has no clips: read as XML only.)
  void clips() {
    const auto clipPath = [](const Element& e) { return e.name == "clipPath"; };
    const Scene wholeClip = [](QPainter& p) {
      p.setClipRect(QRect(0, 0, 120, 90));
      p.fillRect(QRectF(0, 0, 120, 90), Qt::red);
    };
    std::vector<Element> elements;
    QString error;
    QVERIFY2(Read(Written(wholeClip), elements, error), qPrintable(error));
    QVERIFY(std::none_of(elements.begin(), elements.end(), clipPath));
    QCOMPARE(Drawn(elements).size(), size_t{1});

    const Scene leftHalf = [](QPainter& p) {
      for (int k = 0; k < 2; ++k) {
        p.save();
        p.scale(2, 2);
        p.setClipRect(QRectF(0, 0, 30, 45));  // the picture's left half
        p.resetTransform();
        p.fillRect(QRectF(0, 0, 120, 90), k == 0 ? Qt::red : Qt::blue);
        p.restore();
      }
      p.setPen(QPen(Qt::black, 0));
      p.drawLine(QPointF(0, 80.5), QPointF(120, 80.5));  // no longer clipped
    };
    QVERIFY2(Read(Written(leftHalf), elements, error), qPrintable(error));
    std::vector<Element> clipPaths;
    for (const Element& e : elements)
      if (e.name == "path" && e.inClipPath) clipPaths.push_back(e);
    QCOMPARE(clipPaths.size(), size_t{1});
    QPolygonF outline;
    const std::vector<double> numbers = Numbers(Attribute(clipPaths[0], "d"));
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) outline << QPointF(numbers[i], numbers[i + 1]);
    QCOMPARE(outline.boundingRect(), QRectF(0, 0, 60, 90));
    const auto clipId = std::find_if(elements.begin(), elements.end(), clipPath);
    const std::vector<Element> drawn = Drawn(elements);
    QCOMPARE(drawn.size(), size_t{3});
    QCOMPARE(drawn[0].clippedBy, "url(#" + Attribute(*clipId, "id") + ")");
    QCOMPARE(drawn[1].clippedBy, drawn[0].clippedBy);
    QCOMPARE(drawn[2].clippedBy, QString());
  }

  // What else a painter may draw: ellipses (mirrored, turned), text, wide
  // joined lines, images. Each shows as painted on an image.
#if TENZU_TEST_QT_SVG
  void showsAsPainted_data() {
    QTest::addColumn<Scene>("scene");
    QTest::newRow("ellipses, mirrored and turned") << Scene([](QPainter& p) {
      p.setPen(QPen(Qt::darkGreen, 0));
      p.setBrush(QColor(200, 200, 0));
      p.setTransform(QTransform(-1, 0, 0, 1, 120, 0));
      p.drawEllipse(QPointF(30, 30), 20, 10);
      p.setTransform(QTransform().translate(80, 60).rotate(40));
      p.setPen(QPen(Qt::black, 3));
      p.drawEllipse(QPointF(0, 0), 25, 10);
    });
    QTest::newRow("text") << Scene([](QPainter& p) {
      QFont font("IPAGothic");
      font.setPixelSize(30);
      p.setFont(font);
      p.setPen(Qt::black);
      p.drawText(QPointF(10, 60), "平面 plan");
    });
    QTest::newRow("wide joined lines") << Scene([](QPainter& p) {
      for (const Qt::PenJoinStyle join : {Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin}) {
        p.setPen(QPen(Qt::black, 8, Qt::SolidLine, Qt::SquareCap, join));
        p.drawPolyline(QPolygonF({QPointF(10, 20), QPointF(40, 70), QPointF(40, 20)}));
        p.translate(40, 0);
      }
    });
    QTest::newRow("image") << Scene([](QPainter& p) {
      QImage image(2, 2, QImage::Format_RGB32);
      image.setPixel(0, 0, qRgb(255, 0, 0));
      image.setPixel(1, 0, qRgb(0, 255, 0));
      image.setPixel(0, 1, qRgb(0, 0, 255));
      image.setPixel(1, 1, qRgb(255, 255, 0));
      p.setRenderHint(QPainter::SmoothPixmapTransform);  // as viewers show images
      p.translate(20, 10);
      p.drawImage(QRectF(0, 0, 80, 60), image);
    });
  }

  void showsAsPainted() {
    QFETCH(Scene, scene);
    const QByteArray svg = Written(scene);
    std::vector<Element> elements;
    QString error;
    QVERIFY2(Read(svg, elements, error), qPrintable(error));
    QVERIFY(std::none_of(elements.begin(), elements.end(), [](const Element& e) { return e.name == "text"; }));
    const QImage painted = Painted(scene), shown = Shown(svg);
    QVERIFY(Inked(painted) > 0.02);  // the scene is no blank picture
    const double differing = Differing(painted, shown);
    QVERIFY2(differing < 0.01, qPrintable(QString("%1% of the pixels differ").arg(differing * 100)));
  }
#endif
};

}  // namespace tenzu

QTEST_MAIN(tenzu::SvgWriterTest)
#include "svg_writer_test.moc"
