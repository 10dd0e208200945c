/*
 * Checks the mapping against literal Windows code numbers, checks the fallback for unlisted
 * values, and checks the path-aware handling of ENOENT inside a real temporary directory.
 */
#include "platform/posix/errno_to_win32.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "testing/temp_dir.h"

namespace vk::platform {
namespace {

TEST(Win32FromErrnoTest, MapsTheTable) {
  struct Case {
    int error;
    win32::Code code;
  };
  // The expected codes are literal numbers rather than the win32 names, so a wrong constant in the
  // header fails here too.
  const Case cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3},   {EMFILE, 4},       {ENFILE, 4},        {EACCES, 5},
      {EPERM, 5},   {EROFS, 5},     {EISDIR, 5},       {EBADF, 6},         {ETXTBSY, 32},
      {EINVAL, 87}, {ENOSPC, 112},  {ENOTEMPTY, 145},  {EEXIST, 183},      {ENAMETOOLONG, 206},
      {EIO, 1117},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Win32FromErrno(c.error), c.code) << std::strerror(c.error);
  }
}

TEST(Win32FromErrnoTest, UnknownValuesFallBackToGeneralFailureNeverSuccess) {
  // 0 is included because a zero errno must come out as 31, the general failure, and not as
  // success.
  for (int error : {0, ENOSYS, EHOSTDOWN, 99999, -1}) {
    EXPECT_EQ(Win32FromErrno(error), 31u) << error;
  }
}

TEST(Win32FromErrnoAtTest, MissingFileIsTwoAndMissingDirectoryIsThree) {
  TempDir dir;
  dir.writeFile("file.txt", "x");
  dir.makeDir("sub");
  struct Case {
    const char* what;
    int error;
    std::string path;
    win32::Code code;
  };
  // file.txt exists but is no directory, so the S_ISDIR check fails and gives 3. With a trailing
  // slash the directory part is the whole of nodir/. EACCES keeps 5 even where the directory is
  // missing.
  const Case cases[] = {
      {"no directory part", ENOENT, "missing.dbf", 2},
      {"existing directory", ENOENT, dir.at("sub/missing.dbf"), 2},
      {"missing directory", ENOENT, dir.at("nodir/missing.dbf"), 3},
      {"a file as directory", ENOENT, dir.at("file.txt/missing.dbf"), 3},
      {"trailing slash names the directory", ENOENT, dir.at("nodir/"), 3},
      {"other errors keep their code", EACCES, dir.at("nodir/missing.dbf"), 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Win32FromErrnoAt(c.error, c.path), c.code) << c.what;
  }
}

}  // namespace
}  // namespace vk::platform
