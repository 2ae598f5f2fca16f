// How often the window touches its settings file: read once when it opens,
// replaced once as a whole when it closes, whatever the file's size. The
// file's folder is watched with inotify, which sees every open of the file
// and every name given to it.
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

#include "gui/fake_desktop.h"
#include "ui/main_window.h"

using namespace tenzu;
using tenzu::testing::FakeDesktop;

namespace {

// Counts the opens of one file of a folder and the times a file is given its name.
class FileWatch {
 public:
  FileWatch(const std::string& folder, std::string name) : name_(std::move(name)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Closes are watched too: inotify merges an event with the one before
    // it when they are the same, so opens in a row would count once.
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE | IN_CREATE | IN_MOVED_TO);
  }
  ~FileWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool Valid() const { return fd_ >= 0; }
  struct Counts {
    int opens = 0, names = 0;
  };
  // The events since the last call.
  Counts Take() {
    Counts counts;
    alignas(inotify_event) char buffer[1 << 16];
    ssize_t got;
    while ((got = read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && name_ == event->name) {
          if (event->mask & IN_OPEN) ++counts.opens;
          if (event->mask & (IN_CREATE | IN_MOVED_TO)) ++counts.names;
        }
        at += sizeof(inotify_event) + event->len;
      }
    }
    return counts;
  }

 private:
  int fd_ = -1;
  std::string name_;
};

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

class SettingsFileAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void ReadOnceAtOpenWrittenOnceAtClose() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string file = folder + "/tenzu.ini";
    // Sections of others around the window's, one of them large.
    std::string others = "; kept\r\n[Other]\r\nkey=value\r\n[Big]\r\n";
    for (int i = 0; i < 20000; ++i) others += "line" + std::to_string(i) + "=some text of another program\r\n";
    {
      std::ofstream out(file, std::ios::binary);
      out << others << "[Set]\r\nFTYP=2\r\nUnknown=stays\r\n[Tail]\r\nlast=1";
    }
    FileWatch watch(folder, "tenzu.ini");
    QVERIFY(watch.Valid());
    FakeDesktop desktop;
    desktop.iniFile = file;
    {
      MainWindow form(desktop);
      form.show();
      const FileWatch::Counts opened = watch.Take();
      QCOMPARE(opened.opens, 1);
      QCOMPARE(opened.names, 0);
      form.close();
      const FileWatch::Counts closed = watch.Take();
      QCOMPARE(closed.opens, 0);
      QCOMPARE(closed.names, 1);
    }
    // Everything of others is kept; the window's keys join its sections.
    const std::string text = ReadAll(file);
    QVERIFY(text.starts_with(others + "[Set]\r\nFTYP=2\r\nUnknown=stays\r\n"));
    QVERIFY(text.find("[Tail]\r\nlast=1\r\n") != std::string::npos);
    QVERIFY(text.find("[Form]\r\nF1_X=") != std::string::npos);
  }
};

QTEST_MAIN(SettingsFileAccessTest)
#include "settings_file_access_test.moc"
