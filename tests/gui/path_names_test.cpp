// Paths between bytes and the window's texts: every byte kept, names shown
// readably, typed names found in the forms they are shown in, URLs and the
// command line taken as bytes.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "ui/path_names.h"

using namespace tenzu;

namespace {

// "図面" as code page 932 and as UTF-8.
const std::string kCp932Name = "\x90\x7D\x96\xCA";
const std::string kUtf8Name = "\xE5\x9B\xB3\xE9\x9D\xA2";

}  // namespace

class PathNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void BytesComeBackAndNamesShowReadably_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char* name, const std::string& bytes, const QString& shown) {
      QTest::newRow(name) << QByteArray::fromStdString(bytes) << shown;
    };
    row("ASCII", "/tmp/plans/a b.jws", QStringLiteral("/tmp/plans/a b.jws"));
    row("UTF-8 Japanese", "/tmp/" + kUtf8Name + "/", QStringLiteral("/tmp/図面/"));
    row("code page 932", "/tmp/" + kCp932Name + "/x.jws", QStringLiteral("/tmp/図面/x.jws"));
    row("a byte of neither", "/tmp/\xff", QStringLiteral("/tmp/\\xff"));
    // Each name is shown by itself: a UTF-8 folder over a code page 932 one.
    row("names of both", "/" + kUtf8Name + "/" + kCp932Name, QStringLiteral("/図面/図面"));
    // Valid UTF-8 around a stray byte stays as it is.
    row("UTF-8 and a stray byte", "/a" + kUtf8Name + "\x80z", QStringLiteral("/a図面\\x80z"));
    // Bytes code page 932 gives only private or control characters are escaped.
    row("lone 0xA0 and 0x80", "/\xA0\x80", QStringLiteral("/\\xa0\\x80"));
    // A lone surrogate's UTF-8 form is no valid UTF-8: its bytes are kept.
    row("UTF-8 form of a surrogate", "/\xED\xB2\x80", QStringLiteral("/\\xed\\xb2\\x80"));
    // A line break or an escape in a name must not break the row it is shown in.
    row("controls", "/a\nb\x1b", QStringLiteral("/a\\x0ab\\x1b"));
  }
  void BytesComeBackAndNamesShowReadably() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const std::string path = bytes.toStdString();
#ifdef _WIN32
    if (QString::fromUtf8(bytes).toUtf8() != bytes)
      QSKIP("a Windows name is UTF-16: bytes that are no UTF-8 name nothing there");
#endif
    QCOMPARE(PathBytes(PathText(path)), path);
    QCOMPARE(PathDisplay(path), shown);
    // The URL of the path gives the same bytes back.
    QCOMPARE(LocalFileBytes(LocalFileUrl(path)), path);
  }

  void TextsThatAreNoEscapedBytesStayUtf8() {
    // Characters beyond the first 65536 are surrogate pairs; their low half is no byte.
    const QString text = QStringLiteral("/tmp/\U0001F600/") + QChar(char16_t(0xDCFF));
    QCOMPARE(PathBytes(text), std::string("/tmp/\xF0\x9F\x98\x80/\xFF"));
  }

  void DroppedUrlsKeepTheirBytes() {
    // A file manager's drag: percent escapes of bytes that are no UTF-8.
    const QUrl url = QUrl::fromEncoded("file:///tmp/%90%7D%96%CA/a%20b/%FF.jws");
    QCOMPARE(LocalFileBytes(url), "/tmp/" + kCp932Name + "/a b/\xff.jws");
    QCOMPARE(LocalFileBytes(QUrl(QStringLiteral("https://example.com/a"))), std::string());
  }

  void TypedNamesAreFoundInTheFormsTheyAreShownIn() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string root = dir.path().toStdString();
    for (const std::string& name : {kCp932Name, std::string("\xff"), std::string("plain")})
      QVERIFY(std::filesystem::create_directories(root + "/" + name + "/" + kCp932Name));
    const QString base = dir.path() + QLatin1Char('/');
    struct Case {
      const char* what;
      QString typed;
      std::string bytes;
    } cases[] = {
        {"code page 932 names typed as shown", base + QStringLiteral("図面/図面/"),
         root + "/" + kCp932Name + "/" + kCp932Name + "/"},
        {"an escaped byte as shown", base + QStringLiteral("\\xff/図面"), root + "/\xff/" + kCp932Name},
        {"a name that exists as typed", base + QStringLiteral("plain/"), root + "/plain/"},
        // Nothing of that name: the typed text's UTF-8 (the caller says it is missing).
        {"a missing name", base + QStringLiteral("図面x/\\xff"), root + "/" + kUtf8Name + "x/\\xff"},
    };
    for (const Case& c : cases) QVERIFY2(TypedPathBytes(c.typed) == c.bytes, c.what);
  }

  void CommandLinePathsAreAbsoluteBytes() {
    const std::string current = QDir::currentPath().toStdString();
    std::string relative = "plans/./" + kCp932Name + "/../x.jws";
    std::string absolute = "/srv//" + kCp932Name + "/\xff/";
    std::string empty;
    char program[] = "tenzu";
    char* argv[] = {program, relative.data(), absolute.data(), empty.data()};
    const std::vector<std::string> paths = CommandLinePaths(4, argv);
    QCOMPARE(paths, (std::vector<std::string>{current + "/plans/x.jws", "/srv/" + kCp932Name + "/\xff"}));
  }
};

QTEST_MAIN(PathNamesTest)
#include "path_names_test.moc"
