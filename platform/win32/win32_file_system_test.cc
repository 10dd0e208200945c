/*
 * Exercises the Windows file system against real files in a temporary directory, checking that
 * each failure comes back as the system's own error code. The fixture turns the directory's
 * forward-slash paths into backslash names before every call. openOk records a failed open as a
 * test failure but still hands back whatever handle the result holds. The tests cover sharing and
 * open dispositions, positioned transfers, byte-range locks, directory search and directory calls.
 * They also check that a reparse point is refused when only a regular file is wanted.
 */
#include "platform/win32/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "testing/temp_dir.h"

namespace vk::platform {
namespace {

// With both sharing flags false, these opens let no one else in, so a second open of the same name
// while one is held meets a sharing violation; kExclusive needs the file to exist, kCreate makes
// or empties it.
constexpr OpenRequest kExclusive{Access::ReadWrite, false, false, Disposition::OpenExisting};
constexpr OpenRequest kCreate{Access::ReadWrite, false, false, Disposition::CreateAlways};

class Win32FileSystemTest : public ::testing::Test {
 protected:
  // A name with backslashes, as the file layer passes it.
  std::string at(std::string_view name) const {
    std::string path = dir_.at(name);
    // Only the separator changes; the rest of the path stays as the temporary directory gives it.
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }
  FileId openOk(std::string_view name, const OpenRequest& request) {
    const Result<FileId> opened = files_.open(at(name), request);
    // Streaming the code shows which system error the open met.
    EXPECT_TRUE(opened.ok()) << opened.code;
    // EXPECT rather than ASSERT keeps the test running after a failed open, so the later calls on
    // this handle report their own failures.
    return opened.value;
  }

  TempDir dir_;
  Win32FileSystem files_;
};

TEST_F(Win32FileSystemTest, OpenFailuresCarryTheSystemsCodes) {
  dir_.writeFile("t.dbf", "table");
  // The held handle shares nothing, so every open, remove and rename of the same name below meets
  // a sharing violation.
  const FileId held = openOk("t.dbf", kExclusive);
  EXPECT_EQ(files_.open(at("t.dbf"), kExclusive).code, win32::kSharingViolation);
  // Even an open that itself offers full sharing is refused, because the held handle allows no
  // other opener.
  EXPECT_EQ(files_.open(at("t.dbf"), {Access::Read, true, true}).code, win32::kSharingViolation);
  EXPECT_EQ(files_.open(at("none.dbf"), kExclusive).code, win32::kFileNotFound);
  // A missing directory before the last part gives PathNotFound, while a missing last part gives
  // FileNotFound.
  EXPECT_EQ(files_.open(at("nodir/t.dbf"), kExclusive).code, win32::kPathNotFound);
  EXPECT_EQ(files_.remove(at("t.dbf")), win32::kSharingViolation);
  EXPECT_EQ(files_.rename(at("t.dbf"), at("u.dbf")), win32::kSharingViolation);
  EXPECT_EQ(files_.close(held), win32::kSuccess);
  // The refused remove and rename left the file and its contents in place.
  EXPECT_EQ(dir_.readFile("t.dbf"), "table");
}

TEST_F(Win32FileSystemTest, CreateTruncatesAndSetsTheArchiveAttribute) {
  dir_.writeFile("e.log", "old contents");
  // CreateAlways empties the existing file, and the attribute field puts the archive bit on it.
  const FileId file = openOk("e.log", {Access::ReadWrite, false, false, Disposition::CreateAlways,
                                       kAttributeArchive});
  EXPECT_EQ(files_.size(file).value, 0u);
  EXPECT_EQ(files_.close(file), win32::kSuccess);
  // The attribute is read straight from the system after close, independent of the class under
  // test.
  EXPECT_TRUE(GetFileAttributesA(at("e.log").c_str()) & FILE_ATTRIBUTE_ARCHIVE);
}

TEST_F(Win32FileSystemTest, PositionedTransfersLeaveThePositionAlone) {
  const FileId file = openOk("f.bin", kCreate);
  // After six bytes the position is 6; seeking to 2 then lets the test see that the positioned
  // calls don't move it.
  ASSERT_EQ(files_.write(file, "abcdef", 6).value, 6u);
  ASSERT_EQ(files_.seek(file, 2, SeekFrom::Start).value, 2u);
  char buffer[8] = {};
  EXPECT_EQ(files_.readAt(file, buffer, 3, 0).value, 3u);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_EQ(files_.writeAt(file, "XY", 2, 4).value, 2u);
  // The plain read starts at 2, where the seek left it, so it sees c and d, then the XY that
  // writeAt put at offsets 4 and 5.
  EXPECT_EQ(files_.read(file, buffer, 4).value, 4u);
  EXPECT_EQ(std::string(buffer, 4), "cdXY");

  // A positioned read past the end succeeds with zero bytes rather than failing.
  const Result<uint32_t> pastEnd = files_.readAt(file, buffer, 4, 100);
  EXPECT_TRUE(pastEnd.ok());
  EXPECT_EQ(pastEnd.value, 0u);
  // The four-byte read moved the position from 2 to 6; neither readAt nor writeAt changed it.
  EXPECT_EQ(files_.seek(file, 0, SeekFrom::Current).value, 6u);

  // A negative absolute position is refused with kNegativeSeek.
  EXPECT_EQ(files_.seek(file, -1, SeekFrom::Start).code, win32::kNegativeSeek);
  ASSERT_EQ(files_.seek(file, 3, SeekFrom::Start).value, 3u);
  // Truncate cuts the file at the current position, so the size drops from 6 to 3.
  EXPECT_EQ(files_.truncate(file), win32::kSuccess);
  EXPECT_EQ(files_.size(file).value, 3u);
  EXPECT_EQ(files_.close(file), win32::kSuccess);
}

TEST_F(Win32FileSystemTest, LocksConflictAcrossHandlesAndWithinOne) {
  dir_.writeFile("l.dbf", std::string(64, 'x'));
  // Both handles share reading and writing, so they can be open together and their byte-range
  // locks can meet.
  const OpenRequest shared{Access::ReadWrite, true, true, Disposition::OpenExisting};
  const FileId one = openOk("l.dbf", shared);
  const FileId two = openOk("l.dbf", shared);
  // An empty LockKind is an exclusive lock, here over bytes 10 to 14.
  EXPECT_EQ(files_.lock(one, 10, 5, {}), win32::kSuccess);
  // Byte 12 lies inside this same handle's lock, and the overlap is refused even for the owner.
  EXPECT_EQ(files_.lock(one, 12, 1, {}), win32::kLockViolation);
  // Bytes 14 and 15 overlap byte 14 of the first lock.
  EXPECT_EQ(files_.lock(two, 14, 2, {}), win32::kLockViolation);
  // Bytes 15 and 16 start just past byte 14, so there is no overlap.
  EXPECT_EQ(files_.lock(two, 15, 2, {}), win32::kSuccess);
  EXPECT_EQ(files_.lock(two, 20, 4, {.shared = true}), win32::kSuccess);
  // Shared locks over the same range from the two handles stand together.
  EXPECT_EQ(files_.lock(one, 20, 4, {.shared = true}), win32::kSuccess);
  EXPECT_EQ(files_.unlock(one, 10, 5), win32::kSuccess);
  // Once handle one has unlocked bytes 10 to 14, handle two can take the same range exclusively.
  EXPECT_EQ(files_.lock(two, 10, 5, {}), win32::kSuccess);
  files_.close(one);
  files_.close(two);
}

TEST_F(Win32FileSystemTest, FindAndDirectoriesUseTheSystemsAnswers) {
  dir_.writeFile("b.dbf", "");
  dir_.writeFile("a.dbf", "");
  dir_.makeDir("sub.dbf");
  // The pattern matches the two files and also the directory, whose name fits the wildcard as
  // well.
  const Result<std::vector<DirEntry>> found = files_.find(at("*.dbf"));
  ASSERT_TRUE(found.ok());
  ASSERT_EQ(found.value.size(), 3u);
  // The expected order is the one the system's listing gives here: the two files by name, then the
  // directory.
  EXPECT_EQ(found.value[0].name, "a.dbf");
  EXPECT_EQ(found.value[1].name, "b.dbf");
  EXPECT_TRUE(found.value[2].isDirectory);
  // A pattern that matches nothing is a FileNotFound failure, not an empty list.
  EXPECT_EQ(files_.find(at("*.dbt")).code, win32::kFileNotFound);
  EXPECT_EQ(files_.find(at("nodir/*.dbf")).code, win32::kPathNotFound);
  // The system's search finds nothing for a name with a trailing separator.
  EXPECT_EQ(files_.find(at("sub.dbf\\")).code, win32::kFileNotFound);

  // rename does not replace an existing target; it fails with AlreadyExists.
  EXPECT_EQ(files_.rename(at("a.dbf"), at("b.dbf")), win32::kAlreadyExists);
  EXPECT_EQ(files_.makeDirectory(at("made")), win32::kSuccess);
  EXPECT_EQ(files_.makeDirectory(at("made")), win32::kAlreadyExists);
  EXPECT_EQ(files_.removeDirectory(at("made")), win32::kSuccess);
  // Changing into the directory just removed fails with FileNotFound.
  EXPECT_EQ(files_.changeDirectory(at("made")), win32::kFileNotFound);
  EXPECT_EQ(files_.remove(at("a.dbf")), win32::kSuccess);
}

// A file meant for the directory it is written in: a reparse point under its
// name is neither followed nor emptied, and a directory is not opened.
TEST_F(Win32FileSystemTest, RegularFileOnlyTakesNoReparsePoint) {
  OpenRequest always = kCreate;
  // always makes or empties the file; createNew only makes a file that is not there yet.
  always.regularFileOnly = true;
  OpenRequest createNew = always;
  createNew.disposition = Disposition::CreateNew;

  EXPECT_EQ(files_.close(openOk("new.log", always)), win32::kSuccess);
  // CreateNew on a name already present gives FileExists.
  EXPECT_EQ(files_.open(at("new.log"), createNew).code, win32::kFileExists);
  dir_.writeFile("old.log", "old");
  const FileId old = openOk("old.log", always);
  // An existing regular file is still emptied under regularFileOnly.
  EXPECT_EQ(files_.size(old).value, 0u);
  EXPECT_EQ(files_.close(old), win32::kSuccess);
  dir_.makeDir("dir.log");
  // A directory under the name is refused with AccessDenied for CreateAlways, but with FileExists
  // for CreateNew.
  EXPECT_EQ(files_.open(at("dir.log"), always).code, win32::kAccessDenied);
  EXPECT_EQ(files_.open(at("dir.log"), createNew).code, win32::kFileExists);

  dir_.writeFile("elsewhere", "keep");
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  // Nothing named made exists in this test's directory, so dangling.log points at a missing
  // target.
  if (!CreateSymbolicLinkA(at("link.log").c_str(), at("elsewhere").c_str(), kUnprivileged) ||
      !CreateSymbolicLinkA(at("dangling.log").c_str(), at("made").c_str(), kUnprivileged)) {
    // Where the system makes no links, the reparse-point checks cannot run, so the test is skipped
    // with the system's code.
    GTEST_SKIP() << "this system makes no symbolic links here (code " << GetLastError() << ")";
  }
  // Wine answers that it made the link and makes nothing.
  const DWORD made = GetFileAttributesA(at("link.log").c_str());
  // Checking the reparse-point bit confirms that a link really exists before the opens are tested
  // against it.
  if (made == INVALID_FILE_ATTRIBUTES || !(made & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "this system made no symbolic link";
  }
  for (const char* link : {"link.log", "dangling.log"}) {
    // A link to a file and a dangling link are both refused with CannotResolveName under
    // CreateAlways, and CreateNew treats either name as taken.
    EXPECT_EQ(files_.open(at(link), always).code, win32::kCannotResolveName) << link;
    EXPECT_EQ(files_.open(at(link), createNew).code, win32::kFileExists) << link;
  }
  EXPECT_EQ(dir_.readFile("elsewhere"), "keep");
  // The link's target kept its contents and the dangling link's target was not created, so neither
  // link was followed or emptied.
  EXPECT_EQ(GetFileAttributesA(at("made").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace vk::platform
