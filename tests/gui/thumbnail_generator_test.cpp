// Thumbnails made on worker threads: real drawings drawn, kept and read back
// in a later session; the files in view first and the order changed by a
// scroll; nothing of an old folder reaching a new one; broken files and
// other kinds get the placeholder and are not tried again; a drawing being
// drawn stops when the generator goes (its window closed) and is neither
// kept nor recorded as failed.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "support/nested_drawings.h"
#include "ui/path_names.h"
#include "ui/thumbnail_cache.h"
#include "ui/thumbnail_generator.h"

using namespace tenzu;

Q_DECLARE_METATYPE(tenzu::ThumbnailOrigin)

namespace {

const QString kSamples = QStringLiteral(TENZU_TEST_DATA "/samples");

struct Delivery {
  std::string path;
  QImage picture;
  ThumbnailOrigin origin;
};

// What a generator delivers, in order.
class Deliveries : public QObject {
 public:
  explicit Deliveries(ThumbnailGenerator& generator) {
    connect(&generator, &ThumbnailGenerator::thumbnailReady, this,
            [this](const std::string& path, const QImage& picture, ThumbnailOrigin origin) {
              got.push_back({path, picture, origin});
            });
  }
  std::vector<Delivery> got;
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const Delivery& d : got) paths.push_back(d.path);
    return paths;
  }
  const Delivery* Of(const std::string& path) const {
    for (const Delivery& d : got)
      if (d.path == path) return &d;
    return nullptr;
  }
};

// A picture that shows something besides the paper.
bool ShowsADrawing(const QImage& picture) {
  const QRgb paper = picture.pixel(0, 0);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != paper) return true;
  return false;
}

bool SamePixels(const QImage& a, const QImage& b) {
  return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// Waits for the generator's `finished`; false after a minute without it.
bool Finish(ThumbnailGenerator& generator) {
  QSignalSpy finished(&generator, &ThumbnailGenerator::finished);
  return finished.wait(60000);
}

// Holds the worker at the start of the first file it works on until released,
// and counts the files whose results were sent. Made before the generator it
// is attached to, so that it outlives the generator's workers: a worker
// calls the sent hook after posting its picture, perhaps after `finished`.
class Gate {
 public:
  void Attach(ThumbnailGenerator& generator) {
    generator.OnWorkStarted = [this](const std::string&) {
      ++startedCount_;
      if (held_.exchange(true)) return;
      started_.release();
      open_.acquire();
    };
    generator.OnWorkSent = [this](const std::string&) {
      ++sentCount_;
      sent_.release();
    };
  }
  bool WaitStarted() { return started_.tryAcquire(1, 60000); }
  void Open() { open_.release(); }
  bool WaitSent(int count) { return sent_.tryAcquire(count, 60000); }
  // Every file started has been sent.
  bool Idle() const { return startedCount_ == sentCount_; }

 private:
  std::atomic<bool> held_{false};
  std::atomic<int> startedCount_{0}, sentCount_{0};
  QSemaphore started_, open_, sent_;
};

}  // namespace

class ThumbnailGeneratorTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString drawings_;                  // the real samples, JWS and JWW
  std::vector<std::string> samples_;  // their paths
  int caches_ = 0;

  // A new, empty cache folder.
  ThumbnailCache NewCache() { return ThumbnailCache(dir_.path() + QStringLiteral("/cache%1").arg(++caches_)); }

  // `count` copies of one small sample named <prefix>0.jws ... in a folder of their own.
  std::vector<std::string> Copies(const QString& prefix, int count) {
    const QString folder = dir_.path() + "/" + prefix;
    QDir().mkpath(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      const QString path = folder + "/" + prefix + QString::number(i) + ".jws";
      QFile::copy(kSamples + "/jws/CLOCKSP.jws", path);
      paths.push_back(PathBytes(path));
    }
    return paths;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    drawings_ = dir_.path() + "/drawings";
    QVERIFY(QDir().mkpath(drawings_));
    for (const char* kind : {"jws", "jww"})
      for (const QFileInfo& info : QDir(kSamples + "/" + kind).entryInfoList(QDir::Files)) {
        const QString copy = drawings_ + "/" + info.fileName();
        QVERIFY(QFile::copy(info.filePath(), copy));
        samples_.push_back(PathBytes(copy));
      }
    QCOMPARE(samples_.size(), size_t(16));
  }

  void WorkersAreAtLeastOneAndAtMostTheCores() {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {cores, cores}, {cores + 5, cores}};
    for (const auto& [asked, made] : cases) {
      ThumbnailGenerator generator(NewCache(), ThumbnailSize::Normal, asked);
      QCOMPARE(generator.Workers(), made);
    }
  }

  void RealDrawingsAreDrawnKeptAndReadBackLater() {
    const ThumbnailCache cache = NewCache();
    std::map<std::string, QImage> drawn;
    for (const ThumbnailSize size : {ThumbnailSize::Normal, ThumbnailSize::Large}) {
      const int pixels = ThumbnailPixels(size);
      {
        ThumbnailGenerator generator(cache, size, 2);
        Deliveries deliveries(generator);
        generator.Start(samples_, 0, 4);
        QVERIFY(Finish(generator));
        QCOMPARE(deliveries.got.size(), samples_.size());
        QCOMPARE(generator.Outstanding(), size_t(0));
        for (const std::string& path : samples_) {
          const Delivery* d = deliveries.Of(path);
          QVERIFY2(d && d->origin == ThumbnailOrigin::Drawn, path.c_str());
          QCOMPARE(d->picture.size(), QSize(pixels, pixels));
          QVERIFY2(ShowsADrawing(d->picture), path.c_str());
          ThumbnailStamp stamp;
          QVERIFY(StampOfFile(path, stamp));
          QVERIFY2(QFileInfo::exists(cache.PicturePath(stamp.Uri, size)), path.c_str());
          drawn[path + std::to_string(pixels)] = d->picture;
        }
      }
      // The next session reads the kept pictures: the same pixels.
      ThumbnailGenerator later(cache, size, 1);
      Deliveries again(later);
      later.Start(samples_, 0, 0);
      QVERIFY(Finish(later));
      QCOMPARE(again.got.size(), samples_.size());
      for (const Delivery& d : again.got) {
        QVERIFY2(d.origin == ThumbnailOrigin::Cache, d.path.c_str());
        QVERIFY2(SamePixels(d.picture, drawn[d.path + std::to_string(pixels)]), d.path.c_str());
      }
    }
  }

  void FilesInViewComeFirstAndAScrollReordersTheRest() {
    const std::vector<std::string> files = Copies("order", 8);
    struct Case {
      const char* what;
      size_t first, count;                                // in view at the start
      std::optional<std::pair<size_t, size_t>> scrolled;  // in view once the first file is being made
      std::vector<int> order;
    };
    const Case cases[] = {
        {"the top in view", 0, 2, std::nullopt, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"the middle in view", 3, 2, std::nullopt, {3, 4, 5, 6, 7, 2, 1, 0}},
        {"scrolled to the bottom", 0, 2, std::make_pair(size_t(5), size_t(2)), {0, 5, 6, 7, 4, 3, 2, 1}},
        {"scrolled back to the top", 6, 2, std::make_pair(size_t(0), size_t(3)), {6, 0, 1, 2, 3, 4, 5, 7}},
    };
    for (const Case& c : cases) {
      Gate gate;
      ThumbnailGenerator generator(NewCache(), ThumbnailSize::Normal, 1);
      gate.Attach(generator);
      Deliveries deliveries(generator);
      generator.Start(files, c.first, c.count);
      QVERIFY(gate.WaitStarted());
      if (c.scrolled) generator.SetVisible(c.scrolled->first, c.scrolled->second);
      gate.Open();
      QVERIFY(Finish(generator));
      std::vector<std::string> expected;
      for (int i : c.order) expected.push_back(files[static_cast<size_t>(i)]);
      QVERIFY2(deliveries.Paths() == expected, c.what);
    }
  }

  void ASortKeepsTheDeliveredPictures() {
    const std::vector<std::string> files = Copies("sorted", 5);
    Gate gate;
    ThumbnailGenerator generator(NewCache(), ThumbnailSize::Normal, 1);
    gate.Attach(generator);
    Deliveries deliveries(generator);
    generator.Start(files, 0, 1);
    QVERIFY(gate.WaitStarted());
    // The list is sorted the other way while the first file is being made.
    const std::vector<std::string> reversed(files.rbegin(), files.rend());
    generator.Reorder(reversed, 0, 2);
    QCOMPARE(generator.Outstanding(), size_t(5));
    gate.Open();
    QVERIFY(Finish(generator));
    QVERIFY(deliveries.Paths() == (std::vector<std::string>{files[0], files[4], files[3], files[2], files[1]}));
  }

  void NothingOfAnOldFolderReachesTheNewOne() {
    struct Case {
      const char* what;
      bool sentBeforeTheChange;  // the old picture was made and on its way when the folder changed
      bool cancelled;            // the grid was left instead of another folder listed
    };
    const Case cases[] = {
        {"a picture being made", false, false},
        {"a picture on its way", true, false},
        {"a picture on its way when the grid is left", true, true},
        {"a picture being made when the grid is left", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
      const QString tag = QString::number(++n);
      const std::vector<std::string> old = Copies("old" + tag, 3), next = Copies("new" + tag, 3);
      Gate gate;
      ThumbnailGenerator generator(NewCache(), ThumbnailSize::Normal, 1);
      gate.Attach(generator);
      Deliveries deliveries(generator);
      generator.Start(old, 0, 3);
      QVERIFY(gate.WaitStarted());
      if (c.sentBeforeTheChange) {
        gate.Open();
        QVERIFY(gate.WaitSent(1));  // sent, not yet delivered: no events processed
      }
      if (c.cancelled)
        generator.Cancel();
      else
        generator.Start(next, 0, 3);
      if (!c.sentBeforeTheChange) gate.Open();
      if (c.cancelled) {
        // The results the worker sends now are processed, and none is taken.
        QVERIFY(QTest::qWaitFor([&] { return gate.Idle(); }, 60000));
        QCoreApplication::sendPostedEvents();
        QVERIFY2(deliveries.got.empty(), c.what);
        QCOMPARE(generator.Outstanding(), size_t(0));
        // The grid shown again: the next list is made, nothing else.
        generator.Start(next, 0, 3);
      }
      QVERIFY(Finish(generator));
      QVERIFY2(deliveries.Paths() == next, c.what);
    }
  }

  void BrokenFilesGetThePlaceholderAndAreNotTriedAgain() {
    const QString folder = dir_.path() + "/broken";
    QVERIFY(QDir().mkpath(folder));
    const auto write = [&](const char* name, const QByteArray& bytes) {
      QFile file(folder + "/" + name);
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", name);
      return PathBytes(folder + "/" + name);
    };
    QFile sample(kSamples + "/jws/CLOCKSP.jws");
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray good = sample.readAll();
    const std::string cut = write("cut.jws", good.left(good.size() / 2));  // a drawing cut short
    const std::string text = write("notes.txt", "not a drawing");
    const std::string fine = write("fine.jws", good);
    const std::string gone = PathBytes(folder + "/vanished.jws");  // listed, then removed
    const std::vector<std::string> files = {cut, text, fine, gone};
    const ThumbnailCache cache = NewCache();
    const QImage placeholder = ThumbnailGenerator::Placeholder(128);

    struct Session {
      const char* what;
      std::function<void()> before;
      bool newSession;
      ThumbnailOrigin cutOrigin, fineOrigin;
    };
    ThumbnailStamp cutStamp;
    QVERIFY(StampOfFile(cut, cutStamp));
    std::unique_ptr<ThumbnailGenerator> generator;
    const Session sessions[] = {
        {"first look", [] {}, true, ThumbnailOrigin::Failed, ThumbnailOrigin::Drawn},
        {"again in the session, record removed", [&] { QFile::remove(cache.FailurePath(cutStamp.Uri)); }, false,
         ThumbnailOrigin::Refused, ThumbnailOrigin::Cache},
        {"a new session without the record", [] {}, true, ThumbnailOrigin::Failed, ThumbnailOrigin::Cache},
        {"a new session with the record", [] {}, true, ThumbnailOrigin::Refused, ThumbnailOrigin::Cache},
        {"the broken file changed",
         [&] {
           write("cut.jws", good.left(good.size() / 3));
           const std::filesystem::path p(cut);
           std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) + std::chrono::seconds(3));
         },
         false, ThumbnailOrigin::Failed, ThumbnailOrigin::Cache},
    };
    for (const Session& s : sessions) {
      s.before();
      if (s.newSession || !generator) generator = std::make_unique<ThumbnailGenerator>(cache, ThumbnailSize::Normal, 2);
      Deliveries deliveries(*generator);
      generator->Start(files, 0, 4);
      QVERIFY2(Finish(*generator), s.what);
      QCOMPARE(deliveries.got.size(), files.size());
      QVERIFY2(deliveries.Of(cut)->origin == s.cutOrigin, s.what);
      QVERIFY2(deliveries.Of(fine)->origin == s.fineOrigin, s.what);
      QVERIFY2(deliveries.Of(text)->origin != ThumbnailOrigin::Drawn &&
                   deliveries.Of(text)->origin != ThumbnailOrigin::Cache,
               s.what);
      QVERIFY2(deliveries.Of(gone)->origin == ThumbnailOrigin::Failed, s.what);
      for (const std::string& path : {cut, text, gone})
        QVERIFY2(SamePixels(deliveries.Of(path)->picture, placeholder), s.what);
      QVERIFY2(!SamePixels(deliveries.Of(fine)->picture, placeholder), s.what);
      ThumbnailStamp now;
      QVERIFY(StampOfFile(cut, now));
      QVERIFY2(cache.FailureRecorded(now) || s.cutOrigin == ThumbnailOrigin::Refused, s.what);
    }
    // A placeholder is recognisable: a plain grey sheet of its size.
    QCOMPARE(ThumbnailGenerator::Placeholder(256).size(), QSize(256, 256));
    QVERIFY(ShowsADrawing(placeholder));
  }

  // Blocks nested to a thousand million insertions, walked without a budget
  // here (minutes of work): destroying the generator, as closing the window
  // does, stops the work at once; nothing is kept or recorded for the file.
  void AHostileDrawingStopsWhenTheGeneratorGoes() {
    const QString path = dir_.path() + "/walk.jws";
    {
      const std::vector<uint8_t> bytes = testing::NestedDrawingBytes(testing::NestedLeaf::Walk);
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QCOMPARE(file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
               static_cast<qint64>(bytes.size()));
    }
    const ThumbnailCache cache = NewCache();
    auto generator = std::make_unique<ThumbnailGenerator>(cache, ThumbnailSize::Normal, 1);
    generator->Limits.maxParts = SIZE_MAX;
    QSemaphore started;
    std::atomic<int> sent{0}, cancelled{0};
    generator->OnWorkStarted = [&](const std::string&) { started.release(); };
    generator->OnWorkSent = [&](const std::string&) { ++sent; };
    generator->OnWorkCancelled = [&](const std::string&) { ++cancelled; };
    generator->Start({PathBytes(path)}, 0, 1);
    QVERIFY(started.tryAcquire(1, 60000));
    QTest::qWait(100);  // well into the walk
    QElapsedTimer closing;
    closing.start();
    generator.reset();
    QCOMPARE(cancelled.load(), 1);
    QCOMPARE(sent.load(), 0);
    QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));
    ThumbnailStamp stamp;
    QVERIFY(StampOfFile(PathBytes(path), stamp));
    QVERIFY(!cache.FailureRecorded(stamp));
    QVERIFY(cache.Find(stamp, ThumbnailSize::Normal).isNull());
  }
};

QTEST_MAIN(ThumbnailGeneratorTest)
#include "thumbnail_generator_test.moc"
