// A long table for runs that are interrupted: KOMU, AUTO and TRASA of one
// width, every value unique, so that each record after the run is plainly
// either exchanged or untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "testing/dbf_builder.h"
#include "tests/reliability/stop_line.h"

namespace vk {

class LongTable {
 public:
  explicit LongTable(uint32_t records);

  const std::string& bytes() const { return before_; }
  uint32_t records() const { return records_; }

  // Waits until the tool has written record 1 back, so that it is in its
  // loop; false when that did not happen within a generous bound.
  bool WaitForFirstExchange(const std::string& path) const;
  // The same for record n.
  bool WaitForExchange(const std::string& path, uint32_t n) const;
  // Where record n starts in the file.
  std::size_t recordOffset(uint32_t n) const { return builder_.recordOffset(n); }

  // What an interrupted run may leave: the header, the descriptors, the bytes
  // after the last record and the size as they were; records 1 to k
  // exchanged and the rest untouched, with at most one record between them:
  // the one in progress, with the stores made in it so far (a cancel keeps
  // them), and its write possibly cut short by the system. "" when so, else what differs; `k`
  // receives the number of exchanged records.
  std::string CheckPartlyExchanged(const std::string& after, uint32_t& k) const;

  // Whether the file after the run is exactly what the line of a stopped
  // run claims: records 1 to k exchanged; the next one with the stores the
  // line names, or, when its write failed, not exchanged (untouched, or cut
  // short by the system); every other record, the header and the size as
  // they were. "" when so, else what differs.
  std::string CheckClaim(const std::string& after, const StopClaim& claim) const;

 private:
  std::string record(const std::string& bytes, uint32_t n) const;
  std::string exchanged(uint32_t n) const;
  // Record n after the first `stores` stores of the procedure (1 to 4).
  std::string afterStores(uint32_t n, int stores) const;
  // Whether `now` is `wanted` up to some byte and the record as it was after it.
  bool cutShortOf(const std::string& now, const std::string& wanted, uint32_t n) const;
  std::string checkFrame(const std::string& after) const;  // "" when all but the records are kept

  uint32_t records_;
  DbfBuilder builder_;
  std::string before_;
};

}  // namespace vk
