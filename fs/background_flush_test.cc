/*
 * Tests BackgroundFlush against the fixture's faulty file system, which counts each FileOp called
 * and can fail chosen ones. Each test drives noteWritten with multiples of the two thresholds.
 * Counts are read only after stop has finished the job, so they never race the thread.
 */
#include "fs/background_flush.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/faulty_file_fixture.h"

namespace vk {
namespace {

constexpr uint64_t kStart = BackgroundFlush::kBytesBetweenWriteBacks;
constexpr uint64_t kDue = BackgroundFlush::kBytesBetweenFlushes;

class BackgroundFlushTest : public FaultyFileFixture {};

struct NotedCase {
  const char* name;
  std::vector<uint64_t> notes;  // bytes noted, one call each
  int starts;                   // write-back starts done once stop() returned
  int flushes;                  // flushes done then
};

TEST_F(BackgroundFlushTest, StartsWriteBackAndFlushesOnlyOnceEnoughBytesAreWritten) {
  // Traced: 15 writes of kStart/16 leave sinceWriteBack_ at 15/16 of kStart, so no job starts, and
  // a 16th would reach kStart and start one write-back. kDue written at once passes both
  // thresholds, but only the flush runs, since a flush also resets the write-back count.
  const NotedCase cases[] = {
      {"nothing written", {}, 0, 0},
      {"one byte short of a start", {kStart - 1}, 0, 0},
      {"short in many small writes", std::vector<uint64_t>(15, kStart / 16), 0, 0},
      {"a start's worth at once", {kStart}, 1, 0},
      {"a start's worth in many small writes", std::vector<uint64_t>(16, kStart / 16), 1, 0},
      {"a flush's worth at once: the flush writes it back", {kDue}, 0, 1},
  };
  for (const NotedCase& c : cases) {
    faults_.resetCounts();
    BackgroundFlush flusher;
    flusher.attach(file_);
    for (const uint64_t bytes : c.notes) flusher.noteWritten(bytes);
    // A thread exists only once a job was started, so running tells whether any call began.
    EXPECT_EQ(flusher.running(), c.starts + c.flushes > 0) << c.name;
    EXPECT_EQ(flusher.stop(), win32::kSuccess) << c.name;
    EXPECT_FALSE(flusher.running()) << c.name;
    EXPECT_EQ(faults_.calls(FileOp::StartWriteBack), c.starts) << c.name;
    EXPECT_EQ(faults_.calls(FileOp::Flush), c.flushes) << c.name;
  }
}

TEST_F(BackgroundFlushTest, WriteBackStartsComeBetweenTheFlushes) {
  BackgroundFlush flusher;
  flusher.attach(file_);
  // Each job finished before the next bytes come, so none is skipped.
  for (uint64_t written = 0; written < 2 * kDue; written += kStart) {
    flusher.noteWritten(kStart);
    EXPECT_EQ(flusher.stop(), win32::kSuccess);
  }
  EXPECT_EQ(faults_.calls(FileOp::Flush), 2);
  EXPECT_EQ(faults_.calls(FileOp::StartWriteBack), 2 * (kDue / kStart - 1));
}

TEST_F(BackgroundFlushTest, ManyDueFlushesMayJoinButNoneIsLost) {
  BackgroundFlush flusher;
  flusher.attach(file_);
  // The first note starts a flush. A later note that finds it still running only adds to
  // sinceFlush_, and one that finds it done starts another, hence between 1 and 5 flushes.
  for (int i = 0; i < 5; ++i) flusher.noteWritten(kDue);
  EXPECT_EQ(flusher.stop(), win32::kSuccess);
  // Writes noted while a flush runs wait for the next one, which starts
  // once that one is done.
  EXPECT_GE(faults_.calls(FileOp::Flush), 1);
  EXPECT_LE(faults_.calls(FileOp::Flush), 5);
}

TEST_F(BackgroundFlushTest, AFailedFlushOrWriteBackStartIsReportedByStopOnce) {
  const struct {
    const char* name;
    FileOp failing;
    uint64_t noted;
  } cases[] = {{"flush", FileOp::Flush, kDue}, {"write-back start", FileOp::StartWriteBack, kStart}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    faults_.clearFaults();
    faults_.failCall({c.failing}, 1, win32::kDiskFull);
    BackgroundFlush flusher;
    flusher.attach(file_);
    flusher.noteWritten(c.noted);
    EXPECT_EQ(flusher.stop(), win32::kDiskFull);
    // stop swaps the failure for kSuccess, so a second stop reports nothing.
    EXPECT_EQ(flusher.stop(), win32::kSuccess) << "the failure belongs to the first stop";

    // The flusher starts again after a stop, and keeps the first failure only.
    faults_.failCall({c.failing}, 1, win32::kAccessDenied,
                     FaultFileSystem::Persistence::FromThenOn);
    // The first job reset the counters, so the same amount starts the same kind of job again, on a
    // new thread.
    flusher.noteWritten(c.noted);
    EXPECT_TRUE(flusher.running());
    EXPECT_EQ(flusher.stop(), win32::kAccessDenied);
  }
}

TEST_F(BackgroundFlushTest, NothingHappensWithoutAFile) {
  BackgroundFlush flusher;
  // Without attach, the file is kNoFile and noteWritten returns before counting.
  flusher.noteWritten(2 * kDue);
  EXPECT_FALSE(flusher.running());
  EXPECT_EQ(flusher.stop(), win32::kSuccess);
  EXPECT_EQ(faults_.calls(FileOp::Flush), 0);
  EXPECT_EQ(faults_.calls(FileOp::StartWriteBack), 0);
}

TEST_F(BackgroundFlushTest, AttachingAnotherFileStopsTheFlushesOfTheFirst) {
  BackgroundFlush flusher;
  flusher.attach(file_);
  flusher.noteWritten(kDue);
  // attach stops the flusher first, which waits for the flush under way and ends the thread.
  flusher.attach(kNoFile);
  EXPECT_FALSE(flusher.running());
  EXPECT_EQ(faults_.calls(FileOp::Flush), 1) << "the due flush is done before the switch";
}

}  // namespace
}  // namespace vk
