// Where the desktop program keeps its files on this system: the settings
// file read and written for a program folder, and the thumbnail cache. On
// Windows the settings always go to %APPDATA%\tenzu (a file beside the
// program is read only until that one exists) and the thumbnails to
// %LOCALAPPDATA%\tenzu\thumbnails; elsewhere the settings stay beside a
// program whose folder can be written.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "ui/desktop_places.h"
#include "ui/path_names.h"

using namespace tenzu;

namespace {

std::string Bytes(const QString& path) { return PathBytes(QDir::cleanPath(path)); }

#ifdef Q_OS_WIN
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("[Window]\r\n");
}
#endif

}  // namespace

class DesktopPlacesTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void SettingsFileForAProgramFolder() {
    QTemporaryDir program;
    const std::string folder = Bytes(program.path()) + "/";
    const std::string beside = folder + "tenzu.ini";
#ifdef Q_OS_WIN
    // The roaming application data, whatever the program's folder allows.
    const QString roaming = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    QVERIFY(!roaming.isEmpty());
    const std::string user = Bytes(roaming + "/tenzu/tenzu.ini");
    QFile::remove(roaming + "/tenzu/tenzu.ini");
    SettingsFileLocation where = SettingsLocationFor(folder);
    QCOMPARE(where.WritePath, user);
    QCOMPARE(where.ReadPath, beside);  // nothing of the user's yet: a file beside is read
    Touch(roaming + "/tenzu/tenzu.ini");
    where = SettingsLocationFor(folder);
    QCOMPARE(where.ReadPath, user);
    QCOMPARE(where.WritePath, user);
    QFile::remove(roaming + "/tenzu/tenzu.ini");
#else
    // A folder the program can write keeps its settings beside it.
    const SettingsFileLocation where = SettingsLocationFor(folder);
    QCOMPARE(where.ReadPath, beside);
    QCOMPARE(where.WritePath, beside);
#endif
  }

  void ThumbnailsInTheSystemsCache() {
    const QString root = QDir::cleanPath(DefaultThumbnailRoot());
#ifdef Q_OS_WIN
    const QString local = QDir::cleanPath(QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA")));
    QVERIFY(!local.isEmpty());
    QCOMPARE(root.toLower(), (local + "/tenzu/thumbnails").toLower());
#else
    QCOMPARE(root,
             QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/thumbnails"));
#endif
  }
};

QTEST_MAIN(DesktopPlacesTest)
#include "desktop_places_test.moc"
