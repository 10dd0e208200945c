/*
 * Tests how SET opens, switches and closes the output files of settings 19, 22 and 24, how Device
 * and Printer (20, 23) share the printer file, and how the trace file name (103) is touched. Each
 * test works in its own temporary directory and calls ops::SET the way a program would. A
 * ScriptedHandler hands out prepared answers to any error SET raises, so an empty script means no
 * error may occur. The table kOutputFiles drives the cases that all three output files share.
 */
#include "set/setting_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/run_state.h"
#include "error/proc_chain.h"
#include "fs/file_access.h"
#include "set/set_op.h"
#include "settings/settings.h"
#include "testing/process_state.h"
#include "testing/scripted_handler.h"

namespace vk {
namespace {

namespace fsys = std::filesystem;

// Short builders for the Value arguments that SET takes: number, text and logical.
Value N(int64_t n) { return Value::Integer(n); }
Value C(std::string s) { return Value::Text(std::move(s)); }
Value L(bool b) { return Value::Logical(b); }

// Each test runs in a fresh directory of its own.
class SettingFilesTest : public ::testing::Test {
 protected:
  // The process state is reset before anything else. mkdtemp rewrites the XXXXXX of the pattern in
  // place, so the pattern then holds the real directory name; a null result fails the setup.
  void SetUp() override {
    ResetProcessState();
    home_ = fsys::current_path();
    std::string pattern = (fsys::temp_directory_path() / "vk_setting_files_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fsys::current_path(dir_);
  }
  // The files are closed before ResetSettings, which drops the handles without closing them. The
  // test then steps back to the old directory so that the one being removed is not the current
  // one.
  void TearDown() override {
    CloseSettingFiles();
    ResetSettings();
    fsys::current_path(home_);
    fsys::remove_all(dir_);
  }

  // Reads a whole file as raw bytes; a missing file records a failure and yields an empty string.
  static std::string Contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name << " is missing";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // Returns a reference to the handle member for 19 or 22; every other number maps to the
  // PrintFile handle.
  static int32_t& Handle(int number) {
    Settings& s = TheSettings();
    return number == 19 ? s.altFileHandle : number == 22 ? s.extraFileHandle : s.printFileHandle;
  }

 private:
  fsys::path home_;
  fsys::path dir_;
};

// endByte is what closing appends (none for PrintFile). emptyName is what SET reports after an
// empty name: PrintFile then holds "PRN". openSubCode is the sub code of the TERM create error.
struct OutputFileCase {
  int number;
  const char* extension;
  const char* endByte;
  const char* emptyName;
  uint16_t openSubCode;
};
const OutputFileCase kOutputFiles[] = {
    {19, ".txt", "\x1A", "", 2013},
    {22, ".prn", "\x1A", "", 2015},
    {24, ".prn", "", "PRN", 2014},
};

// For each file, SET returns the previous value: first the default, then the name. The bytes
// written through the handle survive the close, followed by the end byte, so setting 19 leaves
// "abc\x1A" and setting 24 leaves "abc".
TEST_F(SettingFilesTest, NameOpensTheFileAndEmptyNameClosesIt) {
  ScriptedHandler noErrorsExpected({});
  for (const OutputFileCase& c : kOutputFiles) {
    const std::string file = "out" + std::to_string(c.number) + c.extension;
    const Value previous = ops::SET(N(c.number), C("out" + std::to_string(c.number)));
    EXPECT_EQ(previous.text, c.emptyName) << c.number;
    ASSERT_NE(Handle(c.number), kNoFile) << c.number;
    EXPECT_EQ(FileWrite(Handle(c.number), "abc", 3), 3);

    EXPECT_EQ(ops::SET(N(c.number), C("")).text, "out" + std::to_string(c.number));
    EXPECT_EQ(Handle(c.number), kNoFile) << c.number;
    EXPECT_EQ(Contents(file), std::string("abc") + c.endByte) << c.number;
    // SET with only the number is a query that returns the current value.
    EXPECT_EQ(ops::SET(N(c.number)).text, c.emptyName) << c.number;
  }
}

// Nothing is written to first.txt, so closing it leaves just the end byte. A name that has its own
// extension does not get ".txt" added.
TEST_F(SettingFilesTest, NewNameClosesTheOldFileFirst) {
  ScriptedHandler noErrorsExpected({});
  ops::SET(N(19), C("first"));
  ops::SET(N(19), C("second.log"));
  EXPECT_EQ(Contents("first.txt"), "\x1A");
  EXPECT_EQ(Contents("second.log"), "");  // an extension of its own is kept
  EXPECT_FALSE(fsys::exists("second.log.txt"));
  EXPECT_NE(TheSettings().altFileHandle, kNoFile);
}

// The third SET argument is the append flag; a value that is not a logical counts as no append.
// Closing always adds the end byte, so appending to "old" gives "old\x1A".
TEST_F(SettingFilesTest, AppendWritesAtTheEndOfAnExistingFile) {
  ScriptedHandler noErrorsExpected({});
  struct Case {
    const char* label;
    bool exists;
    Value extra;
    std::string expected;
  };
  const Case cases[] = {
      {"append", true, L(true), "old\x1A"},
      {"no append recreates", true, L(false), "\x1A"},
      {"extra that is no logical", true, C("yes"), "\x1A"},
      {"append to a missing file creates it", false, L(true), "\x1A"},
  };
  for (const Case& c : cases) {
    // Each case starts without the file; removing a file that does not exist only returns false.
    fsys::remove("log.txt");
    if (c.exists) Write("log.txt", "old");
    ops::SET(N(19), C("log"), c.extra);
    ASSERT_NE(TheSettings().altFileHandle, kNoFile) << c.label;
    ops::SET(N(19), C(""));
    EXPECT_EQ(Contents("log.txt"), c.expected) << c.label;
  }
}

// A number is ignored by all three settings, and NIL empties only AltFile. The other two stay open
// under their names until TearDown closes them.
TEST_F(SettingFilesTest, NilClearsOnlyTheAltFile) {
  ScriptedHandler noErrorsExpected({});
  for (const OutputFileCase& c : kOutputFiles)
    ops::SET(N(c.number), C("f" + std::to_string(c.number)));
  for (const OutputFileCase& c : kOutputFiles) {
    ops::SET(N(c.number), N(5));  // neither a text nor NIL: ignored
    ops::SET(N(c.number), Value::Nil());
  }
  EXPECT_EQ(TheSettings().altFileHandle, kNoFile);
  EXPECT_EQ(TheSettings().AltFile, "");
  EXPECT_EQ(Contents("f19.txt"), "\x1A");
  EXPECT_NE(TheSettings().extraFileHandle, kNoFile);
  EXPECT_EQ(TheSettings().ExtraFile, "f22");
  EXPECT_NE(TheSettings().printFileHandle, kNoFile);
  EXPECT_EQ(TheSettings().PrintFile, "f24");
}

// Retry and then Default make SET raise the same create error twice; the second error carries
// Tries 1. After Default no file is open, yet the setting keeps the new name.
TEST_F(SettingFilesTest, FailedOpenRaisesTheCreateErrorUntilDefault) {
  for (const OutputFileCase& c : kOutputFiles) {
    ScriptedHandler handler({HandlerAnswer::Retry(), HandlerAnswer::Default()});
    ops::SET(N(c.number), C("missing/out"));
    ASSERT_EQ(handler.seen().size(), 2u) << c.number;
    for (const Error& e : handler.seen()) {
      EXPECT_EQ(e.SubSystem, "TERM");
      EXPECT_EQ(e.GenCode, 20);
      EXPECT_EQ(e.SubCode, c.openSubCode);
      EXPECT_EQ(e.Description, "Create error");
      EXPECT_EQ(e.Operation, std::string("missing/out") + c.extension);
      EXPECT_EQ(e.OsCode, 3);  // the directory does not exist
      EXPECT_TRUE(e.CanRetry && e.CanDefault && !e.CanSubstitute);
      EXPECT_EQ(e.ProcName, "SET");
    }
    EXPECT_EQ(handler.seen()[1].Tries, 1);
    EXPECT_EQ(Handle(c.number), kNoFile);
    EXPECT_EQ(ops::SET(N(c.number)).text, "missing/out");
  }
}

// The handler creates the missing directory and answers, so the repeated open succeeds: only one
// error is seen and the ExtraFile handle is open.
TEST_F(SettingFilesTest, RetryRepeatsTheOpen) {
  ScriptedHandler handler({HandlerAnswer::Run([](const Error&) {
    fsys::create_directory("later");
    return std::optional<Value>(Value::Logical(true));
  })});
  ops::SET(N(22), C("later/extra"));
  EXPECT_EQ(handler.seen().size(), 1u);
  ASSERT_NE(TheSettings().extraFileHandle, kNoFile);
  CloseSettingFiles();
  EXPECT_EQ(Contents("later/extra.prn"), "\x1A");
}

// A Quit answer throws QuitUnwind out of SET. No handle may be left open, and the procedure chain
// must be back to depth 0, with SET's frame popped on the way out.
TEST_F(SettingFilesTest, QuitDuringTheOpenLeavesNoFileOpen) {
  ScriptedHandler handler({HandlerAnswer::Quit()});
  EXPECT_THROW(ops::SET(N(19), C("missing/alt")), QuitUnwind);
  EXPECT_EQ(TheSettings().altFileHandle, kNoFile);
  EXPECT_EQ(Procs().depth(), 0);
}

// Device "printer" in lower case opens the default PrintFile "PRN" with the ".prn" extension.
// Switching away closes it only while Printer is off.
TEST_F(SettingFilesTest, PrinterDeviceOpensThePrinterFileForItself) {
  ScriptedHandler noErrorsExpected({});
  Settings& s = TheSettings();
  ops::SET(N(20), C("printer"));
  EXPECT_NE(s.printFileHandle, kNoFile);
  EXPECT_TRUE(fsys::exists("PRN.prn"));
  ops::SET(N(20), C("SCREEN"));
  EXPECT_EQ(s.printFileHandle, kNoFile);

  // While Printer is on, the file stays for it.
  ops::SET(N(20), C("PRINTER"));
  ops::SET(N(23), L(true));
  ops::SET(N(20), C("SCREEN"));
  EXPECT_NE(s.printFileHandle, kNoFile);
  ops::SET(N(23), L(false));
  // An empty PrintFile closes the file the device had opened.
  ops::SET(N(24), C(""));
  EXPECT_EQ(s.printFileHandle, kNoFile);

  // A printer file opened through PrintFile is not the device's to close.
  ops::SET(N(24), C("lpt"));
  // From here on the file was opened through PrintFile, so neither device change touches this
  // handle.
  const int32_t handle = s.printFileHandle;
  ops::SET(N(20), C("PRINTER"));
  EXPECT_EQ(s.printFileHandle, handle);
  ops::SET(N(20), C("SCREEN"));
  EXPECT_EQ(s.printFileHandle, handle);
}

// Append keeps the contents of old.trc, no append empties new.trc, and a new name creates an empty
// file. A name in a missing directory raises nothing but is still stored.
TEST_F(SettingFilesTest, TraceFileIsOpenedAndClosedAtOnce) {
  ScriptedHandler noErrorsExpected({});
  Write("old.trc", "kept");
  Write("new.trc", "lost");
  ops::SET(N(103), C("old.trc"), L(true));
  ops::SET(N(103), C("new.trc"));
  ops::SET(N(103), C("fresh.trc"));
  EXPECT_EQ(Contents("old.trc"), "kept");
  EXPECT_EQ(Contents("new.trc"), "");
  EXPECT_EQ(Contents("fresh.trc"), "");
  ops::SET(N(103), C("missing/t.trc"));  // not reported
  EXPECT_EQ(ops::SET(N(103)).text, "missing/t.trc");
}

// A second CloseSettingFiles finds every handle at -1 and leaves the files as they were, with no
// second end byte.
TEST_F(SettingFilesTest, CloseSettingFilesEndsTheTextFilesWithTheEndOfFileByte) {
  ScriptedHandler noErrorsExpected({});
  auto name = [](const OutputFileCase& c) { return "all" + std::to_string(c.number); };
  for (const OutputFileCase& c : kOutputFiles) ops::SET(N(c.number), C(name(c)));
  CloseSettingFiles();
  for (const OutputFileCase& c : kOutputFiles) {
    EXPECT_EQ(Handle(c.number), kNoFile) << c.number;
    EXPECT_EQ(Contents(name(c) + c.extension), c.endByte) << c.number;
  }
  CloseSettingFiles();  // nothing left to close
  EXPECT_EQ(Contents("all19.txt"), "\x1A");
}

}  // namespace
}  // namespace vk
