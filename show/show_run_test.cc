// veskaro-show run as a user runs it: the built program in a directory that
// holds the table, with standard input from /dev/null, so that any wait for
// a key would end the run instead of hanging it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "testing/dbf_builder.h"
#include "testing/foreign_lock.h"
#include "testing/temp_dir.h"

namespace vk {
namespace {

namespace fs = std::filesystem;

// The outcome of one run; exitCode stays -1 when the program did not end by exiting, such as when
// the timeout kills it.
struct ShowRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Wraps text in single quotes for the shell and writes each quote inside as '\'' (close, escaped
// quote, reopen), so a'b becomes 'a'\''b'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Gives each test a table directory and a separate output directory, so the captured streams never
// land beside the table.
class ShowRunTest : public ::testing::Test {
 protected:
  // Runs the built program through the shell from inside the table directory, so the default
  // zo.dbf and relative names resolve there, then reads back what it wrote to both streams.
  ShowRun Run(const std::vector<std::string>& args = {}) {
    // A run that hangs is ended after a generous while, so the test fails instead.
    std::string command = "cd " + Quoted(dir_.path().string()) + " && timeout -s KILL 60 " +
                          Quoted(VESKARO_SHOW_PATH);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += " </dev/null >" + Quoted(output_.at("out")) + " 2>" + Quoted(output_.at("err"));
    const int status = std::system(command.c_str());
    ShowRun run;
    // std::system gives -1 when no shell could run; otherwise the wait status is decoded only for
    // a normal exit.
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = output_.readFile("out");
    run.err = output_.readFile("err");
    return run;
  }

  // The names in the table's directory, so a test can see that nothing was added.
  std::vector<std::string> DirectoryNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    // Sorted so the comparison does not depend on the order the directory lists its entries in.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
  // Holds the redirected stdout and stderr files, outside the table directory.
  TempDir output_;
};

// Three trips with a comma inside a name, an empty AUTO, a deleted second record and a blank date
// in the third; several listing tests compare against them.
DbfBuilder Trips() {
  return std::move(DbfBuilder("KOMU C 12, AUTO C 8, TRASA C 14, KM N 6.1, DATUM D 8")
                       .lastUpdate(2024, 3, 5)
                       .record({"Novak, Brno", "1B2 3456", "Praha - Brno", " 203.5", "20240301"})
                       .record({"Svoboda", "", "Plzen - Praha", "  91.2", "20240304"}, '*')
                       .record({"Cerna", "4E5 6789", "Liberec", " 101.7", "        "}));
}

TEST_F(ShowRunTest, ListsStructureAndRecordsOfTheDefaultTable) {
  dir_.writeFile("zo.dbf", Trips().bytes());
  const ShowRun run = Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Header length 193 is the 32-byte header plus 32 bytes per field for 5 fields plus one end
  // byte; record length 49 is the deletion byte plus 12+8+14+6+8. Numbers stay right-aligned, and
  // the blank date leaves nothing after KM.
  EXPECT_EQ(run.out,
            "Table          zo.dbf\n"
            "Version byte   0x03\n"
            "Last update    2024-03-05\n"
            "Records        3\n"
            "Header length  193\n"
            "Record length  49\n"
            "Code page      437 (no language driver)\n"
            "\n"
            "Field  Name        Kind       Length  Decimals\n"
            "    1  KOMU        Character      12         0\n"
            "    2  AUTO        Character       8         0\n"
            "    3  TRASA       Character      14         0\n"
            "    4  KM          Numeric         6         1\n"
            "    5  DATUM       Date            8         0\n"
            "\n"
            "Rec  Del  KOMU          AUTO      TRASA               KM  DATUM\n"
            "---  ---  ------------  --------  --------------  ------  --------\n"
            "  1       Novak, Brno   1B2 3456  Praha - Brno     203.5  20240301\n"
            "  2   *   Svoboda                 Plzen - Praha     91.2  20240304\n"
            "  3       Cerna         4E5 6789  Liberec          101.7\n");
}

// Tables as other programs write them: a table per known code page, named
// by its language driver (header byte 29); --codepage overrides the driver.
TEST_F(ShowRunTest, TextsShowInTheCodePageTheLanguageDriverNames) {
  struct Case {
    uint8_t driver;
    std::vector<std::string> args;
    std::string stored;    // the bytes of the field
    std::string codePage;  // what the structure listing says
    std::string shown;     // UTF-8
  };
  // The same letters take different bytes per page, e.g. ř is 0xFD in 852 but 0xF8 in 1250; driver
  // 0x13 is not one the reader knows, so 437 is used and the reason says so.
  const Case cases[] = {
      {0x00, {}, "Gr\x81\xE1" "e", "437 (no language driver)", "Grüße"},
      {0x01, {}, "Gr\x81\xE1" "e", "437 (language driver 0x01)", "Grüße"},
      {0x02, {}, "S\xC6o Paulo", "850 (language driver 0x02)", "São Paulo"},
      {0x64, {}, "Dvo\xFD\xA0k", "852 (language driver 0x64)", "Dvořák"},
      {0x6B, {}, "\x98stanbul", "857 (language driver 0x6B)", "İstanbul"},
      {0x66, {}, "K\x9B" "benhavn", "865 (language driver 0x66)", "København"},
      {0x65, {}, "\x8C\xAE\xE1\xAA\xA2\xA0", "866 (language driver 0x65)", "Москва"},
      {0xC8, {}, "Dvo\xF8\xE1k", "1250 (language driver 0xC8)", "Dvořák"},
      {0xC9, {}, "\xCC\xEE\xF1\xEA\xE2\xE0", "1251 (language driver 0xC9)", "Москва"},
      {0x57, {}, "Gar\xE7on \x80", "1252 (language driver 0x57)", "Garçon €"},
      {0xC8, {"--codepage", "852"}, "Dvo\xFD\xA0k", "852 (--codepage)", "Dvořák"},
      {0x13, {}, "Gr\x81\xE1" "e", "437 (language driver 0x13 not known)", "Grüße"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    // The table is rewritten for each case with one NAME field and one record.
    dir_.writeFile("zo.dbf", DbfBuilder("NAME C 12").language(c.driver).record({c.stored}).bytes());
    const ShowRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Each search starts with a line end, so it matches a whole line with its label, not the tail
    // of some other line.
    EXPECT_NE(run.out.find("\nCode page      " + c.codePage + "\n"), std::string::npos) << run.out;
    // "  1" plus the empty deletion column puts the text at the NAME column.
    EXPECT_NE(run.out.find("\n  1       " + c.shown + "\n"), std::string::npos) << run.out;
  }
}

// Programs that keep the year modulo 100 (LibreOffice writes 26 for 2026).
TEST_F(ShowRunTest, YearBytesBelowEightyAreOfThisCentury) {
  struct Case {
    int storedAs;  // 1900 + the year byte
    std::string shown;
  };
  // Each date is stored with the year byte storedAs minus 1900: 26 and 79 read as 2026 and 2079,
  // 80 and 99 as 1980 and 1999, and 126 as 2026 directly.
  const Case cases[] = {{1926, "2026-07-04"}, {1979, "2079-07-04"}, {1980, "1980-07-04"},
                        {1999, "1999-07-04"}, {2026, "2026-07-04"}};
  for (const Case& c : cases) {
    // Only the header date varies; the table has one field and no records.
    dir_.writeFile("zo.dbf", DbfBuilder("NAME C 2").lastUpdate(c.storedAs, 7, 4).bytes());
    const ShowRun run = Run();
    EXPECT_NE(run.out.find("\nLast update    " + c.shown + "\n"), std::string::npos)
        << c.storedAs << ":\n" << run.out;
  }
}

TEST_F(ShowRunTest, RecordRangeAndChosenFields) {
  dir_.writeFile("zo.dbf", Trips().bytes());
  struct RangeCase {
    std::vector<std::string> args;
    std::string listing;  // what follows the structure
  };
  // Columns follow the order asked, TRASA before KOMU, whatever case the names were given in.
  const std::string heading =
      "Rec  Del  TRASA           KOMU\n"
      "---  ---  --------------  ------------\n";
  // An end past the last record, 2-99, stops at record 3; a start past it leaves only the heading
  // and the placeholder line.
  const std::vector<RangeCase> cases = {
      {{"--records", "2-3", "--fields", "trasa,komu"},
       heading + "  2   *   Plzen - Praha   Svoboda\n  3       Liberec         Cerna\n"},
      {{"--from", "3", "--fields=TRASA,KOMU"}, heading + "  3       Liberec         Cerna\n"},
      {{"--to", "1", "--fields", "TRASA,KOMU"},
       heading + "  1       Praha - Brno    Novak, Brno\n"},
      {{"--records", "2-99", "--fields", "TRASA,KOMU"},
       heading + "  2   *   Plzen - Praha   Svoboda\n  3       Liberec         Cerna\n"},
      {{"--from", "4", "--fields", "TRASA,KOMU"}, heading + "(no records to show)\n"},
  };
  // Each case compares everything from the heading on, so the structure part need not be repeated.
  for (const RangeCase& c : cases) {
    const ShowRun run = Run(c.args);
    const std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.exitCode, 0) << label << run.err;
    const auto listing = run.out.find("Rec  Del");
    ASSERT_NE(listing, std::string::npos) << label << run.out;
    EXPECT_EQ(run.out.substr(listing), c.listing) << label;
  }
}

TEST_F(ShowRunTest, MemoTextsOnOneLineCutToTheColumn) {
  DbtBuilder memo;
  // The line break between the two lines of this memo shows as a single space in the listing.
  const uint32_t shortText = memo.add("Regular run.\r\nDriver: Novak");
  const uint32_t longText = memo.add(std::string(600, 'm'));  // spans two blocks
  memo.writeTo(dir_.at("zo.dbt"));
  // Version 0x83 marks a table with a memo file; block 0 stands for no memo, so Bob's cell stays
  // empty.
  DbfBuilder("KOMU C 8, NOTE M 10")
      .version(0x83)
      .record({"Ann", MemoBlock(shortText)})
      .record({"Bob", MemoBlock(0)})
      .record({"Cid", MemoBlock(longText)})
      .writeTo(dir_.at("zo.dbf"));
  const ShowRun run = Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Memo file      zo.dbt\nVersion byte   0x83\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("    2  NOTE        Memo           10         0\n"), std::string::npos)
      << run.out;
  const auto listing = run.out.find("Rec  Del");
  ASSERT_NE(listing, std::string::npos) << run.out;
  // NOTE shows 30 columns wide; a longer text keeps 27 characters and ends in three dots, 27 + 3 =
  // 30.
  EXPECT_EQ(run.out.substr(listing),
            "Rec  Del  KOMU      NOTE\n"
            "---  ---  --------  ------------------------------\n"
            "  1       Ann       Regular run. Driver: Novak\n"
            "  2       Bob\n"
            "  3       Cid       " +
                std::string(27, 'm') + "...\n");
}

TEST_F(ShowRunTest, NeverWritesTheTableOrItsMemoFile) {
  DbtBuilder memo;
  const uint32_t block = memo.add("text");
  memo.writeTo(dir_.at("zo.dbt"));
  // No end-of-file byte and a stale record count: a header rewrite would change both.
  DbfBuilder("KOMU C 8, NOTE M 10")
      .version(0x83)
      .storedRecordCount(7)
      .record({"Ann", MemoBlock(block)})
      .record({"Bob", MemoBlock(block)}, '*')
      .tail("")
      .writeTo(dir_.at("zo.dbf"));
  // The files are dated about 400 days back, so even a rewrite of the same bytes would show as a
  // new modification time.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const char* name : {"zo.dbf", "zo.dbt"}) fs::last_write_time(dir_.at(name), past);
  const std::string tableBefore = dir_.readFile("zo.dbf");
  const std::string memoBefore = dir_.readFile("zo.dbt");

  // The runs include --fields NONE, which fails on an unknown field; even a refused run must leave
  // both files as they were.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"--records", "2"},
                                               {"--fields", "NOTE"},
                                               {"--fields", "NONE"}}) {
    (void)Run(args);
    const std::string label = ::testing::PrintToString(args);
    EXPECT_EQ(dir_.readFile("zo.dbf"), tableBefore) << label;
    EXPECT_EQ(dir_.readFile("zo.dbt"), memoBefore) << label;
    EXPECT_EQ(fs::last_write_time(dir_.at("zo.dbf")), past) << label;
    EXPECT_EQ(fs::last_write_time(dir_.at("zo.dbt")), past) << label;
  }
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"zo.dbf", "zo.dbt"}));
}

TEST_F(ShowRunTest, TablesThatCannotBeReadGiveTheToolsMessage) {
  struct FailureCase {
    const char* what;
    std::string table;  // bytes of zo.dbf; empty: no table file
    bool memoFile;
    std::string message;
  };
  const DbfBuilder plain("KOMU C 8");
  // Cut to 20 bytes, the header is shorter than its fixed 32 bytes, and version 0x04 or field type
  // Y is not accepted; all three give the corruption message.
  const std::vector<FailureCase> cases = {
      {"no table", "", false, "Error DBFNTX/1001  Open error: zo.dbf (DOS Error 2)\n"},
      {"unknown version byte", DbfBuilder("KOMU C 8").version(0x04).bytes(), false,
       "Error DBFNTX/1012  Corruption detected: zo.dbf\n"},
      {"unknown field type", DbfBuilder("KOMU Y 8").bytes(), false,
       "Error DBFNTX/1012  Corruption detected: zo.dbf\n"},
      {"header cut short", plain.bytes().substr(0, 20), false,
       "Error DBFNTX/1012  Corruption detected: zo.dbf\n"},
      {"memo file missing", DbfBuilder("NOTE M 10").version(0x83).bytes(), false,
       "Error DBFNTX/1001  Open error: zo.dbt\n"},
  };
  for (const FailureCase& c : cases) {
    // Removed first so that the no-table case really has no file left over from a previous case.
    fs::remove(dir_.at("zo.dbf"));
    if (!c.table.empty()) dir_.writeFile("zo.dbf", c.table);
    const ShowRun run = Run();
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_EQ(run.err, c.message) << c.what;
    // A failed run prints only to the error stream and ends with status 1.
    EXPECT_EQ(run.out, "") << c.what;
    // No error log, no other file: the viewer leaves the directory as it was.
    EXPECT_FALSE(fs::exists(dir_.at("error.log"))) << c.what;
  }
}

TEST_F(ShowRunTest, TableHeldByAnotherProgram) {
  dir_.writeFile("zo.dbf", Trips().bytes());
  const auto expectRefused = [&](const char* what) {
    const ShowRun run = Run();
    EXPECT_EQ(run.exitCode, 1) << what;
    // Only the first line of the error output is compared, since the hint about another program
    // follows it on a second line.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "Error DBFNTX/1001  Open error: zo.dbf (DOS Error 32)\n")
        << what;
    EXPECT_NE(run.err.find("the table is held by another program"), std::string::npos)
        << what << ": " << run.err;
  };

  // An open for reading and writing that lets no one else read or write; the program must be
  // refused while this handle is held.
  platform::OpenRequest exclusive;
  exclusive.access = platform::Access::ReadWrite;
  exclusive.othersMayRead = false;
  exclusive.othersMayWrite = false;
  const auto held = platform::Files().open(dir_.at("zo.dbf"), exclusive);
  // The test stops if the exclusive handle could not be had, since the refusal would then prove
  // nothing.
  ASSERT_TRUE(held.ok());
  expectRefused("an exclusive open");
  (void)platform::Files().close(held.value);

  // A lock over the whole file, by a program that knows nothing of sharing.
  for (const ForeignLock::Kind kind : {ForeignLock::Kind::Exclusive, ForeignLock::Kind::Shared}) {
    // A fresh lock object per kind; both a shared and an exclusive lock over the whole file must
    // refuse the open.
    const ForeignLock lock(dir_.at("zo.dbf"), kind);
    ASSERT_TRUE(lock.held());
    expectRefused(kind == ForeignLock::Kind::Shared ? "a shared lock" : "an exclusive lock");
  }
}

TEST_F(ShowRunTest, TableNamedWithADirectoryAndNoExtension) {
  dir_.writeFile("data/2024.dbf", Trips().bytes());
  // The name has a directory and no extension; the listing shows the .dbf that was added to find
  // the file.
  const ShowRun run = Run({"--records", "1", "--fields", "KOMU", "data/2024"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Table          data/2024.dbf\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  1       Novak, Brno\n"), std::string::npos) << run.out;
}

TEST_F(ShowRunTest, EmptyTable) {
  // A table with a field and no records still lists its structure, and the placeholder follows the
  // heading.
  DbfBuilder("KOMU C 8").writeTo(dir_.at("zo.dbf"));
  const ShowRun run = Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Records        0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("---  ---  --------\n(no records to show)\n"), std::string::npos)
      << run.out;
}

TEST_F(ShowRunTest, CommandLineMistakesAndHelp) {
  dir_.writeFile("zo.dbf", Trips().bytes());
  // PLATE passes option parsing, where field names are only upper-cased, and fails once the table
  // is open, with exit status 2 like other command-line mistakes.
  const ShowRun unknownField = Run({"--fields", "KOMU,PLATE"});
  EXPECT_EQ(unknownField.exitCode, 2);
  EXPECT_EQ(unknownField.out, "");
  EXPECT_EQ(unknownField.err,
            "veskaro-show: zo.dbf has no field PLATE (its fields: KOMU, AUTO, TRASA, KM, DATUM)\n");

  // An unknown option adds a second line pointing to --help.
  const ShowRun badOption = Run({"--lines", "3"});
  EXPECT_EQ(badOption.exitCode, 2);
  EXPECT_EQ(badOption.err,
            "veskaro-show: unknown option --lines\nTry 'veskaro-show --help' for more.\n");

  const ShowRun help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.substr(0, help.out.find('\n')), "Usage: veskaro-show [OPTION]... [TABLE]");
  EXPECT_EQ(help.err, "");

  // The expected text is built from the VESKARO_VERSION string literal.
  const ShowRun version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.out, "veskaro-show " VESKARO_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

// On a system whose names keep their case, a table from a DOS or Windows
// program comes as ZO.DBF with ZO.DBT, or with its extensions in mixed case.
TEST_F(ShowRunTest, TheMemoFileWhateverTheCaseOfItsExtension) {
  struct Case {
    std::string table;  // as stored and as named on the command line
    std::string memo;   // as stored
  };
  // The last case, all lower case, checks that the ordinary spelling keeps working.
  const Case cases[] = {{"ZO.DBF", "ZO.DBT"}, {"zo.dbf", "zo.DBT"}, {"Zo.Dbf", "Zo.dBt"},
                        {"zo.dbf", "zo.dbt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + " with " + c.memo);
    // The directory is emptied per case, since names that differ only in case would otherwise sit
    // side by side.
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    DbtBuilder memo;
    const uint32_t block = memo.add("Regular run.");
    memo.writeTo(dir_.at(c.memo));
    DbfBuilder("KOMU C 8, NOTE M 10")
        .version(0x83)
        .record({"Ann", MemoBlock(block)})
        .writeTo(dir_.at(c.table));
    // The table is named as stored, so the program must find the memo through the table's own
    // spelling.
    const ShowRun run = Run({c.table});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Memo file      " + c.memo + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  1       Ann       Regular run.\n"), std::string::npos) << run.out;
  }

  // With the lower-case spelling beside another, the lower-case one is read.
  fs::remove_all(dir_.path());
  fs::create_directories(dir_.path());
  DbtBuilder right;
  const uint32_t block = right.add("the right one");
  right.writeTo(dir_.at("zo.dbt"));
  DbtBuilder other;
  (void)other.add("another one");
  other.writeTo(dir_.at("zo.DBT"));
  DbfBuilder("NOTE M 10").version(0x83).record({MemoBlock(block)}).writeTo(dir_.at("zo.dbf"));
  const ShowRun both = Run();
  EXPECT_NE(both.out.find("  1       the right one\n"), std::string::npos) << both.out;

  // Without any spelling of it the message names the memo file the table needs.
  fs::remove(dir_.at("zo.dbt"));
  fs::remove(dir_.at("zo.DBT"));
  const ShowRun missing = Run();
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("Open error: zo.dbt"), std::string::npos) << missing.err;
}

// GDAL and other GIS programs name the code page in a .cpg file beside the
// table; --codepage still wins over it, and a file that names no known code
// page leaves the choice to the language driver.
TEST_F(ShowRunTest, TheCodePageFileBesideTheTable) {
  struct Case {
    std::string cpgName;  // empty: none
    std::string cpgText;
    std::vector<std::string> args;
    std::string stored;
    std::string codePage;  // what the structure listing says
    std::string shown;
  };
  // UTF-8 fields hold several bytes per letter, e.g. ř as 0xC5 0x99, while the other pages store
  // one; a file naming ISO-8859-2 leaves the choice to the driver byte, here 0, with the reason
  // saying why.
  const Case cases[] = {
      {"zo.cpg", "UTF-8\n", {}, "Dvo\xC5\x99\xC3\xA1k", "UTF-8 (zo.cpg)", "Dvořák"},
      {"zo.CPG", "1250", {}, "Dvo\xF8\xE1k", "1250 (zo.CPG)", "Dvořák"},
      {"zo.cpg", "ANSI 1251", {}, "\xCC\xEE\xF1\xEA\xE2\xE0", "1251 (zo.cpg)", "Москва"},
      {"zo.cpg", "CP1252\r\n", {}, "Gar\xE7on", "1252 (zo.cpg)", "Garçon"},
      {"zo.cpg", "1250", {"--codepage", "852"}, "Dvo\xFD\xA0k", "852 (--codepage)", "Dvořák"},
      {"zo.cpg", "ISO-8859-2", {}, "Gr\x81\xE1" "e",
       "437 (no language driver; zo.cpg names no known code page)", "Grüße"},
      {"", "", {"--codepage", "utf-8"}, "Dvo\xC5\x99\xC3\xA1k", "UTF-8 (--codepage)", "Dvořák"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    // Characters of several bytes still line the columns up.
    dir_.writeFile("zo.dbf",
                   DbfBuilder("NAME C 12, KM N 4").record({c.stored, "  12"}).bytes());
    if (!c.cpgName.empty()) dir_.writeFile(c.cpgName, c.cpgText);
    const ShowRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\nCode page      " + c.codePage + "\n"), std::string::npos) << run.out;
    // NAME is 12 columns wide whatever bytes its characters take, then KM.
    const std::size_t characters = c.shown == "Grüße" ? 5 : 6;
    EXPECT_NE(run.out.find("\n  1       " + c.shown + std::string(12 - characters, ' ') + "    12\n"),
              std::string::npos)
        << run.out;
  }

  // A pipe in place of the code page file is not read: it would never end.
  fs::remove_all(dir_.path());
  fs::create_directories(dir_.path());
  dir_.writeFile("zo.dbf", DbfBuilder("NAME C 12").record({"Gr\x81\xE1" "e"}).bytes());
  ASSERT_EQ(mkfifo(dir_.at("zo.cpg").c_str(), 0600), 0);
  const ShowRun run = Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // With a named pipe at zo.cpg, the choice falls back to the driver and the reason does not
  // mention zo.cpg.
  EXPECT_NE(run.out.find("\nCode page      437 (no language driver)\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace vk
