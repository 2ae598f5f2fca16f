// The one way the window's background work runs: a job's result comes back
// on its owner's thread, only while the job is the current one; Stop still
// delivers what the job made so far; the destructor stops the job and waits
// for it; a replaced job's progress reports are dropped too.
#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ui/background_jobs.h"

using namespace tenzu;

namespace {

// A job that waits at its start until opened, then ends when asked to,
// returning its name and whether it was asked to stop.
struct HeldJob {
  QSemaphore started, open;
};

}  // namespace

class BackgroundJobsTest : public QObject {
  Q_OBJECT

 private slots:
  void TheResultArrivesOnTheOwnersThread() {
    QObject owner;
    BackgroundJobs jobs(&owner);
    std::atomic<QThread*> workedOn{nullptr};
    QThread* deliveredOn = nullptr;
    int delivered = 0;
    jobs.Start<int>(
        [&](const JobToken&) {
          workedOn = QThread::currentThread();
          return 42;
        },
        [&](int result) {
          deliveredOn = QThread::currentThread();
          delivered = result;
        });
    QVERIFY(jobs.Running());
    QTRY_COMPARE(delivered, 42);
    QVERIFY(workedOn.load() != nullptr && workedOn.load() != owner.thread());
    QCOMPARE(deliveredOn, owner.thread());
    QVERIFY(!jobs.Running());
  }

  // A job replaced, or dropped, while it runs is told to stop and delivers
  // nothing, nor do its progress reports arrive; the job after it does, and
  // its reports arrive before its result.
  void AReplacedJobDeliversNothing() {
    for (const bool replaced : {true, false}) {
      QObject owner;
      BackgroundJobs jobs(&owner);
      HeldJob first;
      std::atomic<bool> firstSawStop{false}, firstCurrent{true};
      std::vector<std::string> arrived;
      jobs.Start<std::string>(
          [&](const JobToken& token) {
            first.started.release();
            first.open.acquire();
            firstSawStop = token.StopRequested();
            firstCurrent = token.Current();
            token.Post([&] { arrived.push_back("first's report"); });
            return std::string("first");
          },
          [&](std::string result) { arrived.push_back(result); });
      QVERIFY(first.started.tryAcquire(1, 10000));
      if (replaced) {
        jobs.Start<std::string>(
            [&](const JobToken& token) {
              token.Post([&] { arrived.push_back("second's report"); });
              return std::string("second");
            },
            [&](std::string result) { arrived.push_back(result); });
      } else {
        jobs.Drop();
        QVERIFY(!jobs.Running());
        // A job after it shows when everything before has been handled.
        jobs.Start<std::string>([](const JobToken&) { return std::string("later"); },
                                [&](std::string result) { arrived.push_back(result); });
      }
      first.open.release();
      QTRY_VERIFY(!jobs.Running());
      QCoreApplication::processEvents();
      QVERIFY(firstSawStop);
      QVERIFY(!firstCurrent);
      const std::vector<std::string> expected =
          replaced ? std::vector<std::string>{"second's report", "second"} : std::vector<std::string>{"later"};
      QCOMPARE(arrived, expected);
    }
  }

  // Stop asks the job to end early; what it made so far still arrives.
  void StopDeliversThePartialResult() {
    QObject owner;
    BackgroundJobs jobs(&owner);
    QSemaphore working;
    struct Partial {
      int steps = 0;
      bool current = false;
    };
    std::unique_ptr<Partial> got;
    jobs.Start<Partial>(
        [&](const JobToken& token) {
          Partial made;
          while (!token.StopRequested()) {
            if (++made.steps == 3) working.release();
            QThread::usleep(100);
          }
          made.current = token.Current();
          return made;
        },
        [&](Partial result) { got = std::make_unique<Partial>(result); });
    QVERIFY(working.tryAcquire(1, 10000));
    jobs.Stop();
    QVERIFY(jobs.Running());
    QTRY_VERIFY(got != nullptr);
    QVERIFY(got->steps >= 3);
    QVERIFY(got->current);
    QVERIFY(!jobs.Running());
  }

  // The destructor stops the job under way and returns only once it ended;
  // nothing is delivered afterwards.
  void TheDestructorWaitsForTheJob() {
    QObject owner;
    std::atomic<bool> ended{false};
    bool delivered = false;
    QSemaphore started;
    {
      BackgroundJobs jobs(&owner);
      jobs.Start<int>(
          [&](const JobToken& token) {
            started.release();
            while (!token.StopRequested()) QThread::usleep(100);
            QThread::msleep(50);  // still busy after the request
            ended = true;
            return 1;
          },
          [&](int) { delivered = true; });
      QVERIFY(started.tryAcquire(1, 10000));
    }
    QVERIFY(ended);
    QCoreApplication::processEvents();
    QVERIFY(!delivered);
  }

  // A job waiting behind a running one and replaced before it began never runs.
  void AJobReplacedBeforeItStartsNeverRuns() {
    QObject owner;
    BackgroundJobs jobs(&owner);
    HeldJob first;
    std::atomic<int> runs{0};
    std::vector<int> arrived;
    jobs.Start<int>(
        [&](const JobToken&) {
          first.started.release();
          first.open.acquire();
          return 1;
        },
        [&](int result) { arrived.push_back(result); });
    QVERIFY(first.started.tryAcquire(1, 10000));
    jobs.Start<int>(
        [&](const JobToken&) {
          ++runs;
          return 2;
        },
        [&](int result) { arrived.push_back(result); });
    jobs.Start<int>([](const JobToken&) { return 3; }, [&](int result) { arrived.push_back(result); });
    first.open.release();
    QTRY_VERIFY(!jobs.Running());
    QCOMPARE(runs.load(), 0);
    QCOMPARE(arrived, std::vector<int>{3});
  }
};

QTEST_GUILESS_MAIN(BackgroundJobsTest)
#include "background_jobs_test.moc"
