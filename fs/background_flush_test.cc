#include "fs/background_flush.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/faulty_file_fixture.h"

namespace vk {
namespace {

constexpr uint64_t kDue = BackgroundFlush::kBytesBetweenFlushes;

class BackgroundFlushTest : public FaultyFileFixture {};

struct NotedCase {
  const char* name;
  std::vector<uint64_t> notes;  // bytes noted, one call each
  int flushes;                  // flushes done once stop() returned
};

TEST_F(BackgroundFlushTest, FlushesOnlyOnceEnoughBytesAreWritten) {
  const NotedCase cases[] = {
      {"nothing written", {}, 0},
      {"one byte short", {kDue - 1}, 0},
      {"short in many small writes", std::vector<uint64_t>(15, kDue / 16), 0},
      {"exactly enough at once", {kDue}, 1},
      {"enough in many small writes", std::vector<uint64_t>(16, kDue / 16), 1},
  };
  for (const NotedCase& c : cases) {
    faults_.resetCounts();
    BackgroundFlush flusher;
    flusher.attach(file_);
    for (const uint64_t bytes : c.notes) flusher.noteWritten(bytes);
    EXPECT_EQ(flusher.running(), c.flushes > 0) << c.name;
    EXPECT_EQ(flusher.stop(), win32::kSuccess) << c.name;
    EXPECT_FALSE(flusher.running()) << c.name;
    EXPECT_EQ(faults_.calls(FileOp::Flush), c.flushes) << c.name;
  }
}

TEST_F(BackgroundFlushTest, ManyDueFlushesMayJoinButNoneIsLost) {
  BackgroundFlush flusher;
  flusher.attach(file_);
  for (int i = 0; i < 5; ++i) flusher.noteWritten(kDue);
  EXPECT_EQ(flusher.stop(), win32::kSuccess);
  // Writes noted while a flush runs wait for the next one, which starts
  // once that one is done.
  EXPECT_GE(faults_.calls(FileOp::Flush), 1);
  EXPECT_LE(faults_.calls(FileOp::Flush), 5);
}

TEST_F(BackgroundFlushTest, AFailedFlushIsReportedByStopOnce) {
  faults_.failCall({FileOp::Flush}, 1, win32::kDiskFull);
  BackgroundFlush flusher;
  flusher.attach(file_);
  flusher.noteWritten(kDue);
  EXPECT_EQ(flusher.stop(), win32::kDiskFull);
  EXPECT_EQ(flusher.stop(), win32::kSuccess) << "the failure belongs to the first stop";

  // The flusher starts again after a stop, and keeps the first failure only.
  faults_.failCall({FileOp::Flush}, 1, win32::kAccessDenied, FaultFileSystem::Persistence::FromThenOn);
  flusher.noteWritten(kDue);
  EXPECT_TRUE(flusher.running());
  EXPECT_EQ(flusher.stop(), win32::kAccessDenied);
}

TEST_F(BackgroundFlushTest, NothingHappensWithoutAFile) {
  BackgroundFlush flusher;
  flusher.noteWritten(2 * kDue);
  EXPECT_FALSE(flusher.running());
  EXPECT_EQ(flusher.stop(), win32::kSuccess);
  EXPECT_EQ(faults_.calls(FileOp::Flush), 0);
}

TEST_F(BackgroundFlushTest, AttachingAnotherFileStopsTheFlushesOfTheFirst) {
  BackgroundFlush flusher;
  flusher.attach(file_);
  flusher.noteWritten(kDue);
  flusher.attach(kNoFile);
  EXPECT_FALSE(flusher.running());
  EXPECT_EQ(faults_.calls(FileOp::Flush), 1) << "the due flush is done before the switch";
}

}  // namespace
}  // namespace vk
