/*
 * Tests of the POSIX file system against the Windows behaviour it imitates: name rewriting, the
 * access each handle may use, sharing and truncation order, byte-range locks, directory search,
 * rename and remove of open files, seeks, write-back, and opens that must take only a regular
 * file. Each test works in a fresh temporary directory through the fixture's own PosixFileSystem,
 * so its handles and sharing state start empty. Expected codes are compared as the numbers the
 * layer returns.
 */
#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/posix/share_modes.h"
#include "testing/temp_dir.h"

namespace vk::platform {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  // Reports a failed open as a test failure but still returns the value, so later calls on that
  // handle fail instead of stopping the test.
  FileId open(const std::string& name, Access access, bool othersMayRead = true,
              bool othersMayWrite = true) {
    const Result<FileId> opened =
        files_.open(dir_.at(name), {access, othersMayRead, othersMayWrite});
    EXPECT_TRUE(opened.ok()) << name << " code " << opened.code;
    return opened.value;
  }
  // Only the code is kept; a handle that does open stays recorded in files_ and is closed by the
  // file system's destructor.
  win32::Code openCode(const std::string& name, const OpenRequest& request) {
    return files_.open(dir_.at(name), request).code;
  }

  // Declared before files_, so files_ is destroyed first and closes its descriptors while the
  // directory still exists.
  TempDir dir_;
  PosixFileSystem files_;
};

TEST_F(PosixFileSystemTest, BackslashesBecomeSlashesAndNothingElseChanges) {
  dir_.writeFile("sub/Zo.dbf", "x");
  // Only the backslash is rewritten, so the lookup with a lowercase first letter misses the file.
  EXPECT_TRUE(files_.open(dir_.at("sub") + "\\Zo.dbf", {}).ok());
  EXPECT_EQ(files_.open(dir_.at("sub") + "\\zo.dbf", {}).code, 2u);
}

TEST_F(PosixFileSystemTest, HandlesKeepToTheAccessAskedFor) {
  dir_.writeFile("f.txt", "abc");
  char byte = 0;
  // Every descriptor is opened read-write when the system allows it, so these refusals come from
  // the per-handle record that known() finds, not from the kernel.
  const FileId reader = open("f.txt", Access::Read);
  EXPECT_EQ(files_.write(reader, "x", 1).code, 5u);
  EXPECT_EQ(files_.writeAt(reader, "x", 1, 0).code, 5u);
  EXPECT_EQ(files_.truncate(reader), 5u);
  const FileId writer = open("f.txt", Access::Write);
  EXPECT_EQ(files_.read(writer, &byte, 1).code, 5u);
  EXPECT_EQ(files_.readAt(writer, &byte, 1, 0).code, 5u);
  // Access::None records mayRead as false, so even reads are refused.
  const FileId none = open("f.txt", Access::None);
  EXPECT_EQ(files_.read(none, &byte, 1).code, 5u);
  EXPECT_EQ(dir_.readFile("f.txt"), "abc");
}

TEST_F(PosixFileSystemTest, RefusedCreateLeavesTheHeldFileWhole) {
  dir_.writeFile("t.dbf", "precious");
  // Denying both read and write to others makes every later data open fail in ShareForOpen.
  open("t.dbf", Access::ReadWrite, false, false);
  const OpenRequest create{Access::ReadWrite, true, true, Disposition::CreateAlways};
  // open() runs the sharing check before ftruncate, so the refusal returns before the file is
  // emptied.
  EXPECT_EQ(openCode("t.dbf", create), 32u);
  EXPECT_EQ(dir_.readFile("t.dbf"), "precious");
}

TEST_F(PosixFileSystemTest, CreateAlwaysTruncatesAndReadOnlyAttributeDropsWritePermission) {
  dir_.writeFile("old.dbf", "content");
  const OpenRequest create{Access::ReadWrite, false, false, Disposition::CreateAlways};
  EXPECT_EQ(openCode("old.dbf", create), 0u);
  EXPECT_EQ(dir_.readFile("old.dbf"), "");

  OpenRequest readOnly = create;
  readOnly.attributes |= kAttributeReadOnly;
  const Result<FileId> created = files_.open(dir_.at("ro.dbf"), readOnly);
  ASSERT_TRUE(created.ok());
  // The 0444 mode applies only to later opens; this descriptor was created read-write.
  EXPECT_EQ(files_.write(created.value, "ab", 2).value, 2u);  // the creating handle writes
  struct stat info{};
  ASSERT_EQ(stat(dir_.at("ro.dbf").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0u);
}

TEST_F(PosixFileSystemTest, OpensWithoutDataAccessNeitherCheckNorCount) {
  dir_.writeFile("f.txt", "abc");
  open("f.txt", Access::ReadWrite, false, false);
  // ShareForOpen returns success for Access::None without joining the sharing, so this open is
  // neither checked nor counted.
  EXPECT_EQ(openCode("f.txt", {Access::None, false, false}), 0u);
  EXPECT_EQ(openCode("f.txt", {Access::Read}), 32u);
}

TEST_F(PosixFileSystemTest, LocksOfOneHandleFollowWindowsRules) {
  dir_.writeFile("f.txt", "abc");
  const FileId mine = open("f.txt", Access::ReadWrite);
  const FileId other = open("f.txt", Access::ReadWrite);
  const LockKind shared{true, false};
  const LockKind exclusive{false, false};

  EXPECT_EQ(files_.lock(mine, 100, 10, exclusive), 0u);
  // Locks of one open file description never conflict in the kernel, so this refusal comes from
  // the handle's HeldLocks record.
  EXPECT_EQ(files_.lock(mine, 105, 1, exclusive), 33u) << "own exclusive range";
  EXPECT_EQ(files_.unlock(mine, 100, 5), 158u) << "not the locked range";
  EXPECT_EQ(files_.unlock(mine, 100, 10), 0u);
  EXPECT_EQ(files_.unlock(mine, 100, 10), 158u);

  // Two shared locks of one handle overlap; releasing one keeps the bytes
  // that the other still covers.
  ASSERT_EQ(files_.lock(mine, 200, 10, shared), 0u);
  ASSERT_EQ(files_.lock(mine, 205, 10, shared), 0u);
  ASSERT_EQ(files_.unlock(mine, 200, 10), 0u);
  // unlock() releases only the gaps that no remaining lock covers, so bytes 205 to 214 stay locked
  // in the kernel and refuse the other handle.
  EXPECT_EQ(files_.lock(other, 200, 5, exclusive), 0u);
  EXPECT_EQ(files_.lock(other, 205, 1, exclusive), 33u);
}

TEST_F(PosixFileSystemTest, LockRangeOfTheSharingBookkeepingIsRefused) {
  dir_.writeFile("f.txt", "abc");
  const FileId file = open("f.txt", Access::ReadWrite);
  EXPECT_EQ(files_.lock(file, kReservedBase, 1, {}), 33u);
  // The length test is written as kReservedBase - offset, so an end past the boundary, or one that
  // would overflow as with UINT64_MAX, is still caught.
  EXPECT_EQ(files_.lock(file, kReservedBase - 1, 2, {}), 33u);
  EXPECT_EQ(files_.lock(file, UINT64_MAX, 1, {}), 33u);
  // The highest file lock of any lock scheme ends below the reserved bytes.
  const uint64_t scheme5Header = (uint64_t{1} << 63) - (uint64_t{1} << 32) + 1;
  // This range ends below kReservedBase, so it passes the check and becomes a real lock.
  EXPECT_EQ(files_.lock(file, scheme5Header + 1, 2147483646, {}), 0u);
  // The refused locks never reached the reserved bytes, so the first open's sharing still refuses
  // a deny-all open.
  EXPECT_EQ(openCode("f.txt", {Access::ReadWrite, false, false}), 32u) << "sharing intact";
}

TEST_F(PosixFileSystemTest, FindMatchesStarAndQuestionMarkOnly) {
  for (const char* name : {"a.dbf", "b.dbf", "c.txt", "[ab].dbf"}) dir_.writeFile(name, "");
  dir_.makeDir("d.dbf");
  struct Case {
    const char* pattern;
    std::vector<std::pair<std::string, bool>> entries;
    win32::Code code;
  };
  // FnmatchPattern escapes '[', so "[ab]*" matches only the name that starts with a literal
  // bracket. Results are sorted bytewise, and '[' sorts before lowercase letters. A name without *
  // or ? is looked up with stat alone.
  const Case cases[] = {
      {"*.dbf", {{"[ab].dbf", false}, {"a.dbf", false}, {"b.dbf", false}, {"d.dbf", true}}, 0},
      {"?.txt", {{"c.txt", false}}, 0},
      {"[ab]*", {{"[ab].dbf", false}}, 0},
      {"d.dbf", {{"d.dbf", true}}, 0},
      {"x*", {}, 2},
      {"x.dbf", {}, 2},
      {"nodir\\*", {}, 3},
      {"nodir\\x.dbf", {}, 3},
  };
  for (const Case& c : cases) {
    const Result<std::vector<DirEntry>> found = files_.find(dir_.at(c.pattern));
    std::vector<std::pair<std::string, bool>> entries;
    for (const DirEntry& entry : found.value) entries.emplace_back(entry.name, entry.isDirectory);
    EXPECT_EQ(entries, c.entries) << c.pattern;
    EXPECT_EQ(found.code, c.code) << c.pattern;
  }
}

TEST_F(PosixFileSystemTest, RenameNeverReplacesAndOpenFilesStayPut) {
  dir_.writeFile("a.txt", "a");
  dir_.writeFile("b.txt", "b");
  // renameat2 with RENAME_NOREPLACE refuses an existing target, so b.txt keeps its contents.
  EXPECT_EQ(files_.rename(dir_.at("a.txt"), dir_.at("b.txt")), 183u);
  EXPECT_EQ(dir_.readFile("b.txt"), "b");
  EXPECT_EQ(files_.rename(dir_.at("missing.txt"), dir_.at("c.txt")), 2u);
  // The source exists, so the ENOENT is put down to the target's missing directory.
  EXPECT_EQ(files_.rename(dir_.at("a.txt"), dir_.at("nodir/c.txt")), 3u);

  const FileId held = open("a.txt", Access::Read);
  // InUse sees the held handle's announced access, so both rename and remove are refused until it
  // is closed.
  EXPECT_EQ(files_.rename(dir_.at("a.txt"), dir_.at("c.txt")), 32u);
  EXPECT_EQ(files_.remove(dir_.at("a.txt")), 32u);
  ASSERT_EQ(files_.close(held), 0u);
  EXPECT_EQ(files_.rename(dir_.at("a.txt"), dir_.at("c.txt")), 0u);
  EXPECT_EQ(dir_.readFile("c.txt"), "a");
}

TEST_F(PosixFileSystemTest, SeekBeforeTheStartIsANegativeSeek) {
  dir_.writeFile("f.txt", "abc");
  const FileId file = open("f.txt", Access::Read);
  // lseek fails with EINVAL and leaves the position where it was.
  EXPECT_EQ(files_.seek(file, -1, SeekFrom::Current).code, 131u);
  EXPECT_EQ(files_.seek(file, 0, SeekFrom::Current).value, 0u);
}

TEST_F(PosixFileSystemTest, WriteBackStartsOnWrittenFilesAndIsNoErrorWhereThereIsNothingToStart) {
  const std::string bytes(1 << 20, 'w');
  dir_.writeFile("t.dbf", "");
  const FileId file = open("t.dbf", Access::ReadWrite);
  ASSERT_EQ(files_.writeAt(file, bytes.data(), static_cast<uint32_t>(bytes.size()), 0).value,
            bytes.size());
  EXPECT_EQ(files_.startWriteBack(file), win32::kSuccess);
  // With no dirty pages left, sync_file_range still succeeds.
  EXPECT_EQ(files_.startWriteBack(file), win32::kSuccess) << "nothing left to start";
  EXPECT_EQ(files_.flush(file), win32::kSuccess);
  EXPECT_EQ(dir_.readFile("t.dbf"), bytes);

  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // The pipe makes sync_file_range fail with ESPIPE, which startWriteBack counts as success.
  EXPECT_EQ(files_.startWriteBack(pipeEnds[1]), win32::kSuccess) << "a pipe keeps no pages";
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  // The descriptor is closed now, so this call fails with an error that is mapped and returned.
  EXPECT_EQ(files_.startWriteBack(pipeEnds[1]), win32::kInvalidHandle);
}

// A file meant for the directory it is written in: what another user may
// have put under its name is neither followed nor opened nor emptied.
TEST_F(PosixFileSystemTest, RegularFileOnlyTakesNoLinkAndNoSpecialFile) {
  struct Case {
    const char* what;
    void (*plant)(const TempDir& dir);  // puts it under the name "log"
    win32::Code createAlways;
    win32::Code createNew;
  };
  const Case cases[] = {
      {"nothing", [](const TempDir&) {}, 0, 0},
      {"a regular file", [](const TempDir& dir) { dir.writeFile("log", "old"); }, 0, 80},
      {"a link to a file elsewhere",
       [](const TempDir& dir) { ASSERT_EQ(symlink(dir.at("elsewhere").c_str(), dir.at("log").c_str()), 0); },
       1921, 80},
      {"a dangling link",
       [](const TempDir& dir) { ASSERT_EQ(symlink(dir.at("made").c_str(), dir.at("log").c_str()), 0); },
       1921, 80},
      {"a link to a device",
       [](const TempDir& dir) { ASSERT_EQ(symlink("/dev/null", dir.at("log").c_str()), 0); }, 1921,
       80},
      {"a FIFO", [](const TempDir& dir) { ASSERT_EQ(mkfifo(dir.at("log").c_str(), 0600), 0); }, 5,
       80},
      {"a directory", [](const TempDir& dir) { dir.makeDir("log"); }, 5, 80},
  };
  // CreateNew skips the lstat check and relies on O_CREAT|O_EXCL, which fails on any existing
  // name, including a link, without following it. CreateAlways refuses links and non-regular files
  // in RefusedBeforeOpen, before anything is opened.
  for (const Disposition disposition : {Disposition::CreateAlways, Disposition::CreateNew}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TempDir dir;
      dir.writeFile("elsewhere", "keep");
      c.plant(dir);
      OpenRequest request{Access::ReadWrite, false, false, disposition};
      request.regularFileOnly = true;
      const Result<FileId> opened = files_.open(dir.at("log"), request);
      EXPECT_EQ(opened.code, disposition == Disposition::CreateNew ? c.createNew : c.createAlways);
      if (opened.ok()) {
        EXPECT_EQ(files_.write(opened.value, "new", 3).value, 3u);
        files_.close(opened.value);
        EXPECT_EQ(dir.readFile("log"), "new");
      }
      EXPECT_EQ(dir.readFile("elsewhere"), "keep");
      // A dangling link is never followed, so its target is never created.
      EXPECT_FALSE(std::filesystem::exists(dir.at("made")));
    }
  }
  OpenRequest device{Access::ReadWrite, false, false, Disposition::CreateAlways};
  device.regularFileOnly = true;
  // lstat sees a device here, so it is refused before the open that could act on it.
  EXPECT_EQ(files_.open("/dev/null", device).code, 5u);
}

}  // namespace
}  // namespace vk::platform
