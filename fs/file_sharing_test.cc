// Sharing and byte-range locks between opens of one file: two opens in this
// process, and an open or a lock held by a child process.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "fs/file_access.h"
#include "fs/file_layer_state.h"
#include "settings/settings.h"
#include "testing/temp_dir.h"

namespace vk {
namespace {

// A child process that does one piece of work with the file layer, reports
// the outcome, and holds whatever it opened or locked until it is ended.
class Child {
 public:
  struct Report {
    bool succeeded = false;
    uint16_t code = 0;
  };

  explicit Child(const std::function<bool()>& work) {
    if (pipe(report_) != 0 || pipe(release_) != 0) ADD_FAILURE() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      close(report_[0]);
      close(release_[1]);
      Send("S", 1);  // about to work
      const bool succeeded = work();
      const uint16_t code = LastOsError();
      const char message[3] = {succeeded ? '1' : '0', static_cast<char>(code & 0xFF),
                               static_cast<char>(code >> 8)};
      Send(message, 3);
      char end;
      while (read(release_[0], &end, 1) < 0) {
      }
      _exit(0);
    }
    close(report_[1]);
    close(release_[0]);
  }
  ~Child() { end(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void waitStarted() {
    if (started_) return;
    char byte = 0;
    EXPECT_EQ(read(report_[0], &byte, 1), 1);
    started_ = true;
  }
  bool reported() {
    pollfd ready{report_[0], POLLIN, 0};
    return poll(&ready, 1, 1) == 1;
  }
  Report report() {
    waitStarted();
    unsigned char message[3] = {};
    EXPECT_EQ(read(report_[0], message, 3), 3);
    return {message[0] == '1', static_cast<uint16_t>(message[1] | message[2] << 8)};
  }
  // Lets the child exit, which drops its opens and locks.
  void end() {
    if (pid_ <= 0) return;
    close(release_[1]);
    waitpid(pid_, nullptr, 0);
    close(report_[0]);
    pid_ = -1;
  }

 private:
  void Send(const char* bytes, size_t count) {
    if (write(report_[1], bytes, count) != static_cast<ssize_t>(count)) _exit(2);
  }

  pid_t pid_ = -1;
  int report_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  bool started_ = false;
};

class FileSharingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    TheFileLayerState() = {};
    dir_.writeFile("zo.dbf", "table");
  }
  void TearDown() override { ResetSettings(); }

  TempDir dir_{TempDir::Enter::Yes};
};

// The code an open in mode `second` gets while another open in mode `first`
// holds the file.
struct ShareCase {
  uint16_t first;
  uint16_t second;
  uint16_t code;
};

// Access: 0 read, 1 write, 2 read and write, 3 none. Sharing: 16 exclusive,
// 32 deny write, 48 deny read, 64 deny none, 0 compatibility.
constexpr ShareCase kShareCases[] = {
    {18, 0, 32},  {18, 1, 32},  {18, 2, 32},  {18, 66, 32}, {18, 18, 32}, {18, 64, 32},
    {18, 3, 0},   // an open without data access is never refused
    {66, 66, 0},  {66, 2, 0},   {66, 18, 32}, {66, 32, 32}, {66, 48, 32},
    {32, 64, 0},  {32, 32, 0},  {32, 65, 32}, {32, 66, 32},  // deny write, held for reading
    {48, 65, 0},  {48, 1, 0},   {48, 64, 32}, {48, 49, 32},  // deny read, held for reading
    {64, 32, 0},  {65, 32, 32}, {65, 48, 0},  {64, 48, 32},
};

TEST_F(FileSharingTest, TwoOpensInOneProcessKeepToTheShareModes) {
  for (const ShareCase& c : kShareCases) {
    const FileHandle first = FileOpen("zo.dbf", c.first);
    ASSERT_NE(first, kNoFile) << c.first;
    const FileHandle second = FileOpen("zo.dbf", c.second);
    EXPECT_EQ(LastFileError(), c.code) << c.first << " then " << c.second;
    EXPECT_EQ(second == kNoFile, c.code != 0) << c.first << " then " << c.second;
    if (second != kNoFile) FileClose(second);
    FileClose(first);
  }
}

TEST_F(FileSharingTest, AnExclusiveOpenInAnotherProcessKeepsEveryOpenOut) {
  Child holder([] { return FileOpen("zo.dbf", 18) != kNoFile; });
  ASSERT_TRUE(holder.report().succeeded);
  for (const ShareCase& c : kShareCases) {
    if (c.first != 18) continue;
    const FileHandle handle = FileOpen("zo.dbf", c.second);
    EXPECT_EQ(LastFileError(), c.code) << "mode " << c.second;
    if (handle != kNoFile) FileClose(handle);
  }
  EXPECT_EQ(FileCreate("zo.dbf", 0), kNoFile);
  EXPECT_EQ(LastFileError(), 32);
  EXPECT_FALSE(FileDelete("zo.dbf"));
  EXPECT_EQ(LastFileError(), 32);
  EXPECT_EQ(dir_.readFile("zo.dbf"), "table");

  holder.end();
  const FileHandle after = FileOpen("zo.dbf", 18);
  EXPECT_NE(after, kNoFile) << "the holder's exit releases the file";
}

TEST_F(FileSharingTest, ASharedOpenInAnotherProcessLetsSharedOpenersIn) {
  Child holder([] { return FileOpen("zo.dbf", 66) != kNoFile; });
  ASSERT_TRUE(holder.report().succeeded);
  const FileHandle shared = FileOpen("zo.dbf", 66);
  EXPECT_NE(shared, kNoFile) << LastFileError();
  EXPECT_EQ(FileOpen("zo.dbf", 18), kNoFile);
  EXPECT_EQ(LastFileError(), 32);
}

TEST_F(FileSharingTest, TheChildSeesTheParentsExclusiveOpen) {
  const FileHandle held = FileOpen("zo.dbf", 18);
  ASSERT_NE(held, kNoFile);
  Child opener([] { return FileOpen("zo.dbf", 64) != kNoFile; });
  const Child::Report report = opener.report();
  EXPECT_FALSE(report.succeeded);
  EXPECT_EQ(report.code, 32);
}

TEST_F(FileSharingTest, LocksOfAnotherProcessConflictAtOnce) {
  struct Case {
    const char* what;
    uint16_t held;
    uint16_t wanted;
    bool granted;
  };
  const Case cases[] = {
      {"exclusive against exclusive", kLockExclusive, kLockExclusive, false},
      {"exclusive against shared", kLockExclusive, kLockShared, false},
      {"shared against exclusive", kLockShared, kLockExclusive, false},
      {"shared beside shared", kLockShared, kLockShared, true},
  };
  for (const Case& c : cases) {
    const uint16_t held = c.held;
    Child locker([held] {
      const FileHandle handle = FileOpen("zo.dbf", 66);
      return handle != kNoFile && FileLock(handle, 1000000000, 100, held);
    });
    ASSERT_TRUE(locker.report().succeeded) << c.what;
    const FileHandle mine = FileOpen("zo.dbf", 66);
    ASSERT_NE(mine, kNoFile);
    EXPECT_EQ(FileLock(mine, 1000000050, 1, c.wanted), c.granted) << c.what;
    EXPECT_EQ(LastFileError(), c.granted ? 0 : 33) << c.what;
    EXPECT_TRUE(FileLock(mine, 1000000100, 1, kLockExclusive)) << c.what << ": next byte";
    FileClose(mine);
  }
}

// Whether the kernel lists a lock request on this file that is waiting.
bool SomeoneWaits(const std::string& path) {
  struct stat info{};
  if (stat(path.c_str(), &info) != 0) return false;
  const std::string inode = ":" + std::to_string(info.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST_F(FileSharingTest, AWaitingLockWaitsUntilTheHolderLetsGo) {
  if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "cannot see waiting locks";
  const FileHandle mine = FileOpen("zo.dbf", 66);
  ASSERT_TRUE(FileLock(mine, 4000000001, 10, kLockExclusive));

  Child waiter([] {
    const FileHandle handle = FileOpen("zo.dbf", 66);
    return handle != kNoFile && FileLock(handle, 4000000005, 1, kLockExclusive | kLockWait);
  });
  waiter.waitStarted();
  // Either the child blocks in its request, or (a fault) it has answered already.
  while (!SomeoneWaits(dir_.at("zo.dbf")) && !waiter.reported()) {
  }
  ASSERT_FALSE(waiter.reported()) << "the request did not wait";
  ASSERT_TRUE(FileLock(mine, 4000000001, 10, kUnlock));
  const Child::Report report = waiter.report();
  EXPECT_TRUE(report.succeeded) << report.code;
}

}  // namespace
}  // namespace vk
