// Real failures on POSIX systems for tests: a small or read-only file
// system mounted for one test, and a body run in a child process as
// another user or without /proc. They need the superuser; callers skip
// their cases where the system refuses them.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace tenzu::testing {

constexpr uid_t kNobody = 65534;

// A file system mounted for one test, unmounted when it ends.
class Mount {
 public:
  // A tmpfs of `size` (for example "128k") on `where`.
  static bool Tmpfs(const std::string& where, const std::string& size, Mount& m) {
    if (::mount("tmpfs", where.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) return false;
    m.where_ = where;
    return true;
  }
  // `where` again on itself, read-only from now on.
  static bool ReadOnly(const std::string& where, Mount& m) {
    if (::mount(where.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    m.where_ = where;
    return ::mount(nullptr, where.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  Mount() = default;
  ~Mount() {
    if (!where_.empty()) ::umount2(where_.c_str(), MNT_DETACH);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;

 private:
  std::string where_;
};

// Runs `body` in a child process and returns what it wrote to its pipe.
// The child runs as `uid` when given, and without /proc when `hideProc`.
struct ChildRun {
  bool ran = false;
  std::string said;
};
inline ChildRun InChild(const std::function<std::string()>& body, uid_t uid = 0, bool hideProc = false) {
  ChildRun r;
  int fds[2];
  if (::pipe(fds) != 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    bool ready = true;
    if (hideProc) {
      ready = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
              ::mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") == 0;
    }
    if (ready && uid != 0) ready = ::setgid(uid) == 0 && ::setuid(uid) == 0;
    if (!ready) ::_exit(3);
    const std::string said = body();
    if (::write(fds[1], said.data(), said.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.said.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

}  // namespace tenzu::testing
