// How the window's background work runs, all of it alike: each job is a
// function on a worker of a QThreadPool its owner keeps, with a token it
// polls to learn that it should stop. What it makes comes back to the
// owner's thread through a queued call, and only while the job is still the
// owner's current one: a job replaced by a newer one, or dropped, delivers
// nothing. Nothing here waits on the owner's thread but the destructor,
// which stops the current job and waits for the workers.
#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace tenzu {

// What a running job sees of its owner's wishes.
class JobToken {
 public:
  // True once the job should end: stopped (its result still wanted),
  // replaced or dropped (its result not wanted).
  bool StopRequested() const { return state_->stop.load() || !Current(); }
  // True while the job's result is still wanted.
  bool Current() const { return generation_->load() == mine_; }
  // Runs `call` on the owner's thread, if the job is still current by then
  // (progress reports).
  void Post(std::function<void()> call) const {
    const auto generation = generation_;
    const int mine = mine_;
    QMetaObject::invokeMethod(
        owner_.data(),
        [generation, mine, call = std::move(call)] {
          if (generation->load() == mine) call();
        },
        Qt::QueuedConnection);
  }

 private:
  friend class BackgroundJobs;
  struct State {
    std::atomic<bool> stop{false};
  };
  QPointer<QObject> owner_;
  std::shared_ptr<std::atomic<int>> generation_;
  std::shared_ptr<State> state_;
  int mine_ = 0;
};

class BackgroundJobs {
 public:
  // Jobs delivered to `owner` (which outlives this), run `threads` at a time.
  explicit BackgroundJobs(QObject* owner, int threads = 1) : owner_(owner) { pool_.setMaxThreadCount(threads); }
  ~BackgroundJobs() {
    Drop();
    pool_.waitForDone();
  }
  BackgroundJobs(const BackgroundJobs&) = delete;
  BackgroundJobs& operator=(const BackgroundJobs&) = delete;

  // Starts `work` on a worker; `deliver` gets its result on the owner's
  // thread. The job before it, if any, is dropped.
  template <class Result>
  void Start(std::function<Result(const JobToken&)> work, std::function<void(Result)> deliver) {
    Drop();
    JobToken token;
    token.owner_ = owner_;
    token.generation_ = generation_;
    token.state_ = std::make_shared<JobToken::State>();
    token.mine_ = generation_->load();
    current_ = token.state_;
    running_ = true;
    const auto generation = generation_;
    const int mine = token.mine_;
    bool* running = &running_;
    pool_.start([token, work = std::move(work), deliver = std::move(deliver), generation, mine, running] {
      if (!token.Current()) return;
      auto result = std::make_shared<Result>(work(token));
      QMetaObject::invokeMethod(
          token.owner_.data(),
          [generation, mine, running, result, deliver] {
            // The generation is only changed on this thread, so a job still
            // current here is delivered before anything can replace it.
            if (generation->load() != mine) return;
            *running = false;
            deliver(std::move(*result));
          },
          Qt::QueuedConnection);
    });
  }
  // Asks the current job to end early; it still delivers what it has.
  void Stop() {
    if (current_) current_->stop = true;
  }
  // Forgets the current job: it is asked to end and delivers nothing.
  void Drop() {
    ++*generation_;
    if (current_) current_->stop = true;
    current_.reset();
    running_ = false;
    pool_.clear();
  }
  // True from Start until the job's result is delivered or it is dropped.
  bool Running() const { return running_; }

 private:
  QPointer<QObject> owner_;
  QThreadPool pool_;
  std::shared_ptr<std::atomic<int>> generation_ = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<JobToken::State> current_;
  bool running_ = false;
};

}  // namespace tenzu
