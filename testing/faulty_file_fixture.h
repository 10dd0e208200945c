// A fixture for tests of the background file work: a fresh current
// directory with zo.dbf ("0123456789abcdef") open for reading and writing,
// under a fault-injecting file system that counts the calls. The work runs on
// another thread; tests read the counts only after it has been finished.
#pragma once

#include <gtest/gtest.h>

#include "fs/file_access.h"
#include "platform/file_system.h"
#include "testing/fault_file_system.h"
#include "testing/temp_dir.h"

namespace vk {

class FaultyFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.writeFile("zo.dbf", "0123456789abcdef");
    file_ = FileOpen("zo.dbf", kOpenReadWrite);
    ASSERT_NE(file_, kNoFile);
    faults_.resetCounts();
  }
  void TearDown() override { FileClose(file_); }

  TempDir dir_{TempDir::Enter::Yes};
  FaultFileSystem faults_{platform::Files()};
  platform::ScopedFileSystem installed_{faults_};
  FileHandle file_ = kNoFile;
};

}  // namespace vk
