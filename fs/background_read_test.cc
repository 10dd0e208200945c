/*
 * Tests BackgroundRead against the fixture's file, which the expectations show holds the sixteen
 * characters 0 to 9 and a to f. The fixture counts each ReadAt call and fails chosen ones.
 */
#include "fs/background_read.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/faulty_file_fixture.h"
#include "fs/file_layer_state.h"

namespace vk {
namespace {

class BackgroundReadTest : public FaultyFileFixture {};

TEST_F(BackgroundReadTest, ReadsWhatWasAskedOneReadAfterTheOther) {
  const struct {
    uint32_t count;
    uint64_t offset;
    std::string expected;
  } reads[] = {
      {4, 0, "0123"}, {6, 10, "abcdef"}, {8, 12, "cdef"} /* the file ends */, {4, 16, ""},
  };
  BackgroundRead reader;
  for (const auto& r : reads) {
    std::string buffer(r.count, '?');
    ASSERT_TRUE(reader.start(file_, buffer.data(), r.count, r.offset));
    EXPECT_TRUE(reader.busy());
    const uint32_t got = reader.finish();
    EXPECT_FALSE(reader.busy());
    EXPECT_EQ(buffer.substr(0, got), r.expected) << r.offset;
  }
  EXPECT_EQ(faults_.calls(FileOp::ReadAt), 4);
  // With no read started, busy is false and finish returns 0 without waiting.
  EXPECT_EQ(reader.finish(), 0u) << "nothing started";
}

TEST_F(BackgroundReadTest, AFailedReadGetsNothingAndSetsNoCode) {
  TheFileLayerState().lastCode = win32::kSuccess;
  faults_.failCall({FileOp::ReadAt}, 1, win32::kGeneralFailure);
  BackgroundRead reader;
  char buffer[4] = {};
  ASSERT_TRUE(reader.start(file_, buffer, sizeof buffer, 0));
  EXPECT_EQ(reader.finish(), 0u);
  // The failed read ran off the caller's thread and left lastCode at kSuccess.
  EXPECT_EQ(LastFileError(), 0) << "the caller's codes stay as they were";
  ASSERT_TRUE(reader.start(file_, buffer, sizeof buffer, 0));
  EXPECT_EQ(reader.finish(), 4u) << "the next read goes through";
}

TEST_F(BackgroundReadTest, StopAndAStartWithoutFinishWaitForTheReadUnderWay) {
  BackgroundRead reader;
  char first[4] = {};
  char second[4] = {};
  ASSERT_TRUE(reader.start(file_, first, sizeof first, 0));
  // Starting again waits for the first read; the next finish reports only the second read's 4
  // bytes.
  ASSERT_TRUE(reader.start(file_, second, sizeof second, 4));
  EXPECT_EQ(reader.finish(), 4u);
  EXPECT_EQ(std::string(first, 4), "0123");
  EXPECT_EQ(std::string(second, 4), "4567");
  ASSERT_TRUE(reader.start(file_, first, sizeof first, 8));
  // stop waits for the read under way, so first is filled once it returns.
  reader.stop();
  EXPECT_FALSE(reader.busy());
  EXPECT_EQ(std::string(first, 4), "89ab");
  // Started again after a stop.
  ASSERT_TRUE(reader.start(file_, first, sizeof first, 12));
  EXPECT_EQ(reader.finish(), 4u);
  EXPECT_EQ(std::string(first, 4), "cdef");
}

}  // namespace
}  // namespace vk
