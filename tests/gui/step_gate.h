// Holding a background job at an exact step, so that a test acts on the
// window or a controller while the job runs, without sleeps.
#pragma once

#include <QSemaphore>
#include <QTest>
#include <atomic>
#include <functional>

namespace tenzu::testing {

// Holds background work at its `at`-th step (a job's OnStep hook) until the
// test has acted on the window, then lets it go on.
class StepGate {
 public:
  explicit StepGate(int at) : at_(at) {}
  ~StepGate() { go_.release(1000); }  // never leaves a worker held
  // The hook to give the job; it runs on the worker.
  std::function<void()> Hook() {
    return [this] {
      if (++steps_ == at_) {
        reached_.release();
        go_.acquire();
      }
    };
  }
  // Waits until the work is held, runs `act` on this thread, lets it go on.
  bool HoldAndRun(const std::function<void()>& act) {
    if (!QTest::qWaitFor([&] { return reached_.available() > 0; }, 60000)) return false;
    reached_.acquire();
    act();
    go_.release();
    return true;
  }
  int Steps() const { return steps_; }

 private:
  const int at_;
  std::atomic<int> steps_{0};
  QSemaphore reached_, go_;
};

}  // namespace tenzu::testing
