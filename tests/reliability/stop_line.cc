/*
 * Reads back the one-line report of a stopped run and checks it against table bytes. FindStopLine
 * pulls the line out of captured output, ParseStopLine turns its words into a StopClaim and
 * rejects lines whose parts leave records unaccounted for, and CheckClaimedRecords compares the
 * after-run file with the file before the run and the fully exchanged file record by record.
 */
#include "tests/reliability/stop_line.h"

#include <regex>

namespace vk {
namespace {

// The match must hold only digits, as the regex groups that reach here do.
uint32_t Number(const std::ssub_match& match) {
  return static_cast<uint32_t>(std::stoul(match.str()));
}

// How many of the four stores a "partly" part names before " done".
int StoresNamed(const std::string& done) {
  int count = 0;
  // Counts the phrases present anywhere in the text; empty text gives 0.
  for (const char* store : {"AUTO from KOMU", "KOMU from TRASA", "TRASA from AUTO"}) {
    if (done.find(store) != std::string::npos) ++count;
  }
  return count;
}

}  // namespace

std::string FindStopLine(std::string_view text) {
  // All "No record" hits are tried before any "Record" hit, so a "No record" line wins even when
  // it comes later.
  for (const std::string_view start : {"No record", "Record"}) {
    for (std::size_t at = text.find(start); at != std::string_view::npos;
         at = text.find(start, at + 1)) {
      // Skips a word inside a line; a space also counts as a start because joined padded screen
      // rows have no newline.
      if (at > 0 && text[at - 1] != '\n' && text[at - 1] != ' ') continue;
      const std::size_t stop = text.find('.', at);
      if (stop != std::string_view::npos) return std::string(text.substr(at, stop + 1 - at));
    }
  }
  return {};
}

std::string CheckClaimedRecords(const StopClaim& claim, const std::string& after,
                                const std::string& before, const std::string& exchanged,
                                RecordLayout layout, const std::string& partly) {
  if (after.size() != before.size()) return "the file size changed";
  if (claim.records != layout.records) {
    return "the line counts " + std::to_string(claim.records) + " records";
  }
  const auto record = [&](const std::string& file, uint32_t n) {
    // Record n starts at first + (n - 1) * length: with first 65 and length 10, record 3 starts at
    // byte 85.
    return file.substr(layout.first + (n - 1) * layout.length, layout.length);
  };
  const auto differs = [](uint32_t n, const char* what) {
    return "record " + std::to_string(n) + " is not " + what;
  };
  if (after.compare(0, layout.first, before, 0, layout.first) != 0) {
    return "the header or a descriptor changed";
  }
  const std::size_t end = layout.first + claim.records * layout.length;
  if (after.compare(end, std::string::npos, before, end) != 0) {
    return "the bytes after the records changed";
  }
  uint32_t n = 1;
  for (; n <= claim.exchanged; ++n) {
    if (record(after, n) != record(exchanged, n)) return differs(n, "exchanged");
  }
  if (claim.writeFailed) {
    const std::string now = record(after, n);
    const std::string wanted = record(exchanged, n);
    // The longest prefix equal to the exchanged bytes; every byte after it must still be the old
    // one. With wanted "abcd", before "wxyz" and now "abyz", cut is 2 and "yz" matches.
    std::size_t cut = 0;
    while (cut < now.size() && now[cut] == wanted[cut]) ++cut;
    if (now.compare(cut, std::string::npos, record(before, n), cut) != 0) {
      return differs(n, "as a failed write leaves it");
    }
    ++n;
  } else if (claim.partlyStores >= 0) {
    if (record(after, n) != partly) return differs(n, "partly done as the line says");
    ++n;
  }
  for (; n <= claim.records; ++n) {
    if (record(after, n) != record(before, n)) return differs(n, "unchanged");
  }
  return {};
}

std::optional<StopClaim> ParseStopLine(const std::string& line) {
  // Groups: 1 last exchanged, 2 total, 3 next record, 4 stores done, 5 failed store, 6 write
  // failed, 7 one unchanged record, 8 and 9 an unchanged range, 10 close failed.
  static const std::regex kLine(
      "(?:No record|Record 1|Records 1 to ([0-9]+)) of ([0-9]+) exchanged"
      "(?:; record ([0-9]+) (?:partly: (?:(.*) done, )?(?:the rest not|(.*) failed, the rest not "
      "done)|(not written whole: its write failed)))?"
      "(?:; (?:record ([0-9]+)|records ([0-9]+) to ([0-9]+)) unchanged)?"
      "(; but closing the table failed, so the system may not have kept what was written)?\\.");
  std::smatch m;
  if (!std::regex_match(line, m, kLine)) return std::nullopt;
  StopClaim claim;
  claim.records = Number(m[2]);
  if (m[1].matched) {
    claim.exchanged = Number(m[1]);
  } else {
    // "Records 1 to" also starts with "Record 1", but group 1 has already taken that case.
    claim.exchanged = line.starts_with("Record 1") ? 1 : 0;
  }
  // Each part must begin right after the one before: "Records 1 to 5 of 10 exchanged; record 6
  // partly: the rest not; records 7 to 10 unchanged." passes with next 6, then 7.
  uint32_t next = claim.exchanged + 1;
  if (m[3].matched) {
    if (Number(m[3]) != next) return std::nullopt;
    ++next;
    claim.writeFailed = m[6].matched;
    if (!claim.writeFailed) {
      claim.partlyStores = m[4].matched ? StoresNamed(m[4].str()) : 0;
      claim.storeFailed = m[5].matched;
    }
  }
  if (m[7].matched) {
    if (Number(m[7]) != next || next != claim.records) return std::nullopt;
  } else if (m[8].matched) {
    if (Number(m[8]) != next || Number(m[9]) != claim.records) return std::nullopt;
  } else if (next <= claim.records) {
    return std::nullopt;  // records the line does not account for
  }
  claim.unconfirmed = m[10].matched;
  return claim;
}

}  // namespace vk
