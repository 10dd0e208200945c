/*
 * Death tests for fatalError. Each test runs in a fresh temporary directory that is also the
 * working directory, so the error.log that fatalError may write lands there and is removed
 * afterwards. The child's stderr must equal the report that FatalReport builds: the code, its
 * message and the procedure levels, innermost first. The tests also check that the exit code is
 * always 1 and when error.log is replaced or left alone. They check that an installed output and
 * console restore are used in that order, and that a refused allocation ends in the same report.
 */
#include "error/fatal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "testing/error_test_support.h"

namespace vk {
namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;

// Runs each test in a directory of its own, where error.log is looked for.
class FatalDeathTest : public ErrorStateTest {
 protected:
  void SetUp() override {
    ErrorStateTest::SetUp();
    // mkdtemp replaces the X's in place, so the pattern must be a writable array; if it fails, the
    // ASSERT stops SetUp before the directory is changed.
    char pattern[] = "/tmp/vk_fatal_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The old directory is kept so TearDown can step back out before removing the temporary one.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
    ErrorStateTest::TearDown();
  }

  // Read in binary so "\r\n" compares byte for byte; a missing file gives an empty string.
  static std::string ReadErrorLog() {
    std::ifstream in("error.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteErrorLog(const std::string& text) {
    std::ofstream("error.log", std::ios::binary) << text;
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

TEST_F(FatalDeathTest, ReportsTheCodeAndEveryProcedureLevelInnermostFirst) {
  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(12);
  ProcFrame operation("DBUSEAREA");
  EXPECT_EXIT(
      fatalError(9006), ExitedWithCode(1),
      Eq(FatalReport(9006, "vk_xgrab can't allocate memory", {"DBUSEAREA(0)", "MAIN(12)"})));
}

// Code 9100 has no message of its own, so its report carries an empty text.
TEST_F(FatalDeathTest, KnownCodesHaveTheirMessages) {
  const struct {
    int code;
    const char* message;
  } cases[] = {{9001, "Error recovery failure"},
               {9002, "No ERRORBLOCK() for error"},
               {9003, "Too many recursive error handler calls"},
               {9004, "RDD invalid or failed to load"},
               {9006, "vk_xgrab can't allocate memory"},
               {9009, "vk_xrealloc can't reallocate memory"},
               {9100, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EXIT(fatalError(c.code), ExitedWithCode(1), Eq(FatalReport(c.code, c.message)));
  }
}

// Without a text, an error.log written earlier must survive byte for byte.
TEST_F(FatalDeathTest, ErrorLogIsUntouchedWithoutAText) {
  WriteErrorLog("earlier report\r\n");
  ops::ERRORLEVEL(Value::Integer(0));
  EXPECT_EXIT(fatalError(9001), ExitedWithCode(1), Eq(FatalReport(9001, "Error recovery failure")));
  EXPECT_EQ(ReadErrorLog(), "earlier report\r\n");
}

// The earlier content is longer than the new text, so the file must be truncated; no line ending
// is added after the text.
TEST_F(FatalDeathTest, ATextReplacesErrorLogByExactlyThatText) {
  WriteErrorLog("a much longer earlier report that must not survive\r\n");
  const std::string message = "page 17 of zo.ntx: bad lock count 3";
  EXPECT_EXIT(fatalError(9201, "page %s of %s: bad lock count 3", "17", "zo.ntx"),
              ExitedWithCode(1), Eq(FatalReport(9201, message)));
  EXPECT_EQ(ReadErrorLog(), message);
}

// Only one argument is given: the first %s takes "a", the next two become empty, and %d is left as
// it stands.
TEST_F(FatalDeathTest, PlaceholdersBeyondTheTwoParametersStayEmpty) {
  EXPECT_EXIT(fatalError(9202, "%s-%s-%s|%d", "a"), ExitedWithCode(1),
              Eq(FatalReport(9202, "a--|%d")));
  EXPECT_EQ(ReadErrorLog(), "a--|%d");
}

// A directory named error.log cannot be opened as a file; the report still goes out, the exit code
// is still 1 and the directory is left in place.
TEST_F(FatalDeathTest, AnErrorLogThatCannotBeOpenedIsSkipped) {
  std::filesystem::create_directory("error.log");
  EXPECT_EXIT(fatalError(9201, "internal"), ExitedWithCode(1), Eq(FatalReport(9201, "internal")));
  EXPECT_TRUE(std::filesystem::is_directory("error.log"));
}

// The exit code is 1 whatever ERRORLEVEL had set.
TEST_F(FatalDeathTest, ExitCodeIsOneWhateverTheErrorlevel) {
  ops::ERRORLEVEL(Value::Integer(0));
  EXPECT_EXIT(fatalError(9004), ExitedWithCode(1), "");
  ops::ERRORLEVEL(Value::Integer(3));
  EXPECT_EXIT(fatalError(9004), ExitedWithCode(1), "");
}

// The lambda runs only in the death-test child. The restore writes everything collected, in
// brackets, to fd 2, so the match proves that the whole report went through the installed output
// before the restore ran.
TEST_F(FatalDeathTest, TheInstalledOutputAndConsoleRestoreAreUsedInThatOrder) {
  auto run = [] {
    std::string collected;
    SetErrorOutput([&collected](std::string_view piece) { collected += piece; });
    SetConsoleRestore([&collected] {
      collected += "<restored>";
      const std::string all = "[" + collected + "]";
      (void)!write(2, all.data(), all.size());
    });
    fatalError(9002);
  };
  EXPECT_EXIT(run(), ExitedWithCode(1),
              Eq("[" + FatalReport(9002, "No ERRORBLOCK() for error") + "<restored>]"));
}

// A refused allocation anywhere ends the process through the fatal report. An
// address-sanitized build refuses the allocation itself, without the handler.
TEST_F(FatalDeathTest, ARefusedAllocationIsFatal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator does not call the new-handler";
#endif
  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(12);
  auto exhaust = [] {
    InstallMemoryExhaustionHandler();
    // Larger than any object may be, on every target: malloc refuses it
    // without asking the system.
    volatile size_t tooMuch = static_cast<size_t>(PTRDIFF_MAX) + 1;
    // The volatile pointer keeps the compiler from removing the new/delete pair, so the allocation
    // is really asked for.
    void* volatile block = ::operator new(tooMuch);
    ::operator delete(block);
  };
  EXPECT_EXIT(exhaust(), ExitedWithCode(1),
              Eq(FatalReport(9006, "vk_xgrab can't allocate memory", {"MAIN(12)"})));
}

}  // namespace
}  // namespace vk
