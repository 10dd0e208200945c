// Writes the cases that scripts/windows_compare.py runs through the Linux
// build and the Windows build: one directory per case with the files the run
// starts from, and cases.txt, one line per case:
//   name TAB file to make read-only ("-" for none) [TAB argument]...
// The two builds must leave the same files and exit codes in every case.
//
//   write_compare_cases DIR
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testing/dbf_builder.h"

namespace vk {
namespace {

namespace fs = std::filesystem;

// Each case becomes one directory named by name and one line of cases.txt. write fills that
// directory with the starting files, readOnly goes into the second column, and args become the
// remaining columns. A case that leaves args alone runs with the single argument //NOALERT.
struct CompareCase {
  std::string name;
  std::function<void(const fs::path&)> write;
  std::string readOnly = "-";
  std::vector<std::string> args = {"//NOALERT"};
};

// A case whose only file is this table.
std::function<void(const fs::path&)> Table(DbfBuilder table) {
  // The builder is captured by value, so the returned writer still holds it after Table returns.
  // WriteCases calls the writer once with the case's directory, and the table always lands in
  // zo.dbf.
  return [table](const fs::path& dir) { table.writeTo((dir / "zo.dbf").string()); };
}

// A case of this table and memo file.
std::function<void(const fs::path&)> TableAndMemo(DbfBuilder table, std::string memo) {
  // Both the builder and the memo bytes are captured by value, and the memo string goes to zo.dbt
  // byte for byte as it is.
  return [table, memo](const fs::path& dir) {
    table.writeTo((dir / "zo.dbf").string());
    WriteFileBytes((dir / "zo.dbt").string(), memo);
  };
}

// The bytes of a little-endian binary number.
std::string LittleEndian(uint64_t value, std::size_t length) {
  std::string bytes(length, '\0');
  // Byte i holds bits 8i to 8i+7, lowest first, and any bits above length bytes are dropped:
  // LittleEndian(70000, 4) gives 70 11 01 00 in hex, and LittleEndian(12345, 2) gives 39 30.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A table of one record with KOMU, AUTO and TRASA of the given kinds: every
// store converts a value of one kind or width into another, and the empty
// text stored into AUTO at the end fails unless AUTO takes texts.
CompareCase OneRecord(std::string name, const std::string& fields, std::vector<std::string> values) {
  // The case keeps the default readOnly and args, so it runs with //NOALERT and no read-only file.
  return {std::move(name), Table(DbfBuilder(fields).record(values))};
}

std::vector<CompareCase> FieldKindCases() {
  const std::string chars = "KOMU C 12, AUTO C 12, TRASA C 12, KM N 5";
  // A 300-character text fills KOMU C 300 exactly; the two records put it once into KOMU and once
  // into TRASA, with short texts in the other fields.
  const std::string wide(300, 'w');
  DbfBuilder widths("KOMU C 300, AUTO C 20, TRASA C 280");
  widths.record({wide, "", "narrow"}).record({"", "x", wide});
  return {
      {"char_fields", Table(DbfBuilder(chars)
                                .record({"Novak", "1B2 3456", "Praha-Brno", "  203"})
                                .record({"Dvorak", "", "Olomouc", "   98"}, '*')
                                .record({"", "2C3", "Plzen", "    1"}, 'E')
                                .record({"\xC8\xE1\x9A\x80\xFF", "\x01\x1A", "  lead", "-9999"}))},
      {"char_narrow_auto",
       Table(DbfBuilder("KOMU C 10, AUTO C 4, TRASA C 6").record({"ABCDEFGHIJ", "xyz", "123456"}))},
      {"char_longer_than_255", Table(widths)},
      {"char_header_kept", Table(DbfBuilder("TRASA C 3, KOMU C 3, AUTO C 3")
                                     .lastUpdate(1999, 12, 31)
                                     .storedRecordCount(7)
                                     .language(0x57)
                                     .record({"abc", "def", "ghi"})
                                     .record({"jkl", "mno", "pqr"})
                                     .tail("\x1A" "tail"))},
      {"empty_table", Table(DbfBuilder("KOMU C 5, AUTO C 5, TRASA C 5"))},
      // Numbers through other widths and decimals: rounding, signs below 1,
      // overflow to asterisks, more digits than a double holds.
      OneRecord("numeric_round_half", "KOMU N 10.3, AUTO N 8.2, TRASA N 6.1",
                {"     2.675", "", "  -0.05"}),
      OneRecord("numeric_small_negative", "KOMU N 8.4, AUTO N 6.2, TRASA N 4",
                {" -0.0050", "", "-999"}),
      OneRecord("numeric_overflow", "KOMU N 12.2, AUTO N 5.1, TRASA N 3",
                {"  123456.78", "", "99.5"}),
      OneRecord("numeric_many_decimals", "KOMU N 40.30, AUTO N 20.18, TRASA N 36.33",
                {"   1.123456789012345678901234567890", "",
                 "0.000000000000000000000000000123456"}),
      OneRecord("numeric_wide_integer", "KOMU N 25, AUTO N 21.1, TRASA N 19",
                {"  12345678901234567890123", "", "9223372036854775807"}),
      OneRecord("numeric_odd_texts", "KOMU N 10.2, AUTO N 10.2, TRASA N 8",
                {"  1.2e3 xy", "", "  - 12.5"}),
      OneRecord("float_fields", "KOMU F 12.5, AUTO F 9.3, TRASA F 15.7",
                {"   3.14159", "", "      -1.0000001"}),
      OneRecord("integer_kinds", "KOMU I 4, AUTO I 2, TRASA I 8",
                {LittleEndian(70000, 4), "", LittleEndian(INT64_MAX, 8)}),
      OneRecord("integer_into_numeric", "KOMU I 4, AUTO N 5.2, TRASA 2 2",
                {LittleEndian(0xFFFFFF85u, 4), "", LittleEndian(12345, 2)}),
      OneRecord("double_fields", "KOMU B 8, AUTO N 22.18, TRASA 8 8",
                {LittleEndian(0x3FD5555555555555u, 8), "",  // 1/3
                 LittleEndian(0x7FF0000000000000u, 8)}),   // infinity
      OneRecord("date_fields", "KOMU D 8, AUTO D 3, TRASA D 8", {"20240229", "", "19000101"}),
      OneRecord("date_bad_texts", "KOMU D 8, AUTO D 8, TRASA D 8", {"20230230", "", "2024ab01"}),
      OneRecord("date_blank", "KOMU D 8, AUTO D 8, TRASA D 8", {"        ", "", "99991231"}),
      OneRecord("logical_fields", "KOMU L 1, AUTO L 1, TRASA L 1", {"y", "", "?"}),
      OneRecord("date_into_char_auto", "KOMU D 8, AUTO C 8, TRASA C 8", {"20240115", "", "x"}),
      OneRecord("number_into_integer_overflow", "KOMU N 10, AUTO I 2, TRASA N 10",
                {"1234567890", "", "        -1"}),
  };
}

// Texts around the block edges, an empty memo (block 0) and a text of many blocks.
std::vector<std::string> MemoTexts() {
  // There are eight texts in all: the empty one, a short one, one of 5000 bytes, and five whose
  // lengths sit at and beside 512 and 1024.
  std::vector<std::string> texts = {"", "first text", std::string(5000, 'm')};
  for (const std::size_t length : {510, 511, 512, 1023, 1024}) {
    // Each length picks its own letter, 'a' + length % 26: 510 gives 'q', 512 gives 's' and 1024
    // gives 'k', so texts of near lengths also differ in content.
    texts.push_back(std::string(length, static_cast<char>('a' + length % 26)));
  }
  return texts;
}

// A memo table of the given version and block field width: KOMU and TRASA
// take every pair of the texts above, AUTO starts empty.
CompareCase MemoCase(std::string name, uint8_t version, uint8_t flags, unsigned blockWidth) {
  const std::string width = std::to_string(blockWidth);
  DbfBuilder table("KOMU M " + width + ", AUTO M " + width + ", TRASA M " + width);
  table.version(version).tableFlags(flags);
  DbtBuilder memo;
  const auto block = [&](const std::string& text) {
    // An empty text adds nothing to the memo and stores block 0. Any other text is added anew each
    // time, so a text used by several records gets a block of its own in each.
    const uint32_t at = text.empty() ? 0 : memo.add(text);
    // Only a width of 4 takes MemoBlockBinary; every other width takes MemoBlock.
    return blockWidth == 4 ? MemoBlockBinary(at) : MemoBlock(at);
  };
  const std::vector<std::string> texts = MemoTexts();
  // Every KOMU text meets every TRASA text, giving 8 × 8 = 64 records. The elements of a braced
  // list are evaluated left to right, so KOMU's text always goes into the memo before TRASA's.
  for (const std::string& komu : texts) {
    for (const std::string& trasa : texts) table.record({block(komu), block(""), block(trasa)});
  }
  return {std::move(name), TableAndMemo(table, memo.bytes())};
}

std::vector<CompareCase> MemoCases() {
  DbtBuilder mixedMemo;
  // The memo holds this one text. The first record's KOMU points at it, and the second record's
  // KOMU points at block 0.
  const uint32_t text = mixedMemo.add("a memo text longer than the character field");
  DbfBuilder mixed("KOMU M 10, AUTO C 12, TRASA C 20");
  mixed.version(0x83).record({MemoBlock(text), "", "into the memo"}).record({MemoBlock(0), "x", ""});
  DbfBuilder intoMemo("KOMU C 10, AUTO M 10, TRASA C 10");
  // Here AUTO is the memo field and starts at block 0, and the memo file written beside it is an
  // empty builder's bytes.
  intoMemo.version(0x83).record({"komu", MemoBlock(0), "trasa"});
  return {
      MemoCase("memo_dbase3", 0x83, 0, 10),
      MemoCase("memo_version_f5", 0xF5, 0, 10),
      MemoCase("memo_flagged_binary_blocks", 0x30, 0x02, 4),
      {"memo_into_char_auto", TableAndMemo(mixed, mixedMemo.bytes())},
      {"char_through_memo_auto", TableAndMemo(intoMemo, DbtBuilder().bytes())},
  };
}

// Enough records to pass many record windows, the read-ahead and the
// flushes in the background (20 MB: one after every 16 MiB written).
std::vector<CompareCase> LongCases() {
  DbfBuilder table("KOMU C 10, AUTO C 10, TRASA C 12");
  // 600000 records of 32 field bytes each make about 19.2 MB of field data, which passes the 16
  // MiB mark once. Every thirteenth record, starting with record 0, takes '*' in place of ' '.
  for (int n = 0; n < 600000; ++n) {
    table.record({"k" + std::to_string(n), "a", "t" + std::to_string(n * 7)}, n % 13 == 0 ? '*' : ' ');
  }
  DbfBuilder memoTable("KOMU M 10, AUTO M 10, TRASA M 10");
  memoTable.version(0x83);
  DbtBuilder memo;
  for (int n = 0; n < 2000; ++n) {
    // KOMU's length cycles through 0 to 699 repeated 'k's ahead of the record number. Each record
    // adds two texts to the memo, 4000 in all.
    const std::string komu = std::string(static_cast<std::size_t>(n % 700), 'k') + std::to_string(n);
    memoTable.record({MemoBlock(memo.add(komu)), "", MemoBlock(memo.add("t" + std::to_string(n)))});
  }
  return {{"long_char_table", Table(table)},
          {"long_memo_table", TableAndMemo(memoTable, memo.bytes())}};
}

// 129 is 32 + 3 × 32 + 1, the length that three descriptors and their terminator fill. Any other
// value states a header that does not match the descriptors.
std::string ThreeFields(uint16_t headerLength) {
  return DbfBuilder("KOMU C 4, AUTO C 4, TRASA C 4")
      .headerLength(headerLength)
      .record({"kkkk", "aaaa", "tttt"})
      .bytes();
}

std::function<void(const fs::path&)> Files(std::string table, std::string memo = {}) {
  return [table, memo](const fs::path& dir) {
    // The table is always written, so Files("") leaves a zero-byte zo.dbf, while an empty memo
    // means no zo.dbt at all.
    WriteFileBytes((dir / "zo.dbf").string(), table);
    if (!memo.empty()) WriteFileBytes((dir / "zo.dbt").string(), memo);
  };
}

std::vector<CompareCase> DamagedCases() {
  const std::string memoFields = "KOMU M 10, AUTO M 10, TRASA M 10";
  DbtBuilder kept;
  const uint32_t first = kept.add("first text");
  const uint32_t second = kept.add("second text");
  // The caller's KOMU and TRASA go into the record as they are, so a case can store text that is
  // no block number at all; AUTO always holds block 0.
  const auto memoTable = [&](const std::string& komu, const std::string& trasa) {
    return DbfBuilder(memoFields).version(0x83).record({komu, MemoBlock(0), trasa}).bytes();
  };
  // natural is the undamaged file. Cutting it to 128 bytes ends it one byte inside the 129-byte
  // header, cutting it to 20 bytes ends it inside the first 32, and dropping 5 bytes cuts the only
  // record short.
  const std::string natural = ThreeFields(129);
  // descriptors_cut_short states a 4000-byte header but keeps only 150 bytes.
  // record_longer_than_65535 has 65530 + 4 + 4 = 65538 field bytes and no records. The nextFree
  // cases copy kept and change only its next free block.
  return {
      {"header_length_below_32", Files(ThreeFields(20))},
      {"descriptors_cut_short", Files(ThreeFields(4000).substr(0, 150))},
      {"shorter_than_header", Files(natural.substr(0, 128))},
      {"truncated_header", Files(natural.substr(0, 20))},
      {"truncated_last_record", Files(natural.substr(0, natural.size() - 5))},
      {"bad_version", Files(DbfBuilder("KOMU C 4, AUTO C 4, TRASA C 4").version(0x02).record({"a", "b", "c"}).bytes())},
      {"no_descriptor_terminator",
       Files(DbfBuilder("KOMU C 4, AUTO C 4, TRASA C 4").withoutTerminator().record({"a", "b", "c"}).bytes())},
      {"record_longer_than_65535", Files(DbfBuilder("KOMU C 65530, AUTO C 4, TRASA C 4").bytes())},
      {"unknown_field_type", Files(DbfBuilder("KOMU C 4, AUTO X 4, TRASA C 4").record({"a", "b", "c"}).bytes())},
      {"empty_table_file", Files("")},
      {"memo_block_past_end", Files(memoTable(MemoBlock(99999), MemoBlock(first)), kept.bytes())},
      {"memo_block_garbage", Files(memoTable("  12ab    ", "-5        "), kept.bytes())},
      {"memo_next_free_zero",
       Files(memoTable(MemoBlock(first), MemoBlock(second)), DbtBuilder(kept).nextFree(0).bytes())},
      {"memo_next_free_far_beyond",
       Files(memoTable(MemoBlock(first), MemoBlock(second)), DbtBuilder(kept).nextFree(0x7FFFFFF0).bytes())},
      {"memo_short_header", Files(memoTable(MemoBlock(1), MemoBlock(0)), std::string(100, '\0'))},
      {"memo_without_terminator",
       Files(memoTable(MemoBlock(1), MemoBlock(0)), DbtBuilder().rawAt(1, "no end mark").bytes())},
  };
}

// Runs that end through the error handler, and the options.
std::vector<CompareCase> ErrorCases() {
  const DbfBuilder table = DbfBuilder("KOMU C 8, AUTO C 8, TRASA C 8").record({"Novak", "", "Praha"});
  DbfBuilder memoTable("KOMU M 10, AUTO M 10, TRASA M 10");
  memoTable.version(0x83).record({MemoBlock(1), MemoBlock(0), MemoBlock(0)});
  DbtBuilder memo;
  memo.add("text");
  // nothing writes no file, so missing_table starts from an empty directory.
  const auto nothing = [](const fs::path&) {};
  const auto logDirectory = [](const fs::path& dir) { fs::create_directory(dir / "error.log"); };
  // The old log of 5000 '~' is the file the run must replace, and in log_read_only it is the file
  // made read-only.
  const auto oldLog = [](const fs::path& dir) {
    WriteFileBytes((dir / "error.log").string(), std::string(5000, '~'));
  };
  const auto writeMemoTable = TableAndMemo(memoTable, memo.bytes());
  // option keeps the plain one-record table and replaces the default arguments entirely, so these
  // runs get no //NOALERT unless args lists it.
  const auto option = [&](std::string name, std::vector<std::string> args) {
    return CompareCase{std::move(name), Table(table), "-", std::move(args)};
  };
  return {
      {"missing_table", nothing},
      {"missing_auto", Table(DbfBuilder("KOMU C 8, TRASA C 8").record({"Novak", "Praha"}))},
      {"missing_komu", Table(DbfBuilder("AUTO C 8, TRASA C 8").record({"", "Praha"}))},
      {"read_only_table", Table(table), "zo.dbf"},
      {"read_only_memo", writeMemoTable, "zo.dbt"},
      {"memo_file_missing", Table(memoTable)},
      {"memo_file_is_directory",
       [memoTable](const fs::path& dir) {
         // A valid memo table is written with a directory where its memo file belongs.
         memoTable.writeTo((dir / "zo.dbf").string());
         fs::create_directory(dir / "zo.dbt");
       }},
      {"table_is_directory", [](const fs::path& dir) { fs::create_directory(dir / "zo.dbf"); }},
      {"log_is_directory", logDirectory},
      {"log_read_only", oldLog, "error.log"},
      {"log_replaced", oldLog},
      {"without_noalert", Table(DbfBuilder("KOMU C 8, TRASA C 8").record({"a", "b"})), "-", {}},
      option("option_help", {"--help"}),
      option("option_version", {"--version"}),
      option("option_unknown", {"-n"}),
      option("arguments_ignored", {"//NOALERT", "zo.dbf", "//unknown"}),
  };
}

int WriteCases(const fs::path& root) {
  std::vector<CompareCase> cases;
  // Each part is copied out of the initializer list before its cases are appended. This order is
  // the order of lines in cases.txt.
  for (auto part : {FieldKindCases(), MemoCases(), LongCases(), DamagedCases(), ErrorCases()}) {
    cases.insert(cases.end(), part.begin(), part.end());
  }
  // These filesystem calls use the throwing overloads, so a directory that cannot be made ends the
  // program with an exception rather than with exit 1.
  fs::create_directories(root);
  // The list is opened with trunc, so cases.txt lists only the cases of this run.
  std::ofstream list(root / "cases.txt", std::ios::binary | std::ios::trunc);
  for (const CompareCase& c : cases) {
    const fs::path dir = root / c.name;
    // remove_all clears files left by an earlier write, so each directory holds only what write
    // makes. Names must therefore be unique: a repeated name would erase the earlier case's files
    // while cases.txt still lists both.
    fs::remove_all(dir);
    fs::create_directory(dir);
    c.write(dir);
    // Columns are tab-separated and args follow readOnly directly, so a case with empty args, like
    // without_noalert, ends its line after readOnly.
    list << c.name << '\t' << c.readOnly;
    for (const std::string& arg : c.args) list << '\t' << arg;
    list << '\n';
  }
  list.close();
  // The builders report a bad description or a failed write as a failure
  // outside any test.
  const bool failed = ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
  // Every case is written before this check, so a failed builder still leaves the other
  // directories. The result is 1 if the list could not be written or any builder failed, and 0
  // otherwise.
  return !list.good() || failed ? 1 : 0;
}

}  // namespace
}  // namespace vk

int main(int argc, char** argv) {
  // Exit 2 marks a wrong call, kept apart from the 1 that WriteCases returns for a failed write.
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_compare_cases DIR\n");
    return 2;
  }
  return vk::WriteCases(argv[1]);
}
