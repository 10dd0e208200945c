/*
 * Tests of the file access layer, run inside a temporary directory that each test enters as its
 * working directory. The fixture resets the settings and the layer state before each test, so
 * every test starts with both codes at 0 and the lock-wait switch on. Most tests compare
 * LastFileError and LastOsError after each call. Some install a FaultFileSystem through
 * ScopedFileSystem, either to make a system call fail with a chosen Windows code or to count the
 * calls one operation makes. Table-driven tests clear the layer state between cases, so a code
 * from one case cannot leak into the next.
 */
#include "fs/file_access.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "fs/file_layer_state.h"
#include "platform/file_system.h"
#include "settings/settings.h"
#include "testing/fault_file_system.h"
#include "testing/temp_dir.h"

namespace vk {
namespace {

class FileAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    // Settings changed by an earlier test, such as name case or trimming, would otherwise alter
    // every name passed to the layer.
    TheFileLayerState() = {};
  }
  void TearDown() override { ResetSettings(); }

  // A file of 100 bytes "0123456789" repeated, open for reading and writing.
  FileHandle openHundred() {
    std::string bytes;
    for (int i = 0; i < 10; ++i) bytes += "0123456789";
    dir_.writeFile("hundred.bin", bytes);
    const FileHandle handle = FileOpen("hundred.bin", kOpenReadWrite);
    // EXPECT and not ASSERT: gtest's ASSERT macros return from the function, so they can only be
    // used in void functions. On failure the test goes on with kNoFile.
    EXPECT_NE(handle, kNoFile) << LastFileError();
    return handle;
  }

  // Enter::Yes makes the temporary directory the working directory, so the bare names the tests
  // pass, such as "hundred.bin", resolve inside it.
  TempDir dir_{TempDir::Enter::Yes};
};

// Checks that the layer's code and the OS code both equal the given code. The two differ only
// where LastFileError remaps a code, as it reports 183 as 5.
void ExpectCodes(uint16_t code) {
  EXPECT_EQ(LastFileError(), code);
  EXPECT_EQ(LastOsError(), code);
}

TEST_F(FileAccessTest, FailuresLeaveTheWindowsCodes) {
  dir_.writeFile("full/inside.txt", "x");
  dir_.writeFile("plain.txt", "x");
  dir_.makeDir("empty");
  struct Case {
    const char* what;
    std::function<bool()> call;
    uint16_t fileError;
    uint16_t osError;
  };
  // Mode 18 is kOpenReadWrite | kShareExclusive. Where the two expected codes differ, the system
  // answered 183 and LastFileError reports it as 5. The last case counts as a success only if
  // closing kNoFile leaves the OS code at 0.
  const Case cases[] = {
      {"open a missing file", [] { return FileOpen("missing.dbf", 18) != kNoFile; }, 2, 2},
      {"open in a missing directory", [] { return FileOpen("nodir\\zo.dbf", 18) != kNoFile; },
       3, 3},
      {"open a directory", [] { return FileOpen("empty", 18) != kNoFile; }, 5, 5},
      {"create in a missing directory", [] { return FileCreate("nodir\\x", 0) != kNoFile; },
       3, 3},
      {"delete a missing file", [] { return FileDelete("missing.dbf"); }, 2, 2},
      {"delete a directory", [] { return FileDelete("empty"); }, 5, 5},
      {"rename onto a taken name", [] { return FileRename("plain.txt", "full\\inside.txt"); },
       5, 183},
      {"make an existing directory", [] { return DirMake("empty"); }, 5, 183},
      {"make a directory in a missing one", [] { return DirMake("nodir\\sub"); }, 3, 3},
      {"change to a missing directory", [] { return DirChange("nodir"); }, 2, 2},
      {"remove a directory that is not empty", [] { return DirRemove("full"); }, 145, 145},
      {"close no file", [] { FileClose(kNoFile); return LastOsError() == 0; }, 6, 6},
  };
  for (const Case& c : cases) {
    // Cleared before each case, so each case's codes come only from its own call.
    TheFileLayerState() = {};
    // Each call returns true on success, so EXPECT_FALSE demands that it fails.
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(LastFileError(), c.fileError) << c.what;
    EXPECT_EQ(LastOsError(), c.osError) << c.what;
  }
}

TEST_F(FileAccessTest, SuccessResetsTheCodes) {
  // The failed open sets code 2 first, so the check after DirMake shows that a successful call
  // clears an earlier code.
  ASSERT_EQ(FileOpen("missing.dbf", 0), kNoFile);
  ASSERT_TRUE(DirMake("made"));
  ExpectCodes(0);
  // Entering and leaving the new directory leaves it empty and in the working directory, where
  // DirRemove can delete it.
  ASSERT_TRUE(DirChange("made"));
  ASSERT_TRUE(DirChange(".."));
  ASSERT_TRUE(DirRemove("made"));
  const FileHandle handle = FileCreate("new.txt", kAttrNormal);
  ASSERT_NE(handle, kNoFile);
  FileClose(handle);
  ExpectCodes(0);
  ASSERT_TRUE(FileRename("new.txt", "renamed.txt"));
  ASSERT_TRUE(FileDelete("renamed.txt"));
  EXPECT_FALSE(FileExists("renamed.txt"));
}

TEST_F(FileAccessTest, NamesPassThroughTheConversion) {
  dir_.writeFile("sub/zo.dbf", "lower");
  dir_.writeFile("UP.DBF", "upper");
  Settings& settings = TheSettings();
  // Both case settings at 1 lower-case the base name and the directory part, and trimming is on.
  settings.FileNameCase = 1;
  settings.DirNameCase = 1;
  settings.FileNameTrim = true;

  // Trimmed and lower-cased before the system call, this name matches the file written as
  // sub/zo.dbf.
  const FileHandle table = FileOpen("  SUB\\ZO.DBF   ", 18);
  EXPECT_NE(table, kNoFile) << LastFileError();
  // No case-insensitive lookup: the lower-cased name misses the upper-case file.
  EXPECT_EQ(FileOpen("UP.DBF", 18), kNoFile);
  // The lower-cased name simply misses, so the failure is the plain missing-file code 2.
  EXPECT_EQ(LastFileError(), 2);

  // Creating with given sharing keeps the blanks; a plain create trims them.
  const FileHandle shared = FileCreateShared("  Blank.TXT", 0, kShareDenyNone);
  ASSERT_NE(shared, kNoFile);
  // The name is still lower-cased: only trimming depends on which form of the call is used.
  EXPECT_TRUE(std::filesystem::exists(dir_.at("  blank.txt")));
  const FileHandle plain = FileCreate("  Plain.TXT", 0);
  ASSERT_NE(plain, kNoFile);
  EXPECT_TRUE(std::filesystem::exists(dir_.at("plain.txt")));
}

TEST_F(FileAccessTest, CreateTruncatesAnExistingFile) {
  dir_.writeFile("old.txt", "old content");
  const FileHandle handle = FileCreate("old.txt", kAttrNormal);
  ASSERT_NE(handle, kNoFile);
  // FileSize reads the open handle and readFile reads the disk, so both the handle and the stored
  // bytes show the emptying.
  EXPECT_EQ(FileSize(handle), 0u);
  EXPECT_EQ(dir_.readFile("old.txt"), "");
}

TEST_F(FileAccessTest, WriteOfNoBytesTruncatesAtThePosition) {
  const FileHandle handle = openHundred();
  ASSERT_EQ(FileSeek(handle, 40, kSeekStart), 40u);
  // A count of 0 truncates at the current position, 40, instead of writing, and it reports
  // success.
  EXPECT_EQ(FileWrite(handle, "ignored", 0), 0);
  ExpectCodes(0);
  EXPECT_EQ(FileSize(handle), 40u);
  ASSERT_EQ(FileSeek(handle, 10, kSeekStart), 10u);
  // The large form truncates the same way, here at 10, leaving only "0123456789".
  EXPECT_EQ(FileWriteLarge(handle, "ignored", 0), 0u);
  EXPECT_EQ(FileSize(handle), 10u);
  EXPECT_EQ(dir_.readFile("hundred.bin"), "0123456789");
}

TEST_F(FileAccessTest, SeekFollowsTheOriginBitsAndRefusesNegativeStarts) {
  struct Case {
    const char* what;
    int64_t offset;
    uint16_t origin;
    uint64_t position;
    uint16_t code;
  };
  // Every case starts at position 10 in the 100-byte file. Origin 3 sets both bits and acts as
  // kSeekEnd, so -10 gives 90. A refused seek leaves the position at 10: a negative offset from
  // the start fails with 25, and -20 from 10 would land before the start and fails with 131.
  const Case cases[] = {
      {"from the start", 20, kSeekStart, 20, 0},
      {"back from the current position", -5, kSeekCurrent, 5, 0},
      {"back from the end", -10, kSeekEnd, 90, 0},
      {"bit 1 wins over bit 0", -10, 3, 90, 0},
      {"past the end", 150, kSeekStart, 150, 0},
      {"negative from the start is refused", -1, kSeekStart, 10, 25},
      {"before the start from the current position", -20, kSeekCurrent, 10, 131},
  };
  const FileHandle handle = openHundred();
  for (const Case& c : cases) {
    ASSERT_EQ(FileSeek(handle, 10, kSeekStart), 10u);
    // The cast to int32_t keeps every offset in the table. The same table then runs through
    // FileSeekLarge.
    EXPECT_EQ(FileSeek(handle, static_cast<int32_t>(c.offset), c.origin), c.position) << c.what;
    EXPECT_EQ(LastFileError(), c.code) << c.what;
    EXPECT_EQ(LastOsError(), c.code) << c.what;
    EXPECT_EQ(FileTell(handle), c.position) << c.what;

    ASSERT_EQ(FileSeekLarge(handle, 10, kSeekStart), 10u);
    EXPECT_EQ(FileSeekLarge(handle, c.offset, c.origin), c.position) << c.what << " (large)";
    EXPECT_EQ(LastOsError(), c.code) << c.what << " (large)";
  }
  // 5 << 30 is 5368709120, more than FileSeek's uint32_t result can hold, so only the large form
  // can reach it.
  const uint64_t beyond32Bits = uint64_t{5} << 30;
  EXPECT_EQ(FileSeekLarge(handle, static_cast<int64_t>(beyond32Bits), kSeekStart), beyond32Bits);
  // INT64_MIN from the start is refused with 25 and leaves the position at the earlier 5 << 30.
  EXPECT_EQ(FileSeekLarge(handle, INT64_MIN, kSeekStart), beyond32Bits);
  EXPECT_EQ(LastOsError(), 25);
}

TEST_F(FileAccessTest, TransfersAndPositionedTransfers) {
  const FileHandle handle = openHundred();
  char buffer[8] = {};
  ASSERT_EQ(FileSeek(handle, 95, kSeekStart), 95u);
  // At 95 only 5 bytes remain, so the read returns 5 with no error. A read at the end then returns
  // 0, also without a code.
  EXPECT_EQ(FileRead(handle, buffer, 8), 5) << "short read at the end";
  ExpectCodes(0);
  EXPECT_EQ(FileRead(handle, buffer, 8), 0);
  ExpectCodes(0);

  ASSERT_EQ(FileSeek(handle, 2, kSeekStart), 2u);
  // Writes "XY" at offsets 4-5 and gets 2 of the 3 bytes asked for at 98. Neither call moves the
  // position from 2.
  EXPECT_EQ(FileWriteAt(handle, "XY", 2, 4), 2u);
  EXPECT_EQ(FileReadAt(handle, buffer, 3, 98), 2u);
  EXPECT_EQ(FileTell(handle), 2u) << "positioned transfers leave the position";
  // Reading 4 bytes from position 2 sees the positioned write as "23XY". "ab" then goes to 6-7,
  // which leaves the position at 8.
  EXPECT_EQ(FileRead(handle, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "23XY");
  EXPECT_EQ(FileWrite(handle, "ab", 2), 2);
  EXPECT_EQ(FileTell(handle), 8u);
  FileCommit(handle);
  ExpectCodes(0);
  FileClose(handle);
  ExpectCodes(0);
  EXPECT_EQ(dir_.readFile("hundred.bin").substr(0, 10), "0123XYab89");

  // After the close the handle is stale: read, size and commit each fail with code 6, and read and
  // size return 0.
  EXPECT_EQ(FileRead(handle, buffer, 1), 0) << "closed handle";
  ExpectCodes(6);
  EXPECT_EQ(FileSize(handle), 0u);
  ExpectCodes(6);
  FileCommit(handle);
  ExpectCodes(6);
}

TEST_F(FileAccessTest, StandardStreamsAreHandlesZeroOneAndTwo) {
  struct Redirect {
    int stream;
    int saved;
    int pipe[2];
  };
  for (int stream : {0, 1, 2}) {
    // The real stream is kept with dup so that it can be put back after the pipe has replaced it.
    Redirect r{stream, dup(stream), {}};
    ASSERT_EQ(pipe(r.pipe), 0);
    const bool reading = stream == 0;
    // Stream 0 reads from the pipe's read end. Streams 1 and 2 write into its write end, which the
    // test then reads back.
    ASSERT_GE(dup2(reading ? r.pipe[0] : r.pipe[1], stream), 0);
    char buffer[8] = {};
    if (reading) {
      ASSERT_EQ(write(r.pipe[1], "in", 2), 2);
      // Handle 0 is passed to FileRead without any open and reaches the redirected descriptor 0.
      EXPECT_EQ(FileRead(0, buffer, 8), 2);
    } else {
      EXPECT_EQ(FileWrite(static_cast<FileHandle>(stream), "out", 3), 3);
      EXPECT_EQ(read(r.pipe[0], buffer, 8), 3);
    }
    // The stream is restored and the copies are closed before the final check, so that check's
    // message goes to the real stream.
    dup2(r.saved, stream);
    close(r.saved);
    close(r.pipe[0]);
    close(r.pipe[1]);
    EXPECT_EQ(std::string(buffer), reading ? "in" : "out") << "stream " << stream;
  }
}

TEST_F(FileAccessTest, AccessDeniedOnAnImmutableFile) {
  dir_.writeFile("frozen.dbf", "x");
  const std::string command = "chattr +i '" + dir_.at("frozen.dbf") + "' 2>/dev/null";
  // Where chattr fails the test is skipped rather than failed.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no immutable files here";
  EXPECT_EQ(FileOpen("frozen.dbf", kOpenReadWrite), kNoFile);
  // Each code is captured right after its call, because the next call of the layer overwrites it.
  const uint16_t openCode = LastFileError();
  EXPECT_FALSE(FileDelete("frozen.dbf"));
  const uint16_t deleteCode = LastFileError();
  const FileHandle reader = FileOpen("frozen.dbf", kOpenRead | kShareDenyWrite);
  const uint16_t readCode = LastFileError();
  // The immutable flag must be cleared, or the file could not be deleted with the temporary
  // directory.
  std::system(("chattr -i '" + dir_.at("frozen.dbf") + "'").c_str());

  EXPECT_EQ(openCode, 5);
  EXPECT_EQ(deleteCode, 5);
  // Opening for reading only, while denying others write, still succeeds on the immutable file.
  EXPECT_NE(reader, kNoFile) << "reading is still allowed, code " << readCode;
}

TEST_F(FileAccessTest, AFailingSystemCallReachesTheCodes) {
  // ScopedFileSystem installs the wrapper for the rest of the test, so the layer's calls go
  // through it.
  FaultFileSystem faults(platform::Files());
  platform::ScopedFileSystem installed(faults);
  // The injected kAccessDenied on Open reaches both codes as 5.
  faults.failCall({FileOp::Open}, 1, win32::kAccessDenied);
  EXPECT_EQ(FileOpen("hundred.bin", kOpenRead), kNoFile);
  ExpectCodes(5);

  const FileHandle handle = openHundred();
  faults.failCall({FileOp::Flush}, 1, win32::kDiskFull);
  FileCommit(handle);
  ExpectCodes(112);
  faults.failCall({FileOp::Write}, 1, win32::kDiskFull);
  // A failed write returns 0, not a partial count.
  EXPECT_EQ(FileWrite(handle, "abc", 3), 0) << "a failed write reports no bytes";
  ExpectCodes(112);
}

TEST_F(FileAccessTest, OneCallOfTheFileSystemPerOperation) {
  const FileHandle handle = openHundred();
  // The counter is installed after openHundred, so that function's open and its setup are not
  // counted.
  FaultFileSystem counting(platform::Files());
  platform::ScopedFileSystem installed(counting);
  char buffer[10];
  EXPECT_EQ(FileReadAt(handle, buffer, 10, 30), 10u);
  EXPECT_EQ(FileWriteAt(handle, buffer, 10, 50), 10u);
  EXPECT_EQ(FileRead(handle, buffer, 10), 10);
  EXPECT_EQ(FileWrite(handle, buffer, 10), 10);
  // A zero-byte write truncates at position 20, reached by the 10-byte read and the 10-byte write
  // from 0. The single Truncate call and the size of 20 confirm this.
  EXPECT_EQ(FileWrite(handle, buffer, 0), 0);
  FileCommit(handle);
  EXPECT_EQ(FileSize(handle), 100u - 80u);
  EXPECT_EQ(counting.calls(FileOp::ReadAt), 1);
  EXPECT_EQ(counting.calls(FileOp::WriteAt), 1);
  EXPECT_EQ(counting.calls(FileOp::Read), 1);
  EXPECT_EQ(counting.calls(FileOp::Write), 1);
  EXPECT_EQ(counting.calls(FileOp::Truncate), 1);
  EXPECT_EQ(counting.calls(FileOp::Flush), 1);
  EXPECT_EQ(counting.calls(FileOp::Size), 1);
  // No Seek at all: positioned transfers pass the offset to the system call, and plain transfers
  // use the handle's own position.
  EXPECT_EQ(counting.calls(FileOp::Seek), 0);
}

TEST_F(FileAccessTest, LockModeSelectsTheLockAndAnInvalidOneTouchesNothing) {
  dir_.writeFile("t.dbf", "x");
  const FileHandle mine = FileOpen("t.dbf", kOpenReadWrite | kShareDenyNone);
  const FileHandle other = FileOpen("t.dbf", kOpenReadWrite | kShareDenyNone);
  ASSERT_NE(mine, kNoFile);
  ASSERT_NE(other, kNoFile);

  // mine holds bytes 1000-1009 shared. other's shared lock on 1005 overlaps it and is allowed, but
  // other's exclusive lock on 1000 fails with 33.
  EXPECT_TRUE(FileLock(mine, 1000, 10, kLockShared));
  EXPECT_TRUE(FileLock(other, 1005, 1, kLockShared)) << "shared beside shared";
  EXPECT_FALSE(FileLock(other, 1000, 1, kLockExclusive));
  ExpectCodes(33);
  EXPECT_TRUE(FileLock(mine, 1000, 10, kUnlock));
  EXPECT_TRUE(FileLock(other, 1005, 1, kUnlock));
  // Offsets beyond 32 bits need FileLockLarge. other locks 2^40 to 2^40+9 exclusively, so mine's
  // shared lock on the last of those bytes fails.
  EXPECT_TRUE(FileLockLarge(other, uint64_t{1} << 40, 10, kLockExclusive));
  EXPECT_FALSE(FileLockLarge(mine, (uint64_t{1} << 40) + 9, 1, kLockShared));
  ExpectCodes(33);
  // mine released this range already, so unlocking it again fails.
  EXPECT_FALSE(FileLock(mine, 1000, 10, kUnlock)) << "nothing locked there";

  // The switch off: a waiting request fails at once instead of waiting.
  TheFileLayerState().lockWait = false;
  EXPECT_FALSE(FileLockLarge(mine, uint64_t{1} << 40, 1, kLockExclusive | kLockWait));
  ExpectCodes(33);

  FaultFileSystem counting(platform::Files());
  platform::ScopedFileSystem installed(counting);
  // Each mode has a low byte other than 0 or 1, whatever bits 8 and 9 hold. Each therefore fails
  // with 87, and the counter shows the file system was never called.
  for (int mode : {2, 3, 0xFF, 2 | kLockShared, 0x7F | kLockWait}) {
    EXPECT_FALSE(FileLock(mine, 0, 1, static_cast<uint16_t>(mode))) << mode;
    ExpectCodes(87);
  }
  EXPECT_EQ(counting.calls(FileOp::Lock) + counting.calls(FileOp::Unlock), 0);
}

}  // namespace
}  // namespace vk
