#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/run_state.h"
#include "error/fatal.h"
#include "testing/table_fixture.h"
#include "table/work_areas.h"
#include "testing/dbf_builder.h"
#include "testing/fault_file_system.h"
#include "testing/scripted_handler.h"

namespace vk {
namespace {

class MemoFile : public TableFixture {
 protected:
  // zo.dbt holding `text`, zo.dbf with one record whose NOTE M 10 names it,
  // opened (in shared use or not) on that record, loaded and marked changed,
  // locked first in shared use.
  void OpenOneText(const std::string& text, bool shared = false) {
    DbtBuilder memo;
    const uint32_t block = memo.add(text);
    memo.writeTo(Path("zo.dbt"));
    DbfBuilder("NOTE M 10").record({MemoBlock(block)}).writeTo(Path("zo.dbf"));
    Use("zo", Value::Logical(shared));
    ASSERT_NE(Area(), nullptr);
    if (shared) {
      ASSERT_TRUE(Area()->LockRecord(1, false));
    }
    ASSERT_TRUE(Area()->cursor().LoadRecord());
    ASSERT_TRUE(Area()->cursor().MarkRecordChanged());
  }
};

std::string Block(const std::string& memo, uint32_t block, std::size_t bytes = 512) {
  return memo.substr(static_cast<std::size_t>(block) * 512, bytes);
}

std::string Pattern(std::size_t length) {
  std::string text(length, '\0');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

TEST_F(MemoFile, TextsReadUpToTheirTerminatorOrTheEndOfTheFile) {
  struct Case {
    const char* what;
    std::string field;  // bytes of the Memo field
    std::string expected;
  };
  DbtBuilder memo;
  const uint32_t plain = memo.add("hello");
  const uint32_t zeros = memo.add(std::string("a\0b\0", 4));
  const uint32_t stop = memo.add("before\x1A" "after");
  const uint32_t whole = memo.add(Pattern(512));
  const uint32_t long_ = memo.add(Pattern(1300));
  // Texts around the pieces a text is read in (4096 bytes, then twice as many).
  const uint32_t piece = memo.add(Pattern(4096));  // its mark opens the second piece
  const uint32_t pieceLess = memo.add(Pattern(4095));
  const uint32_t piecePlus = memo.add(Pattern(4097));
  const uint32_t twoPieces = memo.add(Pattern(12288));
  const uint32_t manyPieces = memo.add(Pattern(30000));
  memo.rawAt(123, "spaced\x1A");
  memo.rawAt(130, "unterminated");
  const Case cases[] = {
      {"a short text", MemoBlock(plain), "hello"},
      {"zero bytes inside", MemoBlock(zeros), std::string("a\0b\0", 4)},
      {"0x1A inside ends it", MemoBlock(stop), "before"},
      {"exactly one block", MemoBlock(whole), Pattern(512)},
      {"over several blocks", MemoBlock(long_), Pattern(1300)},
      {"blanks between the digits", "   12  3  ", "spaced"},
      {"a first piece of text, then its mark", MemoBlock(piece), Pattern(4096)},
      {"one byte short of a piece", MemoBlock(pieceLess), Pattern(4095)},
      {"one byte over a piece", MemoBlock(piecePlus), Pattern(4097)},
      {"two pieces exactly", MemoBlock(twoPieces), Pattern(12288)},
      {"many pieces", MemoBlock(manyPieces), Pattern(30000)},
      {"no terminator before the end of the file", MemoBlock(130), "unterminated"},
      {"block past the end of the file", MemoBlock(5000), ""},
      {"block 0", MemoBlock(0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHandler handler({});
    memo.writeTo(Path("zo.dbt"));
    DbfBuilder("NOTE M 10").record({c.field}).writeTo(Path("zo.dbf"));
    Use("zo");
    ASSERT_NE(Area(), nullptr);
    ASSERT_TRUE(Area()->cursor().LoadRecord());
    EXPECT_EQ(Area()->MemoLength(1), c.expected.size());
    EXPECT_EQ(Area()->ReadMemo(1), c.expected);
    CloseAllWorkAreas();
  }
}

// A text without its mark runs to the end of the file, also over several of
// the pieces it is read in.
TEST_F(MemoFile, AnUnmarkedTextRunsToTheEndOfTheFile) {
  for (const std::size_t length : {4095u, 4096u, 4097u, 12288u, 12289u}) {
    SCOPED_TRACE(length);
    ScriptedHandler handler({});
    DbtBuilder().rawAt(3, Pattern(length)).writeTo(Path("zo.dbt"));
    DbfBuilder("NOTE M 10").record({MemoBlock(3)}).writeTo(Path("zo.dbf"));
    Use("zo");
    ASSERT_NE(Area(), nullptr);
    ASSERT_TRUE(Area()->cursor().LoadRecord());
    EXPECT_EQ(Area()->ReadMemo(1), Pattern(length));
    EXPECT_TRUE(handler.seen().empty());
    CloseAllWorkAreas();
  }
}

TEST_F(MemoFile, BinaryBlockNumbersInFieldsOfLengthFour) {
  ScriptedHandler handler({});
  DbtBuilder memo;
  memo.add("first");
  const uint32_t second = memo.add("second");
  memo.writeTo(Path("zo.dbt"));
  DbfBuilder("NOTE M 4").record({MemoBlockBinary(second)}).writeTo(Path("zo.dbf"));
  Use("zo");
  ASSERT_TRUE(Area()->cursor().LoadRecord());
  EXPECT_EQ(Area()->ReadMemo(1), "second");
  ASSERT_TRUE(Area()->cursor().MarkRecordChanged());
  ASSERT_TRUE(Area()->WriteMemo(1, Pattern(600)));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Area()->cursor().recordBuffer()) + 1, 4),
            MemoBlockBinary(3));
  ASSERT_TRUE(Area()->WriteMemo(1, ""));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Area()->cursor().recordBuffer()) + 1, 4),
            MemoBlockBinary(0));
}

// A field that names a block past the last one a memo file can have (the
// header's 32-bit next free block) names no text: neither read as empty nor
// taken modulo 2^32, which would give another text's block.
TEST_F(MemoFile, ABlockPastTheFormatsLastIsTheTablesCorruption) {
  struct Case {
    const char* what;
    const char* fields;
    std::string field;
    bool corrupt;
  };
  const Case cases[] = {
      {"ten digits past 32 bits, which would wrap to block 1", "NOTE M 10", "4294967297", true},
      {"ten nines", "NOTE M 10", "9999999999", true},
      {"the block the header cannot name a successor for", "NOTE M 10", "4294967295", true},
      {"four bytes of that block", "NOTE M 4", MemoBlockBinary(0xFFFFFFFF), true},
      {"the last block a text may start at: past the end, empty", "NOTE M 10", "4294967294", false},
      {"four bytes of that block: past the end, empty", "NOTE M 4", MemoBlockBinary(0xFFFFFFFE), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbtBuilder memo;
    (void)memo.add("first");
    memo.writeTo(Path("zo.dbt"));
    DbfBuilder(c.fields).version(0x83).record({c.field}).writeTo(Path("zo.dbf"));
    const std::string memoBefore = ReadFileBytes(Path("zo.dbt"));
    Use("zo");
    ASSERT_NE(Area(), nullptr);
    ASSERT_TRUE(Area()->cursor().LoadRecord());
    for (const bool write : {false, true}) {
      SCOPED_TRACE(write ? "storing a short text over it" : "reading it");
      ScriptedHandler handler({HandlerAnswer::Quit()});
      const auto use = [&] {
        if (write) {
          ASSERT_TRUE(Area()->cursor().MarkRecordChanged());
          ASSERT_TRUE(Area()->WriteMemo(1, "new"));
        } else {
          EXPECT_EQ(Area()->ReadMemo(1), "");
        }
      };
      if (c.corrupt) {
        EXPECT_THROW(use(), QuitUnwind);
        ASSERT_EQ(handler.seen().size(), 1u);
        const Error& error = handler.seen()[0];
        EXPECT_EQ(error.GenCode, 32);
        EXPECT_EQ(error.SubCode, 1012);
        EXPECT_EQ(error.FileName, Path("zo.dbf"));
        EXPECT_FALSE(error.CanRetry || error.CanDefault);
        EXPECT_EQ(ReadFileBytes(Path("zo.dbt")), memoBefore);
        TheRunState().reset();
      } else {
        use();
        EXPECT_TRUE(handler.seen().empty());
      }
    }
    CloseAllWorkAreas();
  }
}

// The last text of a memo file may run to its end without a 0x1A. An
// append gives it one at the old end before the gap, so that it keeps its
// length; a file that already ends in 0x1A is appended to as ever.
TEST_F(MemoFile, AnAppendEndsAnUnmarkedLastTextFirst) {
  struct Case {
    const char* what;
    std::string last;        // bytes of block 1 on, which end the file
    uint32_t block;          // where the appended text must land
    bool marked;             // a 0x1A was written at the old end
  };
  const Case cases[] = {
      {"an unmarked text ending inside its block", std::string(100, 'u'), 2, true},
      {"an unmarked text filling its block: the append takes the block after", std::string(512, 'u'),
       3, true},
      {"a text ending in one 0x1A", std::string(100, 'u') + "\x1A", 2, false},
      {"a text ending in 0x1A at its block's end", std::string(511, 'u') + "\x1A", 2, false},
  };
  const std::string appended = Pattern(600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHandler handler({});
    DbtBuilder().rawAt(1, c.last).nextFree(0).writeTo(Path("zo.dbt"));
    DbfBuilder("NOTE M 10, MORE M 10").record({MemoBlock(1), MemoBlock(0)}).writeTo(Path("zo.dbf"));
    const std::string before = ReadFileBytes(Path("zo.dbt"));
    Use("zo");
    ASSERT_NE(Area(), nullptr);
    ASSERT_TRUE(Area()->cursor().LoadRecord());
    ASSERT_TRUE(Area()->cursor().MarkRecordChanged());
    ASSERT_TRUE(Area()->WriteMemo(2, appended));
    EXPECT_EQ(Area()->ReadMemo(1), c.last.substr(0, c.marked ? c.last.size() : c.last.size() - 1));
    CloseAllWorkAreas();

    std::string expected = before;
    if (c.marked) expected += '\x1A';
    expected.resize(std::size_t{c.block} * 512, '\0');
    expected += appended + std::string(2 * 512 - appended.size(), '\x1A');
    const uint32_t next = c.block + 2;
    expected.replace(0, 4, std::string(reinterpret_cast<const char*>(&next), 4));
    EXPECT_EQ(ReadFileBytes(Path("zo.dbt")), expected);
    EXPECT_TRUE(handler.seen().empty());
  }
}

TEST_F(MemoFile, WritesGoInPlaceOrAreAppendedWithTheirTerminator) {
  struct Case {
    const char* what;
    uint32_t fieldBlock;   // the field's block before the store
    uint32_t storedNext;   // the memo header's next free block
    std::size_t length;    // of the text stored
    uint32_t block;        // where it must land
    uint32_t next;         // next free block afterwards
  };
  // The memo file holds texts in blocks 1 to 9 (block 7 among them).
  const Case cases[] = {
      {"510 bytes over an existing text: in place", 7, 10, 510, 7, 10},
      {"1 byte in place", 7, 10, 1, 7, 10},
      {"511 bytes: appended, its two end marks reach into a block of their own", 7, 10, 511, 10,
       12},
      {"512 bytes: a whole block of 0x1A follows", 7, 10, 512, 10, 12},
      {"1023 bytes: the second end mark takes the next block", 7, 10, 1023, 10, 13},
      {"1024 bytes at next free block 10", 7, 10, 1024, 10, 13},
      {"next free block beyond the end: right after the end", 0, 20, 5, 10, 11},
      {"a field's block beyond the end: appended, not in place", 30, 10, 5, 10, 11},
      {"a field without a text: appended", 0, 10, 5, 10, 11},
      {"next free block 0: after the end of the file", 0, 0, 5, 10, 11},
      {"next free block inside the texts: after the end", 0, 3, 5, 10, 11},
      {"70000 bytes", 0, 10, 70000, 10, 147},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHandler handler({});
    DbtBuilder memo;
    for (int i = 1; i <= 9; ++i) memo.add(std::string(300, static_cast<char>('0' + i)));
    memo.nextFree(c.storedNext).writeTo(Path("zo.dbt"));
    const std::string before = ReadFileBytes(Path("zo.dbt"));
    DbfBuilder("NOTE M 10, AFTER C 2").record({MemoBlock(c.fieldBlock), "zz"}).writeTo(Path("zo.dbf"));
    Use("zo");
    WorkArea& area = *Area();
    ASSERT_TRUE(area.cursor().LoadRecord());
    ASSERT_TRUE(area.cursor().MarkRecordChanged());
    const std::string text = Pattern(c.length);
    ASSERT_TRUE(area.WriteMemo(1, text));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(area.cursor().recordBuffer()) + 1, 12),
              MemoBlock(c.block) + "zz");
    EXPECT_EQ(area.ReadMemo(1), text);
    CloseAllWorkAreas();

    const std::string after = ReadFileBytes(Path("zo.dbt"));
    // At least two 0x1A, up to the end of the last block.
    const std::size_t padding = (c.length + 2 + 511) / 512 * 512 - c.length;
    EXPECT_EQ(after.substr(static_cast<std::size_t>(c.block) * 512),
              text + std::string(padding, '\x1A') +
                  (c.block == 7 ? before.substr(8 * 512) : std::string()));
    const uint32_t next = static_cast<uint8_t>(after[0]) | static_cast<uint8_t>(after[1]) << 8 |
                          static_cast<uint8_t>(after[2]) << 16;
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(after.substr(4, 508), before.substr(4, 508));
    // Texts of other blocks are untouched.
    for (uint32_t b = 1; b <= 9; ++b) {
      if (b != c.block) {
        EXPECT_EQ(Block(after, b), Block(before, b)) << "block " << b;
      }
    }
  }
}

// A fatal error (memory exhausted while copying the text back into TRASA)
// ends the process in the middle of a record, after KOMU's block took TRASA's
// text in place: the record on disk names KOMU's text through AUTO's copy.
TEST_F(MemoFile, AProcessEndedInTheMiddleOfARecordLeavesItsTextsNamed) {
  const std::string komu = "komu " + Pattern(900);  // long: its copy is appended
  const std::string trasa = "trasa";                 // short: it goes in place
  DbtBuilder memo;
  DbfBuilder table("KOMU M 10, AUTO M 10, TRASA M 10");
  table.version(0x83);
  for (int n = 1; n <= 2; ++n) table.record({MemoBlock(memo.add(komu)), "", MemoBlock(memo.add(trasa))});
  memo.writeTo(Path("zo.dbt"));
  table.writeTo(Path("zo.dbf"));
  EXPECT_EXIT(
      {
        Use("zo");
        WorkArea& area = *Area();
        // The stores of lines 15 to 18, as the field store makes them.
        const auto move = [&area](int from, int to) {
          if (!area.cursor().LoadRecord()) std::abort();
          const std::string text = from == 0 ? std::string() : area.ReadMemo(from);
          if ((!area.cursor().recordChanged() && !area.cursor().MarkRecordChanged()) ||
              !area.WriteMemo(to, text)) {
            std::abort();
          }
        };
        for (int n = 1; n <= 2; ++n) {
          move(1, 2);
          move(3, 1);
          if (n == 2) fatalError(9006);
          move(2, 3);
          move(0, 2);
          if (!area.cursor().SkipPhysical(1)) std::abort();
        }
      },
      ::testing::ExitedWithCode(1), "Unrecoverable error 9006");
  const std::string dbf = ReadFileBytes(Path("zo.dbf"));
  const std::string dbt = ReadFileBytes(Path("zo.dbt"));
  const auto text = [&](int field) {
    const std::string digits = dbf.substr(table.recordOffset(2) + 1 + 10 * (field - 1), 10);
    const std::string bytes = Block(dbt, static_cast<uint32_t>(std::stoul(digits)), dbt.size());
    return bytes.substr(0, bytes.find('\x1A'));
  };
  EXPECT_EQ(text(1), trasa) << "KOMU's block took TRASA's text";
  EXPECT_EQ(text(2), komu) << "AUTO names KOMU's copy";
  EXPECT_EQ(text(3), trasa);
}

TEST_F(MemoFile, StoringTheEmptyTextBlanksTheFieldAndLeavesTheFile) {
  ScriptedHandler handler({});
  ASSERT_NO_FATAL_FAILURE(OpenOneText("old text"));
  const std::string before = ReadFileBytes(Path("zo.dbt"));
  ASSERT_TRUE(Area()->WriteMemo(1, ""));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Area()->cursor().recordBuffer()) + 1, 10),
            std::string(10, ' '));
  EXPECT_EQ(Area()->ReadMemo(1), "");
  CloseAllWorkAreas();
  EXPECT_EQ(ReadFileBytes(Path("zo.dbt")), before);
}

TEST_F(MemoFile, FailedTransfersAreReportedNamingTheMemoFile) {
  struct Case {
    const char* what;
    FileOp op;
    bool shorten;
    bool write;
    uint16_t genCode;
    uint16_t osCode;
  };
  const Case cases[] = {
      {"a refused read", FileOp::ReadAt, false, false, 23, 5},
      {"a refused write", FileOp::WriteAt, false, true, 24, 112},
      {"a short write", FileOp::WriteAt, true, true, 24, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHandler handler({HandlerAnswer::Quit()});
    ASSERT_NO_FATAL_FAILURE(OpenOneText("text"));
    FaultFileSystem faults(platform::Files());
    {
      platform::ScopedFileSystem guard(faults);
      if (c.shorten) {
        faults.shortenCall({c.op}, 1, 100);
      } else {
        faults.failCall({c.op}, 1, c.osCode);
      }
      if (c.write) {
        EXPECT_THROW((void)Area()->WriteMemo(1, Pattern(600)), QuitUnwind);
      } else {
        EXPECT_THROW((void)Area()->ReadMemo(1), QuitUnwind);
      }
    }
    ASSERT_EQ(handler.seen().size(), 1u);
    const Error& error = handler.seen()[0];
    EXPECT_EQ(error.SubSystem, "DBFNTX");
    EXPECT_EQ(error.GenCode, c.genCode);
    EXPECT_EQ(error.SubCode, c.genCode == 23 ? 1010 : 1011);
    EXPECT_EQ(error.FileName, Path("zo.dbt"));
    EXPECT_EQ(error.OsCode, c.osCode);
    // The field still names the old text.
    EXPECT_EQ(Area()->ReadMemo(1), "text");
    CloseAllWorkAreas();
    TheRunState().reset();
  }
}

// A text costs one read as long as it fits the first piece; in exclusive use
// the memo file's size is asked once, and appended texts still land where
// the file ends.
TEST_F(MemoFile, OneReadPerTextAndTheSizeOnceInExclusiveUse) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "exclusive");
    ScriptedHandler handler({});
    ASSERT_NO_FATAL_FAILURE(OpenOneText(Pattern(1300), shared));
    WorkArea& area = *Area();
    FaultFileSystem counter(platform::Files());
    {
      platform::ScopedFileSystem guard(counter);
      EXPECT_EQ(area.ReadMemo(1), Pattern(1300));
      EXPECT_EQ(counter.calls(FileOp::ReadAt), 1);
      ASSERT_TRUE(area.WriteMemo(1, Pattern(600)));  // blocks 4 and 5
      ASSERT_TRUE(area.WriteMemo(1, "in place"));    // over block 4
      ASSERT_TRUE(area.WriteMemo(1, Pattern(700)));  // blocks 6 and 7
      EXPECT_EQ(counter.calls(FileOp::Size), shared ? 3 : 1);
    }
    EXPECT_EQ(area.ReadMemo(1), Pattern(700));
    CloseAllWorkAreas();
    const std::string file = ReadFileBytes(Path("zo.dbt"));
    EXPECT_EQ(file.size(), 8u * 512);
    EXPECT_EQ(Block(file, 4, 9), "in place\x1A");
    EXPECT_EQ(Block(file, 6, 700), Pattern(700));
    EXPECT_EQ(Block(file, 0, 4), std::string("\x08\0\0\0", 4));
  }
}

// In exclusive use texts are read from a read-ahead of the memo file, which
// the area's own writes keep the same as the file: a text rewritten in place,
// an appended one and one cut short read back as written, without a call.
TEST_F(MemoFile, TheReadAheadReadsBackWhatTheAreaWrote) {
  ScriptedHandler handler({});
  ASSERT_NO_FATAL_FAILURE(OpenOneText(Pattern(1300), /*shared=*/false));
  WorkArea& area = *Area();
  FaultFileSystem counter(platform::Files());
  {
    platform::ScopedFileSystem guard(counter);
    EXPECT_EQ(area.ReadMemo(1), Pattern(1300));
    const char* texts[] = {"in place", "", "again in place"};
    for (const char* text : texts) {
      ASSERT_TRUE(area.WriteMemo(1, Pattern(600)));  // appended
      EXPECT_EQ(area.ReadMemo(1), Pattern(600));
      ASSERT_TRUE(area.WriteMemo(1, text));          // over its first block, or none
      EXPECT_EQ(area.ReadMemo(1), text);
      EXPECT_EQ(area.MemoLength(1), std::string(text).size());
    }
    EXPECT_EQ(counter.calls(FileOp::ReadAt), 1);
  }
  CloseAllWorkAreas();
}

TEST_F(MemoFile, SharedUseHoldsTheMemoLockForEachReadAndWriteOnly) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "exclusive");
    ScriptedHandler handler({});
    ASSERT_NO_FATAL_FAILURE(OpenOneText("text", shared));
    WorkArea& area = *Area();
    FaultFileSystem faults(platform::Files());
    {
      platform::ScopedFileSystem guard(faults);
      EXPECT_EQ(area.ReadMemo(1), "text");
      EXPECT_EQ(area.MemoLength(1), 4u);
      ASSERT_TRUE(area.WriteMemo(1, "new text"));
    }
    const int each = shared ? 3 : 0;
    EXPECT_EQ(faults.calls(FileOp::Lock), each);
    EXPECT_EQ(faults.calls(FileOp::Unlock), each);
    CloseAllWorkAreas();
  }
}

}  // namespace
}  // namespace vk
