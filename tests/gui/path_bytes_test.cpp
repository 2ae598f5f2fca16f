// Folders whose names are bytes of any encoding, driven through the window:
// given on the command line, chosen in the tree, listed, converted into,
// saved in the settings file and restored at the next start, typed as they
// are shown, and dropped as a file manager's URLs. Every path comes back as
// the same bytes and is shown readably.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "ui/main_window.h"
#include "ui/path_names.h"

using namespace tenzu;
using tenzu::testing::Click;
using tenzu::testing::ClickNode;
using tenzu::testing::ClickRow;
using tenzu::testing::FakeDesktop;
using tenzu::testing::FileList;
using tenzu::testing::Part;
using tenzu::testing::SelectedNames;

namespace {

const QString kSamples = QStringLiteral(TENZU_TEST_DATA "/samples/");

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A drop of one local path, as a file manager's drag delivers it: a
// "text/uri-list" line with the path's bytes percent-escaped.
void DropPath(QWidget& form, const std::string& path) {
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"),
               "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n");
  tenzu::testing::DropData(form, data);
}

QString BoxText(const QWidget& form, const char* box) { return Part<QLineEdit>(form, box)->text(); }

}  // namespace

class PathBytesTest : public QObject {
  Q_OBJECT

 private slots:
  void FoldersOfAnyNameRoundTrip_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("plans") << QStringLiteral("plans");
    QTest::newRow("UTF-8 Japanese") << QByteArray("\xE5\x9B\xB3\xE9\x9D\xA2") << QStringLiteral("図面");
    QTest::newRow("code page 932") << QByteArray("\x90\x7D\x96\xCA") << QStringLiteral("図面");
    QTest::newRow("a byte of neither") << QByteArray("\xff") << QStringLiteral("\\xff");
  }
  void FoldersOfAnyNameRoundTrip() {
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    const std::string n = name.toStdString();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string base = dir.path().toStdString();
    const QString shownBase = dir.path() + QLatin1Char('/');
    // The search folder holds a folder of the same name with one drawing.
    const std::string search = base + "/" + n, listed = search + "/" + n, save = base + "/" + n + "-save";
    QVERIFY(std::filesystem::create_directories(listed));
    QVERIFY(std::filesystem::create_directories(save));
    std::filesystem::copy_file((kSamples + "jws/CLOCKSP.jws").toStdString(), listed + "/" + n + ".jws");

    FakeDesktop desktop;
    desktop.iniFile = base + "/tenzu.ini";
    {
      MainWindow form(desktop);
      form.show();
      // Given on the command line.
      form.OpenPaths({search});
      QTRY_VERIFY(form.FolderReady());
      QCOMPARE(PathBytes(form.SearchFolder()), search + "/");
      QCOMPARE(BoxText(form, "searchFolderEdit"), shownBase + shown + "/");
      // Chosen in the tree and listed.
      QVERIFY(ClickNode(form, shown));
      QVERIFY(form.ListShown());
      QCOMPARE(FileList(form)->CellBytes(0, ColName), n + ".jws");
      QCOMPARE(FileList(form)->CellText(0, ColName), shown + ".jws");
      QVERIFY2(form.StatusText().contains(shownBase + shown + "/" + shown + "/"), qPrintable(form.StatusText()));
      // Converted into a save folder of such a name.
      desktop.folderAnswer = PathText(save);
      Click(form, "chooseSaveFolderButton");
      QCOMPARE(BoxText(form, "saveFolderEdit"), shownBase + shown + "-save/");
      ClickRow(form, 0);
      desktop.answer = true;
      Click(form, "convertButton");
      QCOMPARE(desktop.boxes.size(), size_t(1));
      // The question names it as the rest of the window shows it.
      const QString named = shownBase + shown + "-save/";
      QVERIFY2(desktop.boxes[0].text.contains(named), qPrintable(desktop.boxes[0].text));
      QVERIFY(std::filesystem::is_regular_file(save + "/" + n + ".jww"));
      form.close();
    }
    // Saved byte for byte.
    const std::string ini = ReadAll(desktop.iniFile);
    for (const std::string& line : {"FLD1=\"" + search + "/\"", "FLD2=\"" + save + "/\"", "LAST=\"" + listed + "/\""})
      QVERIFY2(ini.find(line + "\r\n") != std::string::npos, ini.c_str());

    MainWindow again(desktop);
    again.show();
    // Restored: the search folder scanned again, the folder listed last listed again.
    QTRY_VERIFY(again.ListShown());
    QCOMPARE(PathBytes(again.SearchFolder()), search + "/");
    QCOMPARE(PathBytes(again.SaveFolder()), save + "/");
    QCOMPARE(BoxText(again, "searchFolderEdit"), shownBase + shown + "/");
    QCOMPARE(BoxText(again, "saveFolderEdit"), shownBase + shown + "-save/");
    QCOMPARE(Part<QTreeWidget>(again, "folderTree")->currentItem()->text(0), shown);
    QCOMPARE(FileList(again)->CellBytes(0, ColName), n + ".jws");
    // Pasted as it is shown.
    const size_t boxes = desktop.boxes.size();
    auto* box = Part<QLineEdit>(again, "searchFolderEdit");
    box->clear();
    QGuiApplication::clipboard()->setText(shownBase + shown + "/" + shown);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), shownBase + shown + "/" + shown);
    tenzu::testing::KeyClick(again, box, Qt::Key_Return);
    QVERIFY2(desktop.boxes.size() == boxes, qPrintable(desktop.boxes.back().text));
    QCOMPARE(PathBytes(again.SearchFolder()), listed + "/");
    // Dropped: a folder, then a drawing in a folder outside the tree.
    DropPath(again, search);
    QCOMPARE(PathBytes(again.SearchFolder()), search + "/");
    DropPath(again, save + "/" + n + ".jww");
    QCOMPARE(PathBytes(again.SearchFolder()), save + "/");
    QCOMPARE(SelectedNames(again), QStringList(shown + ".jww"));
  }
};

QTEST_MAIN(PathBytesTest)
#include "path_bytes_test.moc"
