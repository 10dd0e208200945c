/*
 * Prints each benchmark target with its measured figure and a met/MISSED verdict. It checks
 * start-up overhead, the tool against the raw pass for large tables, instructions per record, memo
 * runs against a baseline build, and time growth between consecutive table sizes. It also checks
 * peak memory growth across the tables. It only prints and changes no state.
 */
#include "bench/targets.h"

#include <cstdio>

#include "bench/bench_run.h"
#include "bench/paired_goal.h"

namespace vk::bench {

void PrintTargets(const std::vector<Figures>& figures, const std::vector<MemoFigures>& memo,
                  const StartupFigures& startup, double instructions) {
  std::printf("\nTargets:\n");
  // Example: tool 3.10 ms against the program's 1.50 ms gives 1.60 ms, which meets the target.
  const double startupExtraMs = (startup.toolSeconds - startup.programSeconds) * 1e3;
  std::printf("  one-record table: %.2f ms beyond the smallest C++ program (target at most 2 ms): "
              "%s\n",
              startupExtraMs, startupExtraMs <= 2.0 ? "met" : "MISSED");
  for (const Figures& f : figures) {
    // Only tables of at least a million records are judged against the raw pass.
    if (f.records < 1000000) continue;
    const PairedGoal goal = GoalFor(f.raw, f.rawFsync);
    std::printf("  %u records: fsync %s on this machine (%.0f%% of the raw pass); tool / raw "
                "pass %.2fx (target at most %.1fx): %s\n",
                f.records, CostName(goal.cost), goal.fsyncShare * 100, f.ratio, goal.limit,
                f.ratio <= goal.limit ? "met" : "MISSED");
  }
  if (instructions >= 0) {
    constexpr double kMostInstructions = 500;
    std::printf("  the tool's own instructions per record: %.0f (target at most %.0f): %s\n",
                instructions, kMostInstructions,
                instructions <= kMostInstructions ? "met" : "MISSED");
  }
  for (const MemoFigures& m : memo) {
    // Median seconds become microseconds per record.
    const double perRecord = m.tool * 1e6 / m.records;
    // A zero baseline time means no baseline runs, since Median of an empty list is 0.
    if (m.baseline.seconds == 0) {
      std::printf("  memo texts of %u B, %u records: %.2f us per record (target no slower per "
                  "record than the build before: give it with --baseline)\n",
                  m.textLength, m.records, perRecord);
      continue;
    }
    // No slower than the build before beyond what its own runs moved: here
    // the ratio of two builds with the same memo path moved between 0.88x
    // and 1.04x from one benchmark run to the next.
    const double limit = 1 + m.baseline.spread;
    std::printf("  memo texts of %u B, %u records: %.2f us per record, the baseline build %.2f "
                "us; tool / baseline %.3fx (target at most %.3fx, 1 + the spread of the "
                "baseline's runs): %s\n",
                m.textLength, m.records, perRecord, m.baseline.seconds * 1e6 / m.records,
                m.baseline.ratio, limit, m.baseline.ratio <= limit ? "met" : "MISSED");
  }
  for (std::size_t i = 1; i < figures.size(); ++i) {
    const Figures& a = figures[i - 1];
    const Figures& b = figures[i];
    // Neighbours are compared in the order listed. For 1000000 -> 5000000, growth is 5, so time
    // may grow at most 5.5x.
    const double growth = double(b.records) / a.records;
    std::printf("  %u -> %u records: time x%.2f for x%.1f records (target at most x%.2f): %s\n",
                a.records, b.records, b.tool / a.tool, growth, growth * 1.1,
                b.tool <= growth * 1.1 * a.tool ? "met" : "MISSED");
  }
  if (figures.size() > 1) {
    // Compares the last listed table with the first. With ascending sizes that is largest minus
    // smallest, and it must stay within 4 MB.
    const double extraMb = KbToMb(figures.back().peakKb - figures.front().peakKb);
    std::printf("  peak resident memory, largest minus smallest table: %+.1f MB "
                "(target a few MB): %s\n",
                extraMb, extraMb <= 4.0 ? "met" : "MISSED");
  }
  // Memo tables of one text length: the bytes moved grow with the records.
  for (std::size_t i = 1; i < memo.size(); ++i) {
    const MemoFigures& a = memo[i - 1];
    const MemoFigures& b = memo[i];
    // Only adjacent entries with the same text length are compared, so each length's sizes must be
    // listed together.
    if (a.textLength != b.textLength) continue;
    const double growth = double(b.records) / a.records;
    std::printf("  memo texts of %u B, %u -> %u records: time x%.2f for x%.1f bytes moved "
                "(target at most x%.2f): %s\n",
                a.textLength, a.records, b.records, b.tool / a.tool, growth, growth * 1.1,
                b.tool <= growth * 1.1 * a.tool ? "met" : "MISSED");
  }
}

}  // namespace vk::bench
