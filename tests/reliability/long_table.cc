/*
 * Builds a table of three 10-byte character fields with a value unique to each record and field,
 * keeps its original bytes in before_, and judges what an interrupted run left in the file against
 * them. record, exchanged and afterStores give the expected bytes of one record;
 * CheckPartlyExchanged and CheckClaim compare the file with them after checkFrame has checked all
 * bytes outside the records.
 */
#include "tests/reliability/long_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

namespace vk {
namespace {

constexpr std::size_t kWidth = 10;

// The field letter then n in nine zero-padded digits fills the width exactly: Value('k', 42) is
// "k000000042", and text has one more byte for the terminator.
std::string Value(char field, uint32_t n) {
  char text[kWidth + 1];
  std::snprintf(text, sizeof text, "%c%09u", field, n);
  return text;
}

// Every seventh record is deleted; the run exchanges it all the same.
char Flag(uint32_t n) { return n % 7 == 0 ? '*' : ' '; }

}  // namespace

LongTable::LongTable(uint32_t records)
    : records_(records), builder_("KOMU C 10, AUTO C 10, TRASA C 10") {
  for (uint32_t n = 1; n <= records; ++n) {
    builder_.record({Value('k', n), Value('a', n), Value('t', n)}, Flag(n));
  }
  before_ = builder_.bytes();
}

std::string LongTable::record(const std::string& bytes, uint32_t n) const {
  return bytes.substr(builder_.recordOffset(n), builder_.recordLength());
}

std::string LongTable::exchanged(uint32_t n) const {
  // KOMU and TRASA swap and AUTO is blank, while the deletion flag stays, so record 7 is
  // "*t000000007", ten blanks, then "k000000007".
  return Flag(n) + Value('t', n) + std::string(kWidth, ' ') + Value('k', n);
}

bool LongTable::WaitForFirstExchange(const std::string& path) const {
  return WaitForExchange(path, 1);
}

bool LongTable::WaitForExchange(const std::string& path, uint32_t n) const {
  const std::string wanted = exchanged(n);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The file is reopened on each try to see the tool's latest writes; a read short of the record
  // leaves zeros and never matches.
  while (std::chrono::steady_clock::now() < giveUp) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(builder_.recordOffset(n)));
    std::string first(wanted.size(), '\0');
    in.read(first.data(), static_cast<std::streamsize>(first.size()));
    if (first == wanted) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

std::string LongTable::afterStores(uint32_t n, int stores) const {
  const std::string komu = Value('k', n);
  const std::string trasa = Value('t', n);
  // In order: AUTO takes KOMU, KOMU takes TRASA, TRASA takes AUTO (which holds KOMU by then), and
  // AUTO is blanked, which gives exchanged(n).
  switch (stores) {
    case 0:
      return record(before_, n);
    case 1:
      return Flag(n) + komu + komu + trasa;  // AUTO has KOMU
    case 2:
      return Flag(n) + trasa + komu + trasa;  // KOMU has TRASA
    case 3:
      return Flag(n) + trasa + komu + komu;  // TRASA has AUTO
    default:
      return exchanged(n);  // AUTO blank
  }
}

bool LongTable::cutShortOf(const std::string& now, const std::string& wanted, uint32_t n) const {
  // Measures how far now agrees with wanted, then requires the rest to be the old record; a wholly
  // new record (cut at its end) or a wholly old one (cut at 0) passes too.
  const std::string old = record(before_, n);
  std::size_t cut = 0;
  while (cut < now.size() && now[cut] == wanted[cut]) ++cut;
  return now.compare(cut, std::string::npos, old, cut) == 0;
}

std::string LongTable::checkFrame(const std::string& after) const {
  if (after.size() != before_.size()) return "the file size changed";
  const std::size_t first = builder_.recordOffset(1);
  const std::size_t end = builder_.recordOffset(records_ + 1);
  if (after.compare(0, first, before_, 0, first) != 0) return "the header or a descriptor changed";
  if (after.compare(end, std::string::npos, before_, end) != 0)
    return "the bytes after the records changed";
  return {};
}

std::string LongTable::CheckPartlyExchanged(const std::string& after, uint32_t& k) const {
  k = 0;
  if (const std::string frame = checkFrame(after); !frame.empty()) return frame;

  uint32_t n = 1;
  while (n <= records_ && record(after, n) == exchanged(n)) ++n;
  // k counts the leading records that are fully exchanged; record n is the first that is not.
  k = n - 1;
  if (n <= records_ && record(after, n) != record(before_, n)) {
    // The record in progress: the stores made in it so far (a cancel keeps
    // them), and its write possibly cut short: the new bytes up to some
    // point, the old ones after it.
    const std::string now = record(after, n);
    bool known = false;
    for (int stores = 1; stores <= 4 && !known; ++stores) {
      known = cutShortOf(now, afterStores(n, stores), n);
    }
    if (!known) {
      return "record " + std::to_string(n) +
             " is neither exchanged, in progress, untouched nor cut";
    }
    // Only this one record may lie between the exchanged and the untouched ones.
    ++n;
  }
  for (; n <= records_; ++n) {
    if (record(after, n) != record(before_, n)) {
      return "record " + std::to_string(n) + " changed after " + std::to_string(k) +
             " exchanged records";
    }
  }
  return {};
}

std::string LongTable::CheckClaim(const std::string& after, const StopClaim& claim) const {
  std::string whole = before_;
  for (uint32_t n = 1; n <= records_; ++n) {
    whole.replace(builder_.recordOffset(n), builder_.recordLength(), exchanged(n));
  }
  // A failed store or a negative partlyStores passes an empty string; partlyStores 0 expects
  // record next as it was.
  const uint32_t next = claim.exchanged + 1;
  const std::string partly =
      claim.partlyStores >= 0 && !claim.storeFailed ? afterStores(next, claim.partlyStores) : "";
  return CheckClaimedRecords(claim, after, before_, whole,
                             {builder_.recordOffset(1), builder_.recordLength(), records_},
                             partly);
}

}  // namespace vk
