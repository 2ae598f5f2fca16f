// The pictures of a listed folder, driven without a window: a model of real
// drawings in a scratch folder and a generator with one worker, held at its
// first file where order matters. Pictures arrive for the listed files; the
// rows in view come first, also after a scroll; a new listing gets nothing
// of the old one; a new order keeps what arrived; switched off, no more
// pictures are made.
#include <QSemaphore>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "browse/file_list.h"
#include "support/scratchdir.h"
#include "ui/file_list_model.h"
#include "ui/path_names.h"
#include "ui/thumbnail_generator.h"
#include "ui/thumbnail_updater.h"

using namespace tenzu;
using testing::ScratchDir;

namespace {

const std::string kSamples = TENZU_TEST_DATA "/samples/";
const char* const kDrawings[] = {"jww/2blocks.jww",  "jww/Test2.jww",       "jww/non_block.jww", "jws/CLOCKSP.jws",
                                 "jws/31一本引.jws", "jws/46上り框900.jws", "jww/Test4.jww"};

// A folder of copies of real drawings, listed into a model in name order.
class ListedFolder {
 public:
  explicit ListedFolder(const ScratchDir& root, const std::string& name) : folder_(root.File(name) + "/") {
    std::filesystem::create_directories(testing::FsPath(folder_));
  }
  void Copy(const std::string& sample, const std::string& as) {
    std::filesystem::copy_file(testing::FsPath(kSamples + sample), testing::FsPath(folder_ + as));
  }
  void CopyAll() {
    for (const char* sample : kDrawings) Copy(sample, std::filesystem::path(sample).filename().string());
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(testing::FsPath(folder_ + name), std::ios::binary) << bytes;
  }
  void ListInto(FileListModel& model) const {
    std::vector<FileRow> rows;
    ListFolderRows(folder_, FileFilter::All, rows);
    model.SetRows(rows, 8);
    model.SortByColumn(ColName, false);
  }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

// A generator of one worker on the test's own cache, holding a file it
// starts (the first unless told) until opened, and telling the files it
// starts, in order.
class Worker {
 public:
  explicit Worker(const ScratchDir& root) : cache_(PathText(root.File("cache"))) {}
  ThumbnailGenerator* Make(QObject* parent) {
    ++made;
    auto* generator = new ThumbnailGenerator(ThumbnailCache(cache_), ThumbnailSize::Normal, 1, parent);
    generator->OnWorkStarted = [this](const std::string& path) {
      size_t count = 0;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        started_.push_back(path);
        count = started_.size();
      }
      if (count == holdAt_) {
        first_.release();
        open_.acquire();
      }
    };
    const auto done = [this](const std::string&) { done_.release(); };
    generator->OnWorkSent = done;
    generator->OnWorkCancelled = done;
    return generator;
  }
  // Holds the `nth` file started (from 1).
  void Hold(size_t nth = 1) { holdAt_ = nth; }
  bool WaitHeld() { return first_.tryAcquire(1, 60000); }
  void Open() { open_.release(); }
  bool WaitDone(int files) { return done_.tryAcquire(files, 60000); }
  std::vector<std::string> Started() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return started_;
  }
  int made = 0;

 private:
  QString cache_;
  std::atomic<size_t> holdAt_{0};
  QSemaphore first_, open_, done_;
  std::mutex mutex_;
  std::vector<std::string> started_;
};

int PictureCount(const FileListModel& model) {
  int count = 0;
  for (int row = 0; row < model.FileRowCount(); ++row) count += model.HasThumbnail(row);
  return count;
}

QImage PictureAt(const FileListModel& model, int row) {
  return model.data(model.index(row, ColName), FileListModel::kThumbnailRole).value<QImage>();
}

bool IsPlaceholder(const QImage& picture) {
  return picture.convertToFormat(QImage::Format_RGB32) ==
         ThumbnailGenerator::Placeholder(picture.width()).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class ThumbnailUpdaterTest : public QObject {
  Q_OBJECT

  // A model, the folder it lists and an updater on them, with its worker.
  struct Setup {
    ScratchDir root;
    FileListModel model;
    std::string listed;
    Worker worker{root};
    ThumbnailUpdater updater{model, [this] { return listed; }};
    Setup() {
      updater.MakeGenerator = [this](QObject* parent) { return worker.Make(parent); };
    }
    void List(const ListedFolder& folder) {
      listed = folder.Folder();
      folder.ListInto(model);
    }
  };

 private slots:
  void PicturesArriveForTheListedFiles() {
    Setup s;
    ListedFolder parts(s.root, "parts");
    parts.CopyAll();
    parts.Write("broken.jws", "JwsData, then nothing a drawing holds");
    s.List(parts);
    // Off: nothing is made, not even the generator.
    QTest::qWait(20);
    QCOMPARE(s.worker.made, 0);
    QCOMPARE(PictureCount(s.model), 0);

    s.updater.SetActive(true);
    QTRY_COMPARE_WITH_TIMEOUT(PictureCount(s.model), s.model.FileRowCount(), 60000);
    QCOMPARE(s.worker.made, 1);
    for (int row = 0; row < s.model.FileRowCount(); ++row) {
      const bool broken = s.model.CellBytes(row, ColName) == "broken.jws";
      QVERIFY2(IsPlaceholder(PictureAt(s.model, row)) == broken, s.model.CellBytes(row, ColName).c_str());
    }
  }

  // The first file made is the first in view; after a scroll, the next is
  // the one now in view.
  void RowsInViewComeFirst() {
    Setup s;
    ListedFolder parts(s.root, "parts");
    parts.CopyAll();
    s.List(parts);
    s.worker.Hold();
    s.updater.ShowRows(3, 2);
    s.updater.SetActive(true);
    QVERIFY(s.worker.WaitHeld());
    s.updater.ShowRows(6, 1);
    s.worker.Open();
    QVERIFY(s.worker.WaitDone(2));
    const std::vector<std::string> started = s.worker.Started();
    QVERIFY(started.size() >= 2);
    QCOMPARE(started[0], parts.Folder() + s.model.CellBytes(3, ColName));
    QCOMPARE(started[1], parts.Folder() + s.model.CellBytes(6, ColName));
    QTRY_COMPARE_WITH_TIMEOUT(PictureCount(s.model), s.model.FileRowCount(), 60000);
  }

  // Another folder listed while a picture of the first is made: the first
  // folder's "same.jww" (broken, a placeholder) never lands on the second
  // folder's "same.jww" (a drawing).
  void ANewListingGetsNothingOfTheOld() {
    Setup s;
    ListedFolder first(s.root, "first"), second(s.root, "second");
    first.Write("same.jww", "JwwData.");
    second.Copy("jww/2blocks.jww", "same.jww");
    second.Copy("jws/CLOCKSP.jws", "clock.jws");
    s.List(first);
    s.worker.Hold();
    s.updater.SetActive(true);
    QVERIFY(s.worker.WaitHeld());
    s.List(second);
    s.worker.Open();
    QTRY_COMPARE_WITH_TIMEOUT(PictureCount(s.model), 2, 60000);
    QVERIFY(s.worker.WaitDone(3));
    QCoreApplication::processEvents();  // anything the old file still sent
    const int same = s.model.RowsNamed({"same.jww"}).front();
    QVERIFY(!IsPlaceholder(PictureAt(s.model, same)));
    QCOMPARE(s.worker.made, 1);
  }

  // The list sorted while pictures are made: the pictures that arrived stay
  // with their files, and no file is made twice.
  void ANewOrderKeepsThePicturesThatArrived() {
    Setup s;
    ListedFolder parts(s.root, "parts");
    parts.CopyAll();
    s.List(parts);
    s.worker.Hold(3);
    s.updater.SetActive(true);
    QVERIFY(s.worker.WaitHeld());
    QTRY_COMPARE_WITH_TIMEOUT(PictureCount(s.model), 2, 60000);
    std::vector<std::pair<std::string, QImage>> arrived;
    for (int row = 0; row < s.model.FileRowCount(); ++row)
      if (s.model.HasThumbnail(row)) arrived.emplace_back(s.model.CellBytes(row, ColName), PictureAt(s.model, row));
    s.model.SortByColumn(ColName, true);
    for (const auto& [name, picture] : arrived)
      QVERIFY2(PictureAt(s.model, s.model.RowsNamed({name}).front()) == picture, name.c_str());
    s.worker.Open();
    QTRY_COMPARE_WITH_TIMEOUT(PictureCount(s.model), s.model.FileRowCount(), 60000);
    const std::vector<std::string> started = s.worker.Started();
    QCOMPARE(std::set<std::string>(started.begin(), started.end()).size(), started.size());
    QCOMPARE(started.size(), static_cast<size_t>(s.model.FileRowCount()));
  }

  // Off while a picture is made: it is not placed and no other file is
  // started. On again, the rest arrive.
  void SwitchedOffNothingMoreIsMade() {
    Setup s;
    ListedFolder parts(s.root, "parts");
    parts.CopyAll();
    s.List(parts);
    s.worker.Hold();
    s.updater.SetActive(true);
    QVERIFY(s.worker.WaitHeld());
    s.updater.SetActive(false);
    s.worker.Open();
    QVERIFY(s.worker.WaitDone(1));
    QCoreApplication::processEvents();
    QCOMPARE(s.worker.Started().size(), size_t{1});
    QCOMPARE(PictureCount(s.model), 0);

    s.updater.SetActive(true);
    QTRY_COMPARE_WITH_TIMEOUT(PictureCount(s.model), s.model.FileRowCount(), 60000);
    QCOMPARE(s.worker.made, 1);
  }
};

QTEST_MAIN(ThumbnailUpdaterTest)
#include "thumbnail_updater_test.moc"
