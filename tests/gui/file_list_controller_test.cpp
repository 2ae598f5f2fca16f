// The file-list controller without a window: a listing empties the model
// at once and fills it when read, sorted as set, with the rows of the files
// to keep; Stop shows what was read; a new listing replaces the running one.
#include <QTest>
#include <string>
#include <vector>

#include "gui/step_gate.h"
#include "support/scratchdir.h"
#include "ui/file_list_controller.h"
#include "ui/file_list_model.h"

using namespace tenzu;
using tenzu::testing::ScratchDir;
using tenzu::testing::StepGate;

namespace {

struct Listed {
  std::string folder;
  int files = 0;
  bool complete = false;
  std::vector<int> kept;
};

std::vector<std::string> Names(const FileListModel& model) {
  std::vector<std::string> names;
  for (int r = 0; r < model.FileRowCount(); ++r) names.push_back(model.CellBytes(r, ColName));
  return names;
}

}  // namespace

class FileListControllerTest : public QObject {
  Q_OBJECT

  ScratchDir dir_;

  void Watch(FileListController& list, std::vector<Listed>& seen) {
    connect(&list, &FileListController::listed, this,
            [&seen](const std::string& folder, int files, bool complete, const std::vector<int>& kept) {
              seen.push_back({folder, files, complete, kept});
            });
  }
  static bool WaitFor(const std::vector<Listed>& seen, size_t count) {
    return QTest::qWaitFor([&] { return seen.size() >= count; }, 60000);
  }

 private slots:
  void initTestCase() {
    // Sizes 300, 100, 200; the names' order differs from both.
    dir_.Write("b.jww", std::string(300, 'b'));
    dir_.Write("c.jws", std::string(100, 'c'));
    dir_.Write("a.jww", std::string(200, 'a'));
    dir_.Write("notes.txt", "n");
    dir_.Write(".hidden.jww", "h");
  }

  void ListsSortedAndKeepsTheNamedFiles() {
    FileListModel model;
    FileListController list(model);
    std::vector<Listed> seen;
    Watch(list, seen);
    list.SetSort(ColSize, false);
    list.List(dir_.Folder(), FileFilter::Jww, {"b.jww", "gone.jww"});
    QCOMPARE(model.FileRowCount(), 0);  // emptied at once, filled when read
    QVERIFY(list.Running());
    QVERIFY(WaitFor(seen, 1));
    QVERIFY(!list.Running());
    QCOMPARE(seen[0].folder, dir_.Folder());
    QCOMPARE(seen[0].files, 2);
    QVERIFY(seen[0].complete);
    QCOMPARE(Names(model), (std::vector<std::string>{"a.jww", "b.jww"}));
    QCOMPARE(seen[0].kept, std::vector<int>{1});  // b.jww, sorted second
    QCOMPARE(list.FilePathAt(1), dir_.Folder() + "b.jww");
    QCOMPARE(list.FilePathAt(2), std::string());
    // A new sort applies to the rows shown once resorted.
    list.SetSort(ColSize, true);
    list.Resort();
    QCOMPARE(Names(model), (std::vector<std::string>{"b.jww", "a.jww"}));
    // Every kind, sorted by name; the hidden file is never listed.
    list.SetSort(ColName, false);
    list.List(dir_.Folder(), FileFilter::All);
    QVERIFY(WaitFor(seen, 2));
    QCOMPARE(Names(model), (std::vector<std::string>{"a.jww", "b.jww", "c.jws", "notes.txt"}));
    // Clear forgets the folder.
    list.Clear();
    QCOMPARE(model.FileRowCount(), 0);
    QCOMPARE(list.Folder(), std::string());
    QCOMPARE(list.FilePathAt(0), std::string());
  }

  void StopShowsWhatWasRead() {
    FileListModel model;
    FileListController list(model);
    std::vector<Listed> seen;
    Watch(list, seen);
    StepGate gate(3);  // asked before each file: two files read
    list.OnStep = gate.Hook();
    list.List(dir_.Folder(), FileFilter::All);
    QVERIFY(gate.HoldAndRun([&] { list.Stop(); }));
    QVERIFY(WaitFor(seen, 1));
    QVERIFY(!seen[0].complete);
    QCOMPARE(seen[0].files, 2);
    QCOMPARE(model.FileRowCount(), 2);
  }

  void ANewListingReplacesTheRunningOne() {
    ScratchDir other;
    other.Write("only.jws", "x");
    FileListModel model;
    FileListController list(model);
    std::vector<Listed> seen;
    Watch(list, seen);
    StepGate gate(1);
    list.OnStep = gate.Hook();
    list.List(dir_.Folder(), FileFilter::All);
    QVERIFY(gate.HoldAndRun([&] { list.List(other.Folder(), FileFilter::All); }));
    QVERIFY(WaitFor(seen, 1));
    QTest::qWait(100);  // the replaced listing's rows never arrive
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(seen[0].folder, other.Folder());
    QCOMPARE(Names(model), std::vector<std::string>{"only.jws"});
    QCOMPARE(list.Folder(), other.Folder());
  }
};

QTEST_MAIN(FileListControllerTest)
#include "file_list_controller_test.moc"
