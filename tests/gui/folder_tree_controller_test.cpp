// The folder-tree controller without a window: the tree arrives on the
// owner's thread with its siblings sorted; Stop delivers what was read,
// marked aborted; a new scan replaces the running one, whose tree never
// arrives; progress counts the folders found.
#include <QTest>
#include <QThread>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/step_gate.h"
#include "support/scratchdir.h"
#include "ui/folder_tree_controller.h"

using namespace tenzu;
using tenzu::testing::ScratchDir;
using tenzu::testing::StepGate;

namespace {

// create_directories also makes missing parents, so "b/b1" yields both b and b1 and a list needs
// just the deepest folders.
void MakeFolders(const ScratchDir& dir, const std::vector<std::string>& folders) {
  for (const std::string& f : folders) std::filesystem::create_directories(testing::FsPath(dir.File(f)));
}

// Starts at 1 because node 0 is the scanned folder itself, whose name depends on the scratch
// directory. The tree's own order is kept, so comparing the result also checks the sorting.
std::vector<std::string> Names(const FolderTree& tree) {
  std::vector<std::string> names;
  for (size_t i = 1; i < tree.Nodes.size(); ++i) names.push_back(tree.Nodes[i].Name);
  return names;
}

// What a controller delivered, and on which thread.
struct Delivered {
  std::vector<FolderTree> trees;
  std::vector<int> progress;
  bool onOwnersThread = true;
  // Call before Scan. The connections name no receiver object, so Qt runs the lambdas in whichever
  // thread emits; a signal emitted from a worker thread would therefore be caught by the thread
  // check.
  void Watch(FolderTreeController& scan) {
    QObject::connect(&scan, &FolderTreeController::scanned, [this, &scan](const FolderTree& tree) {
      trees.push_back(tree);
      // The flag is sticky: one delivery on a wrong thread leaves it false, whatever follows.
      onOwnersThread = onOwnersThread && QThread::currentThread() == scan.thread();
    });
    QObject::connect(&scan, &FolderTreeController::progress, [this](int folders) { progress.push_back(folders); });
  }
  bool WaitForTrees(size_t count) {
    // qWaitFor processes events while it waits, which a delivery queued to this thread needs. It
    // gives up with false after 60 seconds.
    return QTest::qWaitFor([&] { return trees.size() >= count; }, 60000);
  }
};

}  // namespace

class FolderTreeControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void TheTreeArrivesSortedOnTheOwnersThread() {
    ScratchDir dir;
    MakeFolders(dir, {"b/b1", "a", "c/c2", "c/c1"});
    FolderTreeController scan;
    Delivered seen;
    seen.Watch(scan);
    scan.Scan(dir.Folder());
    QVERIFY(scan.Running());
    QVERIFY(seen.trees.empty());  // Scan returns before the tree is read
    QVERIFY(seen.WaitForTrees(1));
    QVERIFY(!scan.Running());
    QVERIFY(seen.onOwnersThread);
    const FolderTree& tree = seen.trees[0];
    QVERIFY(!tree.Aborted);
    QCOMPARE(tree.Nodes[0].Path, dir.Folder());
    // Each folder is followed by its own subtree before its next sibling: b1 stands between b and
    // c, and c1 comes before c2 although c2 was created first.
    QCOMPARE(Names(tree), (std::vector<std::string>{"a", "b", "b1", "c", "c1", "c2"}));
  }

  void StopDeliversWhatWasReadAsAborted() {
    ScratchDir dir;
    MakeFolders(dir, {"x1/x2/x3/x4/x5"});  // one entry per folder: one step per node
    FolderTreeController scan;
    Delivered seen;
    seen.Watch(scan);
    StepGate gate(3);
    scan.OnStep = gate.Hook();
    scan.Scan(dir.Folder());
    // Stopping from inside the held third step puts the stop at a known point instead of racing
    // the scan.
    QVERIFY(gate.HoldAndRun([&] { scan.Stop(); }));
    QVERIFY(seen.WaitForTrees(1));
    QCOMPARE(gate.Steps(), 3);  // not asked again once stopped
    QVERIFY(seen.trees[0].Aborted);
    // x3 is present because reading x2 found it; x3 itself was not read, so x4 and x5 are missing.
    QCOMPARE(Names(seen.trees[0]), (std::vector<std::string>{"x1", "x2", "x3"}));
    // The next scan starts unstopped.
    scan.OnStep = {};
    scan.Scan(dir.Folder());
    // Trees accumulate in seen, so the second scan is awaited as a count of 2 and read at index 1.
    QVERIFY(seen.WaitForTrees(2));
    QVERIFY(!seen.trees[1].Aborted);
    QCOMPARE(Names(seen.trees[1]).size(), size_t(5));
  }

  void ANewScanOrDropReplacesTheRunningOne() {
    ScratchDir first, second;
    MakeFolders(first, {"old1", "old2"});
    MakeFolders(second, {"new"});
    // Each round has its own controller, record and gate, so the rescan case leaves nothing behind
    // for the drop case.
    for (const bool rescan : {true, false}) {
      FolderTreeController scan;
      Delivered seen;
      seen.Watch(scan);
      StepGate gate(1);
      scan.OnStep = gate.Hook();
      scan.Scan(first.Folder());
      QVERIFY(gate.HoldAndRun([&] {
        if (rescan)
          scan.Scan(second.Folder());
        else
          scan.Drop();
      }));
      if (rescan) {
        QVERIFY(seen.WaitForTrees(1));
        QCOMPARE(Names(seen.trees[0]), std::vector<std::string>{"new"});
      } else {
        // After Drop no tree is due, so there is nothing to wait for and the controller must be
        // idle at once.
        QVERIFY(!scan.Running());
      }
      // Whatever the replaced scan read never arrives.
      QTest::qWait(100);
      // The wait before this ran the event loop, so a late tree from the first folder would have
      // raised the count.
      QCOMPARE(seen.trees.size(), size_t(rescan ? 1 : 0));
    }
  }

  void ProgressCountsTheFoldersFound() {
    ScratchDir dir;
    std::vector<std::string> folders;
    for (int i = 0; i < 30; ++i)
      for (int j = 0; j < 20; ++j) folders.push_back("p" + std::to_string(i) + "/q" + std::to_string(j));
    MakeFolders(dir, folders);
    FolderTreeController scan;
    Delivered seen;
    seen.Watch(scan);
    scan.Scan(dir.Folder());
    QVERIFY(seen.WaitForTrees(1));
    const int nodes = static_cast<int>(seen.trees[0].Nodes.size());
    // The scanned folder, 30 p folders and 30 * 20 = 600 q folders make 631 nodes.
    QCOMPARE(nodes, 1 + 30 + 600);
    QVERIFY(!seen.progress.empty());
    // Strictly rising: reporting the same count twice fails as well. The last report may fall
    // short of the final 631, so it is checked just as an upper bound.
    for (size_t i = 1; i < seen.progress.size(); ++i) QVERIFY(seen.progress[i] > seen.progress[i - 1]);
    QVERIFY(seen.progress.back() <= nodes);
  }
};

QTEST_MAIN(FolderTreeControllerTest)
#include "folder_tree_controller_test.moc"
