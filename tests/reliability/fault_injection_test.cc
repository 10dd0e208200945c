// Every file call of the tool's run made to fail in turn, countdown style:
// for each operation of the file layer and each kind of fault (disk full,
// device error, a transfer cut short), call N fails for N = 1, 2, ... until
// the run no longer reaches an N-th call. Each run is checked for the error
// it raised, for the records it left and for how it ended, both with the
// answers the tool gives without anyone to ask (Quit) and with Default
// wherever an error allows it.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/run_state.h"
#include "platform/file_system.h"
#include "testing/dbf_builder.h"
#include "testing/fault_file_system.h"
#include "testing/scripted_handler.h"
#include "testing/temp_dir.h"
#include "testing/in_process_swap.h"
#include "tests/reliability/memo_text.h"

namespace vk {
namespace {

using Persistence = FaultFileSystem::Persistence;

// Past the run of loads after which the table is read ahead and records
// are written back together, so that those calls fail too.
constexpr uint32_t kRecords = 20;
constexpr std::size_t kFieldWidth = 10;

// KOMU and TRASA texts of record n, each unique: short and long ones (long
// ones span blocks and are appended, short ones are rewritten in place), and
// empty ones.
std::pair<std::string, std::string> TextsOf(uint32_t n) {
  const std::string number = std::to_string(n);
  switch (n % 4) {
    case 1:
      return {"komu " + number, "trasa " + number};
    case 2:
      return {"komu " + number + std::string(600, 'k'), ""};
    case 3:
      return {"", "trasa " + number};
    default:
      return {"komu " + number, "trasa " + number + std::string(700, 't')};
  }
}

struct Files {
  std::string table;
  std::string memo;
};

DbfBuilder TableLayout() { return DbfBuilder("KOMU M 10, AUTO M 10, TRASA M 10").version(0x83); }

Files Fixture() {
  DbtBuilder memo;
  DbfBuilder table = TableLayout();
  const auto block = [&memo](const std::string& text) {
    return text.empty() ? std::string() : MemoBlock(memo.add(text));
  };
  for (uint32_t n = 1; n <= kRecords; ++n) {
    const auto [komu, trasa] = TextsOf(n);
    const std::string komuBlock = block(komu);
    table.record({komuBlock, "", block(trasa)});
  }
  return {table.bytes(), memo.bytes()};
}

struct RecordTexts {
  std::string bytes;
  std::string komu, automobile, trasa;
};

RecordTexts RecordAt(const Files& files, uint32_t n) {
  const DbfBuilder layout = TableLayout();
  RecordTexts r;
  r.bytes = files.table.substr(layout.recordOffset(n), layout.recordLength());
  r.komu = MemoText(files.memo, std::string_view(r.bytes).substr(1, kFieldWidth));
  r.automobile = MemoText(files.memo, std::string_view(r.bytes).substr(1 + kFieldWidth, kFieldWidth));
  r.trasa = MemoText(files.memo, std::string_view(r.bytes).substr(1 + 2 * kFieldWidth, kFieldWidth));
  return r;
}

// Exchanged records first, then at most one record the run stopped in, which
// still names both of its texts, then untouched ones; the bytes outside the
// records never change. Writes failing from some call on leave the files as a
// run killed before that call would.
std::string CheckRecords(const Files& original, const Files& after) {
  const DbfBuilder layout = TableLayout();
  const std::size_t first = layout.recordOffset(1);
  const std::size_t end = layout.recordOffset(kRecords + 1);
  if (after.table.size() != original.table.size()) return "table size changed";
  if (after.table.compare(0, first, original.table, 0, first) != 0) return "header changed";
  if (after.table.compare(end, std::string::npos, original.table, end) != 0) return "tail changed";

  const auto exchanged = [&](uint32_t n) {
    const RecordTexts now = RecordAt(after, n);
    return now.komu == TextsOf(n).second && now.trasa == TextsOf(n).first &&
           now.automobile.empty();
  };
  const auto untouched = [&](uint32_t n) {
    const RecordTexts now = RecordAt(after, n);
    return now.bytes == RecordAt(original, n).bytes && now.komu == TextsOf(n).first &&
           now.trasa == TextsOf(n).second;
  };
  uint32_t n = 1;
  while (n <= kRecords && exchanged(n)) ++n;
  if (n <= kRecords && !untouched(n)) {
    const RecordTexts now = RecordAt(after, n);
    const auto holds = [&now](const std::string& text) {
      return text.empty() || now.komu == text || now.automobile == text || now.trasa == text;
    };
    if (!(holds(TextsOf(n).first) && holds(TextsOf(n).second))) {
      return "record " + std::to_string(n) + " lost a text where the run stopped";
    }
    ++n;
  }
  for (; n <= kRecords; ++n) {
    if (!untouched(n)) return "record " + std::to_string(n) + " changed after the run stopped";
  }
  return {};
}

struct FaultKind {
  const char* name;
  win32::Code code;  // kSuccess: the transfer is cut short instead
};

bool IsTransfer(FileOp op) {
  return op == FileOp::Read || op == FileOp::Write || op == FileOp::ReadAt ||
         op == FileOp::WriteAt;
}

// The errors a failed call may raise, by the call that failed.
bool Expected(FileOp op, const FaultKind& kind, const Error& e) {
  const uint16_t code = static_cast<uint16_t>(kind.code);
  const bool table = e.FileName == "zo.dbf";
  const bool memo = e.FileName == "zo.dbt";
  switch (op) {
    case FileOp::Open:  // the table with the system's code, the memo file without one
      return e.GenCode == 21 && e.SubCode == 1001 &&
             ((table && e.OsCode == code) || (memo && e.OsCode == 0));
    case FileOp::ReadAt:  // header or descriptors; a record; a memo text
      return (e.GenCode == 32 && e.SubCode == 1012 && table) ||
             (e.GenCode == 23 && e.SubCode == 1010 && (table || memo) && e.OsCode == code);
    case FileOp::WriteAt:  // a record; a memo text or header (a write cut short: code 0)
      return e.GenCode == 24 && e.SubCode == 1011 && (table || memo) && e.OsCode == code;
    case FileOp::Size:  // the table's record count at open; where the memo file ends
      return (e.GenCode == 23 && e.SubCode == 1010 && table && e.OsCode == code) ||
             (e.GenCode == 24 && e.SubCode == 1011 && memo && e.OsCode == code);
    case FileOp::Flush:  // what was written may not have reached the disk
    case FileOp::Close:  // nor what a file system writes back only at close
      return e.GenCode == 24 && e.SubCode == 1011 && (table || memo) && e.OsCode == code;
    default:
      return false;
  }
}

enum class Answers { Quit, DefaultWhereAllowed };

struct Outcome {
  bool fired = false;
  int exitCode = 0;
  bool quitGiven = false;
  std::vector<Error> seen;
  Files after;
};

Outcome RunWithFault(const Files& original, FileOp op, const FaultKind& kind, int n,
                     Persistence persistence, Answers answers) {
  // In memory where possible: the hundreds of runs flush the table each time.
  TempDir dir(TempDir::Enter::Yes, TempDir::Storage::Memory);
  WriteFileBytes(dir.at("zo.dbf"), original.table);
  WriteFileBytes(dir.at("zo.dbt"), original.memo);
  FaultFileSystem files(platform::NativeFileSystem());
  if (kind.code == win32::kSuccess) {
    files.shortenCall({op}, n, 1);
  } else {
    files.failCall({op}, n, kind.code, persistence);
  }
  Outcome outcome;
  {
    platform::ScopedFileSystem installed(files);
    ScriptedHandler handler({}, HandlerAnswer::Run([&](const Error& e) -> std::optional<Value> {
      if (answers == Answers::DefaultWhereAllowed && e.CanDefault) return Value::Logical(false);
      outcome.quitGiven = true;
      ops::ERRORLEVEL(Value::Integer(1));
      ops::QUIT_();
      return Value::Logical(false);
    }));
    outcome.exitCode = RunSwapInProcess();
    outcome.seen = handler.seen();
  }
  outcome.fired = files.faultsFired() > 0;
  outcome.after = {dir.readFile("zo.dbf"), dir.readFile("zo.dbt")};
  return outcome;
}

TEST(FaultInjection, EveryFailedFileCallEndsAsTheAnswerSaysAndKeepsTheRecords) {
  const Files original = Fixture();
  const Outcome clean = RunWithFault(original, FileOp::Open, {"none", 1}, 1000, Persistence::Once,
                                     Answers::Quit);
  ASSERT_FALSE(clean.fired);
  ASSERT_TRUE(clean.seen.empty());
  ASSERT_EQ(CheckRecords(original, clean.after), "");
  ASSERT_EQ(RecordAt(clean.after, kRecords).trasa, TextsOf(kRecords).first);

  const FaultKind kinds[] = {{"disk full", win32::kDiskFull},
                             {"device error", win32::kIoDevice},
                             {"short transfer", win32::kSuccess}};
  std::set<FileOp> injected;
  for (size_t o = 0; o < kFileOpCount; ++o) {
    const FileOp op = static_cast<FileOp>(o);
    for (const FaultKind& kind : kinds) {
      if (kind.code == win32::kSuccess && !IsTransfer(op)) continue;
      for (const Persistence persistence : {Persistence::Once, Persistence::FromThenOn}) {
        // A transfer is cut short once only.
        if (kind.code == win32::kSuccess && persistence == Persistence::FromThenOn) continue;
        for (const Answers answers : {Answers::Quit, Answers::DefaultWhereAllowed}) {
          for (int n = 1;; ++n) {
            const Outcome run = RunWithFault(original, op, kind, n, persistence, answers);
            SCOPED_TRACE(::testing::Message()
                         << "operation " << o << ", " << kind.name << ", call " << n
                         << (persistence == Persistence::Once ? ", once" : ", from then on")
                         << (answers == Answers::Quit ? ", Quit" : ", Default"));
            if (!run.fired) {
              EXPECT_EQ(run.after.table, clean.after.table);
              break;
            }
            injected.insert(op);
            if (!run.seen.empty()) {
              const Error& e = run.seen.front();
              EXPECT_TRUE(Expected(op, kind, e)) << "code " << e.GenCode << "/" << e.SubCode
                                                 << " file '" << e.FileName << "' os " << e.OsCode;
            }
            EXPECT_EQ(run.exitCode, run.quitGiven ? 1 : 0);
            EXPECT_EQ(CheckRecords(original, run.after), "");
          }
        }
      }
    }
  }
  // The calls a run over an exclusively opened table makes at all.
  EXPECT_EQ(injected, (std::set<FileOp>{FileOp::Open, FileOp::Close, FileOp::ReadAt,
                                        FileOp::WriteAt, FileOp::Size, FileOp::Flush,
                                        FileOp::Find}));
}

}  // namespace
}  // namespace vk
