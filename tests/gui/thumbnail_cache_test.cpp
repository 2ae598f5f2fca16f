// The thumbnail cache on disk: pictures kept under the URI's MD5 with their
// stamp and read back only for the same URI, time and size; writing that
// never leaves half a picture or a temporary file behind, even on a full
// disk; the failure records of this program version.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/mount.h>
#endif

#include "thumbnail/thumbnail_names.h"
#include "ui/path_names.h"
#include "ui/thumbnail_cache.h"
#include "util/md5.h"

using namespace tenzu;

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

ThumbnailStamp StampOf(const QString& path) {
  ThumbnailStamp stamp;
  if (!StampOfFile(PathBytes(path), stamp)) qFatal("no stamp for %s", qPrintable(path));
  return stamp;
}

// A picture of `pixels` that tells itself apart: a colour, and noise when asked
// (noise does not compress, so the picture takes about 3 bytes a pixel).
QImage Picture(int pixels, QRgb colour, bool noise = false) {
  QImage image(pixels, pixels, QImage::Format_RGB32);
  image.fill(colour);
  if (noise) {
    std::mt19937 rng(pixels);
    for (int y = 0; y < pixels; ++y)
      for (int x = 0; x < pixels; ++x) image.setPixel(x, y, rng() | 0xFF000000u);
  }
  return image;
}

// The names in a folder, hidden ones included.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Moves the file's modification time by `seconds`.
void Touch(const QString& path, int seconds) {
  const std::filesystem::path p(PathBytes(path));
  std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) + std::chrono::seconds(seconds));
}

}  // namespace

class ThumbnailCacheTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString files_;  // drawings stand-ins (the cache reads only their stamps)

  QString Root(const char* name) const { return dir_.path() + "/cache-" + name + "/thumbnails"; }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    files_ = dir_.path() + "/files";
    QVERIFY(QDir().mkpath(files_));
  }

  void APictureIsKeptUnderItsUrisDigestWithItsStamp() {
    const QString file = files_ + "/図面 1.jws";
    WriteBytes(file, QByteArray(300, 'x'));
    const ThumbnailStamp stamp = StampOf(file);
    const ThumbnailCache cache(Root("kept"));
    const struct {
      ThumbnailSize size;
      const char* folder;
      QRgb colour;
    } sizes[] = {{ThumbnailSize::Normal, "normal", 0xFF204080}, {ThumbnailSize::Large, "large", 0xFF806040}};
    for (const auto& s : sizes) {
      const int pixels = ThumbnailPixels(s.size);
      QVERIFY(cache.Find(stamp, s.size).isNull());  // nothing kept yet
      QVERIFY(cache.Save(stamp, s.size, Picture(pixels, s.colour)));
      const QString expected = Root("kept") + "/" + s.folder + "/" + QString::fromStdString(Md5Hex(stamp.Uri)) + ".png";
      QCOMPARE(cache.PicturePath(stamp.Uri, s.size), expected);
      QVERIFY(QFileInfo::exists(expected));
      // Any PNG reader finds the stamp in the picture's text fields.
      const QImage read(expected, "png");
      QCOMPARE(read.text("Thumb::URI"), QString::fromStdString(stamp.Uri));
      QCOMPARE(read.text("Thumb::MTime"), QString::number(stamp.ModifiedTime));
      QCOMPARE(read.text("Thumb::Size"), QStringLiteral("300"));
      // As tEXt chunks before the pixels, where any PNG reader looks first.
      QFile png(expected);
      QVERIFY(png.open(QIODevice::ReadOnly));
      const QByteArray bytes = png.readAll();
      for (const char* key : {"Thumb::URI", "Thumb::MTime", "Thumb::Size"}) {
        const qsizetype chunk = bytes.indexOf(QByteArray(key, qsizetype(std::strlen(key)) + 1));
        QVERIFY2(chunk > 0 && chunk < bytes.indexOf("IDAT"), key);
        QVERIFY2(QByteArray("tEXt zTXt iTXt").contains(bytes.mid(chunk - 4, 4)), key);
      }
      const QImage found = cache.Find(stamp, s.size);
      QCOMPARE(found.size(), QSize(pixels, pixels));
      QCOMPARE(found.pixel(pixels / 2, pixels / 2), s.colour);
#ifndef _WIN32
      // Only the owner reads the cache.
      const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
      QCOMPARE(QFileInfo(expected).permissions() & (others | QFileDevice::ReadOwner | QFileDevice::WriteOwner),
               QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      for (const QString& folder : {Root("kept"), Root("kept") + "/" + s.folder})
        QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
#endif
    }
    QCOMPARE(Entries(Root("kept")), (QStringList{"large", "normal"}));
  }

  void AChangedFileMissesItsKeptPicture() {
    const ThumbnailCache cache(Root("stale"));
    struct Case {
      const char* what;
      bool changed;
      std::function<QString(const QString& file)> change;  // returns the file to look up
    };
    const Case cases[] = {
        {"nothing changed", false, [](const QString& f) { return f; }},
        {"a later time", true,
         [](const QString& f) {
           Touch(f, 5);
           return f;
         }},
        {"an earlier time", true,
         [](const QString& f) {
           Touch(f, -5);
           return f;
         }},
        {"another size at the same time", true,
         [](const QString& f) {
           const auto time = std::filesystem::last_write_time(std::filesystem::path(PathBytes(f)));
           QFile file(f);
           if (!file.open(QIODevice::Append)) qFatal("cannot append");
           file.write("y");
           file.close();
           std::filesystem::last_write_time(std::filesystem::path(PathBytes(f)), time);
           return f;
         }},
        {"the same bytes and time under another name", true,
         [](const QString& f) {
           const QString other = f + ".copy";
           QFile::copy(f, other);
           std::filesystem::last_write_time(std::filesystem::path(PathBytes(other)),
                                            std::filesystem::last_write_time(std::filesystem::path(PathBytes(f))));
           return other;
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
      const QString file = files_ + QStringLiteral("/stale%1.jws").arg(++n);
      WriteBytes(file, QByteArray(100, 'x'));
      const ThumbnailStamp before = StampOf(file);
      QVERIFY(cache.Save(before, ThumbnailSize::Normal, Picture(128, 0xFF102030)));
      const QString looked = c.change(file);
      const ThumbnailStamp now = StampOf(looked);
      QVERIFY2(cache.Find(now, ThumbnailSize::Normal).isNull() == c.changed, c.what);
      // A picture kept for the file as it is now is found again.
      QVERIFY(cache.Save(now, ThumbnailSize::Normal, Picture(128, 0xFF405060)));
      QVERIFY2(cache.Find(now, ThumbnailSize::Normal).pixel(3, 3) == 0xFF405060, c.what);
    }
  }

  void APictureWithoutSizeOrOfAnotherUriStandsForNothing() {
    // Pictures another program may have left under the file's name.
    const QString file = files_ + "/foreign.jws";
    WriteBytes(file, QByteArray(64, 'x'));
    const ThumbnailStamp stamp = StampOf(file);
    const ThumbnailCache cache(Root("foreign"));
    QVERIFY(QDir().mkpath(Root("foreign") + "/normal"));
    const QString path = cache.PicturePath(stamp.Uri, ThumbnailSize::Normal);
    struct Case {
      const char* what;
      QString uri, time, size;
      bool found;
    };
    const QString uri = QString::fromStdString(stamp.Uri), time = QString::number(stamp.ModifiedTime);
    const Case cases[] = {
        {"a whole stamp", uri, time, "64", true},
        {"no size", uri, time, QString(), false},
        {"no time", uri, QString(), "64", false},
        {"another URI", uri + "x", time, "64", false},
    };
    for (const Case& c : cases) {
      QImage picture = Picture(128, 0xFF000000);
      if (!c.uri.isNull()) picture.setText("Thumb::URI", c.uri);
      if (!c.time.isNull()) picture.setText("Thumb::MTime", c.time);
      if (!c.size.isNull()) picture.setText("Thumb::Size", c.size);
      QVERIFY(picture.save(path, "png"));
      QVERIFY2(cache.Find(stamp, ThumbnailSize::Normal).isNull() == !c.found, c.what);
    }
    // Bytes that are no picture at all.
    WriteBytes(path, "not a picture");
    QVERIFY(cache.Find(stamp, ThumbnailSize::Normal).isNull());
  }

  void AFailedWriteLeavesNothingBehind() {
    const QString file = files_ + "/atomic.jws";
    WriteBytes(file, QByteArray(10, 'x'));
    const ThumbnailStamp stamp = StampOf(file);
    const ThumbnailCache cache(Root("blocked"));
    // The picture's name is taken by a folder that cannot be replaced: the
    // rename fails after the picture was written whole.
    const QString path = cache.PicturePath(stamp.Uri, ThumbnailSize::Normal);
    QVERIFY(QDir().mkpath(path + "/inside"));
    QVERIFY(!cache.Save(stamp, ThumbnailSize::Normal, Picture(128, 0xFF000000)));
    QCOMPARE(Entries(QFileInfo(path).path()), QStringList{QFileInfo(path).fileName()});
    QCOMPARE(Entries(path), QStringList{"inside"});
    // A null picture is not written.
    QVERIFY(!cache.Save(stamp, ThumbnailSize::Large, QImage()));
    QVERIFY(!QFileInfo::exists(cache.PicturePath(stamp.Uri, ThumbnailSize::Large)));
  }

  void AFullDiskKeepsTheEarlierPictureWhole() {
#ifdef _WIN32
    QSKIP("needs a small mounted file system");
#else
    const QString root = dir_.path() + "/full";
    QVERIFY(QDir().mkpath(root));
    if (::mount("tmpfs", QFile::encodeName(root).constData(), "tmpfs", 0, "size=64k") != 0)
      QSKIP("cannot mount a small file system here (not the superuser)");
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(root).constData(), MNT_DETACH); });
    const QString file = files_ + "/full.jws";
    WriteBytes(file, QByteArray(10, 'x'));
    const ThumbnailStamp stamp = StampOf(file);
    const ThumbnailCache cache(root + "/thumbnails");
    QVERIFY(cache.Save(stamp, ThumbnailSize::Large, Picture(256, 0xFF336699)));
    // 256 x 256 pixels of noise take about 200 KB: more than the disk holds.
    QVERIFY(!cache.Save(stamp, ThumbnailSize::Large, Picture(256, 0, true)));
    const QString folder = root + "/thumbnails/large";
    QCOMPARE(Entries(folder), QStringList{QFileInfo(cache.PicturePath(stamp.Uri, ThumbnailSize::Large)).fileName()});
    const QImage kept = cache.Find(stamp, ThumbnailSize::Large);
    QCOMPARE(kept.size(), QSize(256, 256));
    QCOMPARE(kept.pixel(200, 200), QRgb(0xFF336699));
    // A failure record that does not fit either leaves nothing.
    QVERIFY(QDir().mkpath(root + "/filler"));
    QFile filler(root + "/filler/bytes");
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    while (filler.write(QByteArray(512, 'f')) == 512) {
    }
    filler.close();
    QCOMPARE(QStorageInfo(root).bytesFree(), 0);
    QVERIFY(!cache.RecordFailure(stamp));
    QVERIFY(!cache.FailureRecorded(stamp));
    const QString failFolder = QFileInfo(cache.FailurePath(stamp.Uri)).path();
    QVERIFY(!QFileInfo::exists(failFolder) || Entries(failFolder).isEmpty());
#endif
  }

  void ReadersNeverSeeHalfAPicture() {
    // One thread writes two different pictures over each other while
    // another reads the file: every read finds one of them whole.
    const QString file = files_ + "/readers.jws";
    WriteBytes(file, QByteArray(10, 'x'));
    const ThumbnailStamp stamp = StampOf(file);
    const ThumbnailCache cache(Root("readers"));
    const QImage pictures[] = {Picture(256, 0, true), Picture(256, 0xFF00FF00)};
    QVERIFY(cache.Save(stamp, ThumbnailSize::Large, pictures[1]));
    const QString path = cache.PicturePath(stamp.Uri, ThumbnailSize::Large);
    std::atomic<bool> writing{true};
    std::atomic<int> reads{0}, broken{0};
    std::thread reader([&] {
      while (writing || reads == 0) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = in.readAll();
        in.close();
        const QImage image = QImage::fromData(bytes, "png");
        ++reads;
        if (image.size() != QSize(256, 256)) ++broken;
#ifdef _WIN32
        // Windows refuses to replace a file that is open: a reader that
        // never lets go would refuse every save.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
#endif
      }
    });
    int saved = 0;
    for (int i = 0; i < 60; ++i) saved += cache.Save(stamp, ThumbnailSize::Large, pictures[i % 2]);
    writing = false;
    reader.join();
#ifdef _WIN32
    // Windows refuses to replace a file while a reader has it open: such a
    // save fails and the earlier picture stays, whole.
    QVERIFY(saved > 0);
#else
    QCOMPARE(saved, 60);
#endif
    QVERIFY(reads > 0);
    QCOMPARE(broken.load(), 0);
    QCOMPARE(Entries(QFileInfo(path).path()), QStringList{QFileInfo(path).fileName()});
  }

  // The generator's workers save pictures and record failures at the same
  // time, the first of them into a cache whose folders do not exist yet:
  // each thread's folders may appear under it while it makes them, and
  // every picture and record is kept all the same.
  void WorkersMakingTheSameFoldersAtOnceAllKeepTheirPictures() {
    constexpr int kThreads = 6, kRounds = 12;
    std::vector<ThumbnailStamp> stamps;
    for (int i = 0; i < kThreads; ++i) {
      const QString file = files_ + QStringLiteral("/together-%1.jws").arg(i);
      WriteBytes(file, QByteArray(20 + i, 'x'));
      stamps.push_back(StampOf(file));
    }
    const QImage picture = Picture(128, 0xFF336699);
    for (int round = 0; round < kRounds; ++round) {
      const ThumbnailCache cache(dir_.path() + QStringLiteral("/together-%1/cache/thumbnails").arg(round));
      std::atomic<int> ready{0};
      std::atomic<int> kept{0};
      std::vector<std::thread> threads;
      for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
          for (++ready; ready < kThreads;) std::this_thread::yield();  // all start together
          kept += cache.Save(stamps[i], ThumbnailSize::Normal, picture) ? 1 : 0;
          kept += cache.RecordFailure(stamps[i]) ? 1 : 0;
        });
      for (std::thread& t : threads) t.join();
      QCOMPARE(kept.load(), 2 * kThreads);
      for (const ThumbnailStamp& stamp : stamps) {
        QVERIFY(!cache.Find(stamp, ThumbnailSize::Normal).isNull());
        QVERIFY(cache.FailureRecorded(stamp));
      }
    }
  }

  void FailuresAreRecordedForThisVersionAndTheFileAsItIs() {
    const QString file = files_ + "/broken.jws";
    WriteBytes(file, "JwsData garbage");
    const ThumbnailCache cache(Root("fail"));
    const ThumbnailStamp stamp = StampOf(file);
    QVERIFY(!cache.FailureRecorded(stamp));
    QVERIFY(cache.RecordFailure(stamp));
    const QString record =
        Root("fail") + "/fail/tenzu-" TENZU_VERSION "/" + QString::fromStdString(Md5Hex(stamp.Uri)) + ".png";
    QCOMPARE(cache.FailurePath(stamp.Uri), record);
    QVERIFY(QFileInfo::exists(record));
    QCOMPARE(QImage(record, "png").text("Thumb::URI"), QString::fromStdString(stamp.Uri));
    QVERIFY(cache.FailureRecorded(stamp));
    // A record is no picture of the file.
    QVERIFY(cache.Find(stamp, ThumbnailSize::Normal).isNull());
    QVERIFY(!QFileInfo::exists(Root("fail") + "/normal"));
    // Changed, the file is worth another try.
    Touch(file, 10);
    QVERIFY(!cache.FailureRecorded(StampOf(file)));
  }
};

QTEST_MAIN(ThumbnailCacheTest)
#include "thumbnail_cache_test.moc"
