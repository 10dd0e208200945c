/*
 * Tests the fault-injecting file system wrapper. One test runs the same fixed sequence of file
 * operations on the native file system and on a wrapper over it, each in its own temporary
 * directory, and expects identical step logs, no fired faults and the wrapper's per-operation call
 * counts. The fixture tests then arm faults and check the returned codes, the file contents and
 * the counters. Those faults fail the Nth call of the chosen operations once or from then on, cut
 * a transfer short, or fail a close. The Nth call is counted across all the operations named in
 * one arming call.
 */
#include "testing/fault_file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "testing/temp_dir.h"

namespace vk {
namespace {

using platform::FileSystem;
using platform::OpenRequest;

// Every operation once (and a few failing ones) inside `dir`; the outcome of
// each step as text.
std::vector<std::string> Exercise(FileSystem& files, const TempDir& dir) {
  // Each step becomes "what value code", so the two runs compare as plain strings and no path or
  // handle value enters the log.
  std::vector<std::string> steps;
  auto note = [&](const std::string& what, uint64_t value, win32::Code code) {
    steps.push_back(what + " " + std::to_string(value) + " " + std::to_string(code));
  };
  const OpenRequest create{platform::Access::ReadWrite, false, false,
                           platform::Disposition::CreateAlways};
  const auto created = files.open(dir.at("f.txt"), create);
  // ok() is logged as 1 or 0 rather than the handle, which may differ between the two runs.
  note("open", created.ok(), created.code);
  const platform::FileId file = created.value;
  // A second open with the default request while the first handle is still held; only its code is
  // logged, and both file systems must give the same one.
  note("open again", 0, files.open(dir.at("f.txt"), {}).code);
  note("open missing", 0, files.open(dir.at("none/x"), {}).code);
  const auto written = files.write(file, "abcdefgh", 8);
  note("write", written.value, written.code);
  const auto moved = files.seek(file, 2, platform::SeekFrom::Start);
  note("seek", moved.value, moved.code);
  char buffer[8] = {};
  const auto read = files.read(file, buffer, 3);
  // After the seek to 2, three bytes are read: "cde".
  note("read " + std::string(buffer, 3), read.value, read.code);
  // Writing "XY" at offset 6 makes the file "abcdefXY".
  const auto writtenAt = files.writeAt(file, "XY", 2, 6);
  note("writeAt", writtenAt.value, writtenAt.code);
  // From offset 5 only "fXY" remains, so the logged count is 3 and the fourth character is still
  // the zero from initialisation.
  const auto readAt = files.readAt(file, buffer, 4, 5);
  note("readAt " + std::string(buffer, 4), readAt.value, readAt.code);
  note("truncate", 0, files.truncate(file));
  note("start write-back", 0, files.startWriteBack(file));
  note("flush", 0, files.flush(file));
  const auto size = files.size(file);
  note("size", size.value, size.code);
  note("lock", 0, files.lock(file, 10, 5, {}));
  note("unlock", 0, files.unlock(file, 10, 5));
  // The range is no longer locked, so this logs the code for unlocking an unheld range.
  note("unlock again", 0, files.unlock(file, 10, 5));
  // Removal while the handle is still open.
  note("remove held", 0, files.remove(dir.at("f.txt")));
  note("close", 0, files.close(file));
  note("close again", 0, files.close(file));
  note("mkdir", 0, files.makeDirectory(dir.at("d")));
  note("mkdir again", 0, files.makeDirectory(dir.at("d")));
  note("rename", 0, files.rename(dir.at("f.txt"), dir.at("d\\g.txt")));
  const auto found = files.find(dir.at("d\\*"));
  for (const auto& entry : found.value) note("found " + entry.name, entry.isDirectory, 0);
  note("find", found.value.size(), found.code);
  // Fails while g.txt is still inside d; the directory is removed only after the file.
  note("rmdir full", 0, files.removeDirectory(dir.at("d")));
  note("remove", 0, files.remove(dir.at("d\\g.txt")));
  note("rmdir", 0, files.removeDirectory(dir.at("d")));
  // d was removed just before, so this logs the code for a missing directory.
  note("chdir missing", 0, files.changeDirectory(dir.at("d")));
  return steps;
}

// Each run gets its own TempDir, so neither sees the other's files.
TEST(FaultFileSystemTest, WithoutFaultsEveryCallPassesThroughUnchanged) {
  platform::FileSystem& native = platform::NativeFileSystem();
  FaultFileSystem faults(native);
  TempDir direct;
  TempDir wrapped;
  const std::vector<std::string> expected = Exercise(native, direct);
  EXPECT_EQ(Exercise(faults, wrapped), expected);
  EXPECT_EQ(faults.faultsFired(), 0);
  // Exercise calls open three times, close twice and remove twice; the wrapper counts failing
  // calls too.
  EXPECT_EQ(faults.calls(FileOp::Open), 3);
  EXPECT_EQ(faults.calls(FileOp::Close), 2);
  EXPECT_EQ(faults.calls(FileOp::Remove), 2);
}

class FaultInjectionTest : public ::testing::Test {
 protected:
  platform::FileId create() {
    const auto created = faults_.open(
        dir_.at("f.txt"), {platform::Access::ReadWrite, true, true,
                           platform::Disposition::CreateAlways});
    EXPECT_TRUE(created.ok());
    return created.value;
  }

  TempDir dir_;
  FaultFileSystem faults_{platform::NativeFileSystem()};
};

TEST_F(FaultInjectionTest, FailsTheNthCallOnceWithoutReachingTheFile) {
  const platform::FileId file = create();
  // The second Write fails with the injected code and moves no bytes; "b" never reaches the file,
  // which therefore holds "ac".
  faults_.failCall({FileOp::Write}, 2, win32::kDiskFull);
  EXPECT_TRUE(faults_.write(file, "a", 1).ok());
  const auto failed = faults_.write(file, "b", 1);
  EXPECT_EQ(failed.code, 112u);
  EXPECT_EQ(failed.value, 0u);
  EXPECT_TRUE(faults_.write(file, "c", 1).ok());
  EXPECT_EQ(dir_.readFile("f.txt"), "ac");
  EXPECT_EQ(faults_.faultsFired(), 1);
  EXPECT_EQ(faults_.calls(FileOp::Write), 3);
}

TEST_F(FaultInjectionTest, FailsFromThenOnAcrossTheChosenOperations) {
  const platform::FileId file = create();
  // Calls are counted across WriteAt and Flush only. The writeAt is call 1 and passes, and size is
  // not counted. The flush is call 2 and fails, and so does every chosen call after it.
  faults_.failCall({FileOp::WriteAt, FileOp::Flush}, 2, win32::kIoDevice,
                   FaultFileSystem::Persistence::FromThenOn);
  EXPECT_TRUE(faults_.writeAt(file, "a", 1, 0).ok());
  EXPECT_TRUE(faults_.size(file).ok()) << "not a chosen operation";
  EXPECT_EQ(faults_.flush(file), 1117u);
  EXPECT_EQ(faults_.writeAt(file, "c", 1, 2).code, 1117u);
  EXPECT_EQ(faults_.flush(file), 1117u);
  EXPECT_EQ(faults_.faultsFired(), 3);
  // Clearing the faults lets the next flush through with code 0.
  faults_.clearFaults();
  EXPECT_EQ(faults_.flush(file), 0u);
  // Only "a" is in the file because the writeAt at offset 2 was failed before it reached the file.
  EXPECT_EQ(dir_.readFile("f.txt"), "a");
}

TEST_F(FaultInjectionTest, ShortensATransfer) {
  const platform::FileId file = create();
  // Both arming calls target the first ReadAt; the test expects it to return 2 bytes. The write is
  // cut to 3 of its 6 bytes.
  faults_.shortenCall({FileOp::Write, FileOp::ReadAt}, 1, 3);
  faults_.shortenCall({FileOp::ReadAt}, 1, 2);
  EXPECT_EQ(faults_.write(file, "abcdef", 6).value, 3u);
  char buffer[6] = {};
  const auto read = faults_.readAt(file, buffer, 6, 0);
  EXPECT_TRUE(read.ok());
  EXPECT_EQ(read.value, 2u);
  EXPECT_EQ(std::string(buffer, 2), "ab");
  // The second readAt is no longer shortened and returns all 3 bytes the file holds.
  EXPECT_EQ(faults_.readAt(file, buffer, 6, 0).value, 3u) << "once only";
}

TEST_F(FaultInjectionTest, AFailingCloseStillReleasesTheHandle) {
  const platform::FileId file = create();
  faults_.failCall({FileOp::Close}, 1, win32::kIoDevice);
  // The close reports the injected code, yet the handle is gone: the second close gets 6.
  EXPECT_EQ(faults_.close(file), 1117u);
  EXPECT_EQ(faults_.close(file), 6u);
}

}  // namespace
}  // namespace vk
