// The benchmark of a whole run: the tool against the cost of copying its table
// once, on tables of growing size in the page cache.
//
//   veskaro_bench [--sizes 100000,1000000,5000000] [--memo-sizes 10000,100000]
//                 [--memo-text 200,2000] [--rounds 3] [--tool PATH] [--dir DIR]
//                 [--instructions 100000] [--baseline PATH]
//   veskaro_bench --generate N [--memo-text T] --dir DIR
//
// The second form only writes a table of N records into DIR (a memo table
// when --memo-text is given), for profiling the tool by hand.
//
// For each table: a raw pass (read and write back the files in 1 MiB blocks,
// then fsync) and a run of the built tool as a process, alternately, and the
// medians of both. Memo tables are put back as generated before each round.
// With --baseline, another build of the tool (the one before a change) runs
// in the same rounds, before and after the tool in turn, for a paired
// comparison. The targets are judged in targets.cc.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_run.h"
#include "bench/bench_table.h"
#include "bench/figures.h"
#include "bench/targets.h"

namespace vk::bench {
namespace {

namespace fs = std::filesystem;

struct Options {
  std::vector<uint32_t> sizes{100000, 1000000, 5000000};
  std::vector<uint32_t> memoSizes{10000, 100000};
  std::vector<uint32_t> memoTexts{200, 2000};
  int rounds = 5;
  uint32_t generate = 0;
  uint32_t instructionRecords = 100000;  // 0: the instructions are not counted
  bool memoTextGiven = false;
  fs::path tool = VESKARO_TOOL_PATH;
  fs::path baseline;  // empty: no build to compare with
  fs::path dir;
};

std::vector<uint32_t> ParseList(const std::string& text) {
  std::vector<uint32_t> values;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) values.push_back(static_cast<uint32_t>(std::stoul(item)));
  }
  return values;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) throw std::runtime_error("missing value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--sizes") {
      options.sizes = ParseList(value);
    } else if (arg == "--memo-sizes") {
      options.memoSizes = ParseList(value);
    } else if (arg == "--memo-text") {
      options.memoTexts = ParseList(value);
      options.memoTextGiven = true;
    } else if (arg == "--rounds") {
      options.rounds = std::max(1, std::stoi(value));
    } else if (arg == "--generate") {
      options.generate = static_cast<uint32_t>(std::stoul(value));
    } else if (arg == "--instructions") {
      options.instructionRecords = static_cast<uint32_t>(std::stoul(value));
    } else if (arg == "--tool") {
      options.tool = value;
    } else if (arg == "--baseline") {
      options.baseline = value;
    } else if (arg == "--dir") {
      options.dir = value;
    } else {
      throw std::runtime_error("unknown argument " + arg);
    }
  }
  return options;
}

double AsDouble(uint64_t n) { return static_cast<double>(n); }
double Megabytes(uint64_t bytes) { return AsDouble(bytes) / 1e6; }

std::string Load() {
  double load[3] = {};
  if (getloadavg(load, 3) != 3) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

ToolRun CheckedRun(const fs::path& tool, const fs::path& dir) {
  ToolRun run = RunTool(tool, dir);
  if (run.exitCode != 0 || !run.output.empty()) {
    throw std::runtime_error("the tool failed in " + dir.string() + " (exit code " +
                             std::to_string(run.exitCode) + "): " + run.output);
  }
  return run;
}

// Where record 1's KOMU text is after `runs` runs: TRASA's after an odd number,
// its own after an even one; each pass through a character AUTO of 20 bytes
// cuts it to that width (a memo AUTO cuts nothing).
void CheckExchange(const GeneratedTable& table, int runs, std::size_t autoWidth) {
  std::string expected = runs % 2 ? table.firstTrasa : table.firstKomu;
  if (autoWidth != 0 && runs > 1) expected.resize(std::min(expected.size(), autoWidth));
  expected.erase(expected.find_last_not_of(' ') + 1);
  if (ReadFirstKomu(table) != expected) {
    throw std::runtime_error("record 1 does not hold the exchanged KOMU after the runs");
  }
}

BaselineFigures Compared(const std::vector<double>& baseline, const std::vector<double>& ratios) {
  return {Median(baseline), Median(ratios), RelativeSpread(baseline)};
}

void PrintBaseline(const BaselineFigures& baseline, uint32_t records) {
  std::printf("%10s baseline build %.3f s (%.3f us per record, its runs spread %.1f%%), "
              "tool / baseline %.3fx\n",
              "", baseline.seconds, baseline.seconds * 1e6 / records, baseline.spread * 100,
              baseline.ratio);
}

Figures MeasureCharacterTable(const Options& options, uint32_t records) {
  const fs::path dir = options.dir / ("c" + std::to_string(records));
  fs::create_directories(dir);
  const GeneratedTable table = WriteTable(dir, {records, false, 0});
  // A first run blanks AUTO; from then on every run does the same work.
  (void)CheckedRun(options.tool, dir);
  std::vector<double> raw, rawFsync, tool, ratio, user, system, baseline, baselineRatio;
  Figures figures;
  figures.records = records;
  ToolRun last;
  int runs = 1;
  for (int round = 0; round < options.rounds; ++round) {
    // The baseline runs before the pair in every other round, after it in
    // the rest, so that neither build always follows the same work.
    const auto runBaseline = [&](bool now) {
      if (!now || options.baseline.empty()) return;
      baseline.push_back(CheckedRun(options.baseline, dir).seconds);
      ++runs;
    };
    runBaseline(round % 2 == 1);
    const RawPassTimes pass = RawPass({table.dbf});
    raw.push_back(pass.seconds);
    rawFsync.push_back(pass.fsyncSeconds);
    last = CheckedRun(options.tool, dir);
    tool.push_back(last.seconds);
    ratio.push_back(last.seconds / raw.back());
    user.push_back(last.userSeconds);
    system.push_back(last.systemSeconds);
    figures.peakKb = std::max(figures.peakKb, last.peakResidentKb);
    ++runs;
    runBaseline(round % 2 == 0);
    if (!baseline.empty()) baselineRatio.push_back(tool.back() / baseline.back());
  }
  CheckExchange(table, runs, 20);
  figures.raw = Median(raw);
  figures.rawFsync = Median(rawFsync);
  figures.tool = Median(tool);
  figures.ratio = Median(ratio);
  figures.baseline = Compared(baseline, baselineRatio);
  std::printf("%10u %9.1f %12.3f %8.3f %10.3f %7.2fx %8.3f %8.3f %8.1f %10.3f %10.3f\n",
              records, Megabytes(table.bytes), figures.raw, figures.rawFsync, figures.tool,
              figures.ratio, Median(user), Median(system), KbToMb(figures.peakKb),
              AsDouble(last.readCalls) / records, AsDouble(last.writeCalls) / records);
  if (!options.baseline.empty()) PrintBaseline(figures.baseline, records);
  std::fflush(stdout);
  fs::remove_all(dir);
  return figures;
}

MemoFigures MeasureMemoTable(const Options& options, uint32_t records, uint32_t textLength) {
  const fs::path dir = options.dir / ("m" + std::to_string(records) + "_" +
                                      std::to_string(textLength));
  fs::create_directories(dir);
  const GeneratedTable table = WriteTable(dir, {records, true, textLength});
  const fs::path dbfCopy = dir / "zo.dbf.orig";
  const fs::path dbtCopy = dir / "zo.dbt.orig";
  fs::copy_file(table.dbf, dbfCopy);
  fs::copy_file(table.dbt, dbtCopy);
  const auto restore = [&] {
    RestoreFile(dbfCopy, table.dbf);
    RestoreFile(dbtCopy, table.dbt);
  };
  std::vector<double> raw, tool, ratio, baseline, baselineRatio;
  ToolRun last;
  for (int round = 0; round < options.rounds; ++round) {
    // As for character tables, the baseline alternates before and after.
    const auto runBaseline = [&](bool now) {
      if (!now || options.baseline.empty()) return;
      restore();
      baseline.push_back(CheckedRun(options.baseline, dir).seconds);
    };
    runBaseline(round % 2 == 1);
    restore();
    raw.push_back(RawPass({table.dbf, table.dbt}).seconds);
    last = CheckedRun(options.tool, dir);
    tool.push_back(last.seconds);
    ratio.push_back(tool.back() / raw.back());
    CheckExchange(table, 1, 0);
    runBaseline(round % 2 == 0);
    if (!baseline.empty()) baselineRatio.push_back(tool.back() / baseline.back());
  }
  const double seconds = Median(tool);
  std::printf("%10u %9u %9.1f %9.1f %12.3f %10.3f %8.2fx %9.1f %10.1f %10.3f %10.2f\n", records,
              textLength, Megabytes(table.bytes), Megabytes(table.memoBytesMoved), Median(raw),
              seconds, Median(ratio), seconds * 1e9 / AsDouble(table.memoBytesMoved),
              KbToMb(last.peakResidentKb), AsDouble(last.readCalls) / records,
              AsDouble(last.writeCalls) / records);
  const BaselineFigures compared = Compared(baseline, baselineRatio);
  if (!options.baseline.empty()) PrintBaseline(compared, records);
  std::fflush(stdout);
  fs::remove_all(dir);
  return {records, textLength, seconds, Median(ratio), compared};
}

// A run on one record is process creation, start-up, one record and the
// flush at close; starting the smallest C++ program the same way and the raw
// pass on the same file show what the first and the last of these cost alone.
StartupFigures MeasureStartup(const Options& options) {
  const fs::path dir = options.dir / "startup";
  fs::create_directories(dir);
  const GeneratedTable table = WriteTable(dir, {1, false, 0});
  std::vector<double> tool, raw, spawn;
  for (int i = 0; i < 21; ++i) {
    raw.push_back(RawPass({table.dbf}).seconds);
    tool.push_back(CheckedRun(options.tool, dir).seconds);
    spawn.push_back(RunTool(CXX_BASELINE_PATH, dir).seconds);
  }
  std::printf("\nOne-record table, medians of 21 runs: tool %.2f ms (fastest %.2f ms); "
              "smallest C++ program started the same way %.2f ms; raw pass with fsync %.2f ms\n",
              Median(tool) * 1e3, *std::min_element(tool.begin(), tool.end()) * 1e3,
              Median(spawn) * 1e3, Median(raw) * 1e3);
  fs::remove_all(dir);
  return {Median(tool), Median(spawn)};
}

// The tool's own instructions per record, which do not move with the
// machine's load: callgrind's count of a run on N records less that of a run
// on one record (start-up, open and close), over N - 1. Each table has had
// one run before, as the timed ones have. -1 without valgrind.
double InstructionsPerRecord(const Options& options) {
  if (options.instructionRecords < 2 ||
      std::system("command -v valgrind >/dev/null 2>&1") != 0) {
    return -1;
  }
  const auto count = [&](uint32_t records) -> double {
    const fs::path dir = options.dir / ("instructions" + std::to_string(records));
    fs::create_directories(dir);
    (void)WriteTable(dir, {records, false, 0});
    (void)CheckedRun(options.tool, dir);
    const fs::path report = dir / "callgrind.txt";
    const std::string command = "cd '" + dir.string() +
                                "' && valgrind --tool=callgrind --callgrind-out-file=/dev/null '" +
                                options.tool.string() + "' </dev/null >/dev/null 2>'" +
                                report.string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("callgrind run failed");
    std::ifstream in(report);
    double collected = -1;
    for (std::string line; std::getline(in, line);) {
      const std::size_t at = line.find("Collected : ");
      if (at == std::string::npos) continue;
      std::string digits = line.substr(at + 12);  // with thousands separators
      std::erase(digits, ',');
      collected = std::stod(digits);
    }
    fs::remove_all(dir);
    if (collected < 0) throw std::runtime_error("no count in callgrind's report");
    return collected;
  };
  const uint32_t records = options.instructionRecords;
  return (count(records) - count(1)) / (records - 1);
}

int Measure(const Options& options);

int Run(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  if (options.generate != 0) {
    if (options.dir.empty()) throw std::runtime_error("--generate needs --dir");
    fs::create_directories(options.dir);
    const bool memo = options.memoTextGiven && !options.memoTexts.empty();
    (void)WriteTable(options.dir, {options.generate, memo, memo ? options.memoTexts[0] : 0});
    return 0;
  }
  if (!options.dir.empty()) return Measure(options);
  std::string pattern = (fs::temp_directory_path() / "veskaro-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  options.dir = pattern;
  // Its own directory goes, whatever the run's end: the tables are large.
  struct Removal {
    fs::path dir;
    ~Removal() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } removal{options.dir};
  return Measure(options);
}

int Measure(const Options& options) {
  std::printf("veskaro benchmark: tool %s\nload average at start: %s\n\n",
              options.tool.c_str(), Load().c_str());
  std::printf("Character fields (~150-byte records), medians of %d rounds "
              "(ratio: the median of the rounds' ratios):\n",
              options.rounds);
  std::printf("%10s %9s %12s %8s %10s %8s %8s %8s %8s %10s %10s\n", "records", "file MB",
              "raw+fsync s", "fsync s", "tool s", "ratio", "user s", "sys s", "peak MB",
              "reads/rec", "writes/rec");
  std::vector<Figures> figures;
  for (uint32_t records : options.sizes) figures.push_back(MeasureCharacterTable(options, records));
  std::vector<MemoFigures> memoFigures;

  if (!options.memoSizes.empty() && !options.memoTexts.empty()) {
    std::printf("\nMemo fields KOMU, AUTO, TRASA (texts in zo.dbt), medians of %d rounds:\n",
                options.rounds);
    std::printf("%10s %9s %9s %9s %12s %10s %9s %9s %10s %10s %10s\n", "records", "text B",
                "files MB", "moved MB", "raw+fsync s", "tool s", "ratio", "ns/B", "peak MB",
                "reads/rec", "writes/rec");
    for (uint32_t text : options.memoTexts) {
      for (uint32_t records : options.memoSizes) {
        memoFigures.push_back(MeasureMemoTable(options, records, text));
      }
    }
  }
  const StartupFigures startup = MeasureStartup(options);
  const double instructions = InstructionsPerRecord(options);
  if (instructions >= 0) {
    std::printf("\nThe tool's own instructions per record (callgrind, %u records less 1): %.0f\n",
                options.instructionRecords, instructions);
  }
  PrintTargets(figures, memoFigures, startup, instructions);
  std::printf("\nload average at end: %s\n", Load().c_str());
  return 0;
}

}  // namespace
}  // namespace vk::bench

int main(int argc, char** argv) {
  try {
    return vk::bench::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veskaro_bench: %s\n", e.what());
    return 1;
  }
}
