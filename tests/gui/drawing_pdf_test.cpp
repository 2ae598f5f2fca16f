// PDF pages of drawings. Page rules: a JWW drawing's sheet by its paper
// code (lying, the paper's origin at the page's centre), a JWS figure's box
// with a margin, scaled down only beyond the largest page; the real samples
// land on their pages. The documents are read by poppler's tools, which no
// one here wrote: one page of the right size, lines where the paper puts
// them at their pens' widths (a pen of width 0 still shows), colours as
// shown or all black, texts found as text in an embedded font. The export
// of a file fails with the step and the cause and leaves no file.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "drawing/drawing_file.h"
#include "drawing/text_layout.h"
#include "render/drawing_pdf.h"
#include "render/pdf_export.h"

namespace tenzu {
namespace {

// Pixels per millimetre of the pages rasterised by pdftoppm (254 per inch).
constexpr int kRasterDpi = 254;
constexpr double kPixelsPerMm = kRasterDpi / 25.4;

// What a poppler tool printed; an empty string (and a failed check) when it
// did not run.
QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The page rasterised by pdftoppm at `dpi`; only the pixels of `crop`
// when it is given.
QImage Raster(const QString& pdf, int dpi = kRasterDpi, const QRect& crop = {}) {
  const QString stem = pdf + QStringLiteral(".raster");
  QStringList arguments{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                        QStringLiteral("-singlefile")};
  if (!crop.isNull())
    arguments << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y") << QString::number(crop.y())
              << QStringLiteral("-W") << QString::number(crop.width()) << QStringLiteral("-H")
              << QString::number(crop.height());
  QFile::remove(stem + QStringLiteral(".png"));
  QProcess process;
  process.start(QStringLiteral("pdftoppm"), arguments << pdf << stem);
  if (!process.waitForFinished(60'000) || process.exitCode() != 0) return {};
  return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

bool Inked(QRgb p) { return std::min({qRed(p), qGreen(p), qBlue(p)}) < 160; }
// Whether a pixel within 3 of `at` is inked.
bool InkedNear(const QImage& image, QPoint at) {
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      if (image.rect().contains(at + QPoint(dx, dy)) && Inked(image.pixel(at + QPoint(dx, dy)))) return true;
  return false;
}
// A colour, not a grey: its channels far apart.
bool Coloured(QRgb p) {
  return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 60;
}

// How many pixels of the column `x` are inked between rows `from` and `to`.
int InkedInColumn(const QImage& image, int x, int from, int to) {
  int n = 0;
  for (int y = from; y <= to; ++y) n += Inked(image.pixel(x, y));
  return n;
}
int InkedInRow(const QImage& image, int y, int from, int to) {
  int n = 0;
  for (int x = from; x <= to; ++x) n += Inked(image.pixel(x, y));
  return n;
}

Stroke Pen(uint32_t bgr, float widthMm) {
  Stroke s;
  s.color = bgr;
  s.widthMm = widthMm;
  return s;
}

// On an A4 sheet (297 x 210 mm, the paper's origin at its centre): a red
// line of 0.5 mm along y = 0 from x = -50 to 50, a blue line of pen width 0
// along x = 80 from y = -50 to 50, a green solid from (-120, 40) to
// (-100, 60), a text below, a quarter arc of radius 20 around (110, -70)
// from 0 to 90 degrees and a whole ellipse around (40, -70), 15 by 7.5 mm,
// turned upright.
constexpr char kText[] = "図面テスト";
Drawing SheetDrawing() {
  Drawing d;
  d.paperCode = 4;
  d.segments.push_back(DrawnSegment{{-50, 0}, {50, 0}, Pen(0x0000FF, 0.5F)});
  d.segments.push_back(DrawnSegment{{80, -50}, {80, 50}, Pen(0xFF0000, 0)});
  DrawnSolid solid;
  solid.corners = {PaperPoint{-120, 40}, PaperPoint{-100, 40}, PaperPoint{-100, 60}, PaperPoint{-120, 60}};
  solid.color = 0x00C000;
  d.solids.push_back(solid);
  d.textContents.push_back(TextContent{kText, kText, "ＭＳ ゴシック", "ＭＳ ゴシック"});
  DrawnText text;
  text.origin = {-100, -60};
  text.width = text.height = 5;
  text.stroke = Pen(0x000000, 0);
  const double length = LaidOutLength(text, d.textContents[0]);
  text.end = {text.origin.x + length, text.origin.y};
  d.texts.push_back(text);
  DrawnArc quarter;
  quarter.center = {110, -70};
  quarter.radius = 20;
  quarter.sweep = std::numbers::pi / 2;
  quarter.stroke = Pen(0x000000, 0.3F);
  d.arcs.push_back(quarter);
  DrawnArc ellipse;
  ellipse.center = {40, -70};
  ellipse.radius = 15;
  ellipse.flatness = 0.5;
  ellipse.tilt = std::numbers::pi / 2;
  ellipse.fullCircle = true;
  ellipse.stroke = Pen(0x000000, 0.3F);
  d.arcs.push_back(ellipse);
  for (PaperPoint p : {PaperPoint{-120, -90}, PaperPoint{130, 60}}) d.bounds.Add(p);
  return d;
}

// Where paper millimetres land on the A4 raster.
QPoint OnA4(double x, double y) {
  return QPoint(static_cast<int>(std::lround((x + 148.5) * kPixelsPerMm)),
                static_cast<int>(std::lround((105 - y) * kPixelsPerMm)));
}

}  // namespace

class DrawingPdfTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    for (const char* tool : {"pdfinfo", "pdffonts", "pdftotext", "pdftoppm"})
      QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
               qPrintable(QStringLiteral("%1 (poppler-utils) is needed").arg(QString::fromLatin1(tool))));
    QVERIFY(dir_.isValid());
  }

  // Every paper code that names a sheet gives it lying, with the paper's
  // origin at its centre; the others a page around the box.
  void pageOfEachPaperCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("A0") << 0 << "A0" << 1189.0 << 841.0;
    QTest::newRow("A1") << 1 << "A1" << 841.0 << 594.0;
    QTest::newRow("A2") << 2 << "A2" << 594.0 << 420.0;
    QTest::newRow("A3") << 3 << "A3" << 420.0 << 297.0;
    QTest::newRow("A4") << 4 << "A4" << 297.0 << 210.0;
    QTest::newRow("2A") << 8 << "2A" << 1682.0 << 1189.0;
    QTest::newRow("3A") << 9 << "3A" << 2378.0 << 1682.0;
    QTest::newRow("4A") << 10 << "4A" << 3364.0 << 2378.0;
    QTest::newRow("5A") << 11 << "5A" << 4756.0 << 3364.0;
    // The box below is 100 x 40 mm: with the margin 120 x 60.
    QTest::newRow("code between A4 and 2A") << 5 << "" << 120.0 << 60.0;
    QTest::newRow("10 m") << 12 << "" << 120.0 << 60.0;
    QTest::newRow("100 m") << 14 << "" << 120.0 << 60.0;
    QTest::newRow("negative") << -1 << "" << 120.0 << 60.0;
  }

  void pageOfEachPaperCode() {
    QFETCH(int, code);
    QFETCH(QString, sheet);
    QFETCH(double, width);
    QFETCH(double, height);
    Drawing d;
    d.paperCode = code;
    for (PaperPoint p : {PaperPoint{-30, 5}, PaperPoint{70, 45}}) d.bounds.Add(p);
    const PdfPage page = PdfPageOf(d);
    QCOMPARE(page.sheetName, sheet);
    QCOMPARE(page.sizeMm, QSizeF(width, height));
    if (!sheet.isEmpty()) {
      QCOMPARE(page.paperToPage.map(QPointF(0, 0)), QPointF(width / 2, height / 2));
      QCOMPARE(page.paperToPage.map(QPointF(10, 10)), QPointF(width / 2 + 10, height / 2 - 10));  // 1:1, y down
    } else {
      QCOMPARE(page.paperToPage.map(QPointF(-30, 45)), QPointF(10, 10));  // the box's top left inside the margin
      QCOMPARE(page.paperToPage.map(QPointF(70, 5)), QPointF(110, 50));
    }
  }

  // A figure (no paper code) gets its box with 10 mm around it; a box too
  // large for a page is scaled down to the largest page, margin and all.
  void figurePageIsItsBoxWithAMargin_data() {
    QTest::addColumn<QRectF>("box");  // x, y, width, height in paper millimetres; null: nothing drawn
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<double>("scale");
    QTest::newRow("figure") << QRectF(-12, 3, 40, 25) << QSizeF(60, 45) << 1.0;
    QTest::newRow("nothing drawn") << QRectF() << QSizeF(20, 20) << 1.0;
    QTest::newRow("a level line") << QRectF(0, 7, 30, 0) << QSizeF(50, 20) << 1.0;
    QTest::newRow("beyond the largest page") << QRectF(0, 0, 10'140, 5'060) << QSizeF(5080, 2540) << 0.5;
  }

  void figurePageIsItsBoxWithAMargin() {
    QFETCH(QRectF, box);
    QFETCH(QSizeF, page);
    QFETCH(double, scale);
    Drawing d;
    if (!box.isNull()) {
      d.bounds.Add({box.left(), box.top()});
      d.bounds.Add({box.right(), box.bottom()});
    }
    const PdfPage p = PdfPageOf(d);
    QVERIFY(p.sheetName.isEmpty());
    QCOMPARE(p.sizeMm, page);
    QCOMPARE(p.paperToPage.m11(), scale);
    QCOMPARE(p.paperToPage.m22(), -scale);
    // The box's centre at the page's.
    QCOMPARE(p.paperToPage.map(box.center()), QPointF(page.width() / 2, page.height() / 2));
  }

  // Every real JWW drawing is on its sheet: its box (less what a drawing
  // may hold beyond the paper) lies mostly on the page. Every figure's box
  // lies whole on its page.
  void realDrawingsLandOnTheirPages() {
    const QDir jww(QStringLiteral(TENZU_TEST_DATA "/samples/jww"));
    const QDir jws(QStringLiteral(TENZU_TEST_DATA "/samples/jws"));
    int sheets = 0, figures = 0;
    for (const QDir& folder : {jww, jws})
      for (const QString& name : folder.entryList(QDir::Files)) {
        Drawing d;
        std::string reason;
        QVERIFY2(ReadDrawingFile(folder.filePath(name).toStdString(), d, reason), reason.c_str());
        const PdfPage page = PdfPageOf(d);
        const QRectF pageRect(QPointF(0, 0), page.sizeMm);
        const QRectF box = page.paperToPage.mapRect(
            QRectF(QPointF(d.bounds.minX, d.bounds.minY), QPointF(d.bounds.maxX, d.bounds.maxY)));
        const QRectF onPage = box.intersected(pageRect);
        const QString where = QStringLiteral("%1: box (%2,%3 %4x%5) on a page of %6 x %7 mm")
                                  .arg(name)
                                  .arg(box.x())
                                  .arg(box.y())
                                  .arg(box.width())
                                  .arg(box.height())
                                  .arg(page.sizeMm.width())
                                  .arg(page.sizeMm.height());
        if (d.paperCode) {
          ++sheets;
          QVERIFY2(!page.sheetName.isEmpty(), qPrintable(where));
          QVERIFY2(onPage.width() * onPage.height() >= 0.8 * box.width() * box.height(), qPrintable(where));
        } else {
          ++figures;
          const QRectF inner = pageRect.adjusted(9.99, 9.99, -9.99, -9.99);  // a box may have no height
          QVERIFY2(inner.contains(box.topLeft()) && inner.contains(box.bottomRight()), qPrintable(where));
        }
      }
    QVERIFY(sheets >= 6);
    QVERIFY(figures >= 10);
  }

  // The document as poppler reads it: one A4 page lying, the lines where
  // the paper puts them at their widths, the solid and the colours, the
  // text as text in an embedded font.
  void documentAsPopplerReadsIt() {
    QByteArray pdf;
    std::string reason;
    QVERIFY2(DrawingPdf(SheetDrawing(), {}, pdf, reason), reason.c_str());
    const QString file = Save(pdf, QStringLiteral("sheet.pdf"));

    const QString info = Run(QStringLiteral("pdfinfo"), {file});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 59[45](\\.\\d+)? pts"))),
             qPrintable(info));

    const QImage page = Raster(file);
    // 297 x 210 mm, give or take the pixel of rounding points to pixels.
    QVERIFY2(std::abs(page.width() - 2970) <= 1 && std::abs(page.height() - 2100) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    // The 0.5 mm red line: 5 pixels across, red, from x = -50 to 50 mm.
    const QPoint mid = OnA4(0, 0);
    const int across = InkedInColumn(page, mid.x(), mid.y() - 20, mid.y() + 20);
    QVERIFY2(across >= 4 && across <= 6, qPrintable(QString::number(across)));
    const QRgb red = page.pixel(mid);
    QVERIFY2(qRed(red) > 200 && qGreen(red) < 60 && qBlue(red) < 60, qPrintable(QString::number(red, 16)));
    QVERIFY(Inked(page.pixel(OnA4(-49, 0))) && Inked(page.pixel(OnA4(49, 0))));
    QVERIFY(!Inked(page.pixel(OnA4(-52, 0))) && !Inked(page.pixel(OnA4(52, 0))));
    // The pen of width 0: a line of the thinnest width, 0.1 mm (4 pixels
    // at 1016 per inch; not a device's hairline of one pixel).
    const QPoint hair = OnA4(80, 0) * 4;
    const QImage fine = Raster(file, 4 * kRasterDpi, QRect(hair - QPoint(40, 40), QSize(81, 81)));
    QVERIFY(!fine.isNull());
    const int hairWidth = InkedInRow(fine, 40, 0, 80);
    QVERIFY2(hairWidth >= 3 && hairWidth <= 5, qPrintable(QString::number(hairWidth)));
    // The solid, filled in its colour.
    const QRgb green = page.pixel(OnA4(-110, 50));
    QVERIFY2(qGreen(green) > 150 && qRed(green) < 60 && qBlue(green) < 60, qPrintable(QString::number(green, 16)));
    QVERIFY(!Inked(page.pixel(OnA4(-95, 50))));
    // The arcs where their ellipses run, and nowhere else.
    const struct {
      double x, y;
      bool inked;
    } arcPoints[] = {
        {130, -70, true},  {110 + 20 * std::numbers::sqrt2 / 2, -70 + 20 * std::numbers::sqrt2 / 2, true},
        {110, -50, true},  {90, -70, false},
        {110, -90, false},  // the quarter arc
        {40, -55, true},   {32.5, -70, true},
        {47.5, -70, true}, {40, -85, true},
        {25, -70, false},  {55, -70, false},  // the upright ellipse, not the lying one
    };
    for (const auto& a : arcPoints)
      QVERIFY2(InkedNear(page, OnA4(a.x, a.y)) == a.inked, qPrintable(QStringLiteral("%1, %2").arg(a.x).arg(a.y)));
    // The text is inked below its baseline's start...
    const QPoint textAt = OnA4(-100, -60);
    int textInk = 0;
    for (int y = textAt.y() - 50; y < textAt.y(); ++y) textInk += InkedInRow(page, y, textAt.x(), textAt.x() + 250);
    QVERIFY(textInk > 100);
    // ...and is text in an embedded font.
    const QString text = Run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    QVERIFY2(text.contains(QString::fromUtf8(kText)), qPrintable(text));
    const QString fonts = Run(QStringLiteral("pdffonts"), {file});
    const QStringList rows = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!rows.isEmpty(), qPrintable(fonts));
    for (const QString& row : rows)  // name, type..., emb sub uni object ID
      QVERIFY2(row.contains(QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"))),
               qPrintable(fonts));
  }

  // Monochrome: the same drawing all black, nothing coloured.
  void monochromeIsAllBlack() {
    QByteArray pdf;
    std::string reason;
    PdfOptions options;
    options.monochrome = true;
    QVERIFY2(DrawingPdf(SheetDrawing(), options, pdf, reason), reason.c_str());
    const QImage page = Raster(Save(pdf, QStringLiteral("black.pdf")));
    QVERIFY(!page.isNull());
    for (const QPoint at : {OnA4(0, 0), OnA4(-110, 50)})
      QVERIFY2(qGray(page.pixel(at)) < 40, qPrintable(QString::number(page.pixel(at), 16)));
    int coloured = 0;
    for (int y = 0; y < page.height(); y += 2)
      for (int x = 0; x < page.width(); x += 2) coloured += Coloured(page.pixel(x, y));
    QCOMPARE(coloured, 0);
  }

  // The export of a file: the drawing's PDF under the name given, an
  // earlier file replaced; failures name their step and cause and write
  // nothing.
  void exportWritesWholeOrNothing() {
    const std::string sample = TENZU_TEST_DATA "/samples/jws/CLOCKSP.jws";
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("export")));
    const QDir out(dir_.filePath(QStringLiteral("export")));
    const QString target = out.filePath(QStringLiteral("clock.pdf"));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    earlier.close();
    const ExportResult exported = ExportPdfFile(sample, target.toStdString(), {});
    QVERIFY2(exported.Written, exported.Reason.c_str());
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().startsWith("%PDF-"));
    QVERIFY(Run(QStringLiteral("pdfinfo"), {target}).contains(QStringLiteral("Pages:")));

    const QString notDrawing = Save("not a drawing", QStringLiteral("export/notes.jww"));
    struct Case {
      std::string source, target, reasonStart;
    };
    const Case cases[] = {
        {out.filePath(QStringLiteral("missing.jww")).toStdString(), out.filePath(QStringLiteral("a.pdf")).toStdString(),
         "cannot read " + out.filePath(QStringLiteral("missing.jww")).toStdString() + ": "},
        {notDrawing.toStdString(), out.filePath(QStringLiteral("b.pdf")).toStdString(),
         "cannot read " + notDrawing.toStdString() + ": not a JWW or JWS drawing"},
        {sample, out.filePath(QStringLiteral("none/c.pdf")).toStdString(),
         "cannot write " + out.filePath(QStringLiteral("none/c.pdf")).toStdString() + " (from " + sample + "): "},
    };
    for (const Case& c : cases) {
      const ExportResult failed = ExportPdfFile(c.source, c.target, {});
      QVERIFY(!failed.Written);
      const std::string reason = ExportFailureLine(failed, c.source, c.target);
      // The step, then the cause.
      QVERIFY2(reason.starts_with(c.reasonStart) && reason.find(": ") + 2 < reason.size(), reason.c_str());
      QVERIFY(!QFile::exists(QString::fromStdString(c.target)));
    }
    QCOMPARE(out.entryList(QDir::Files | QDir::Hidden).size(), 2);  // clock.pdf, notes.jww
  }

 private:
  QString Save(const QByteArray& bytes, const QString& name) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
  }

  QTemporaryDir dir_;
};

}  // namespace tenzu

QTEST_MAIN(tenzu::DrawingPdfTest)
#include "drawing_pdf_test.moc"
