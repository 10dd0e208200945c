// The line a stopped run prints about the table, read back from its words
// alone, so that a test can hold it against the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk {

struct StopClaim {
  uint32_t records = 0;
  uint32_t exchanged = 0;    // records 1 to this
  int partlyStores = -1;     // the stores done in the next record; -1: it is not partly done
  bool storeFailed = false;  // and the store after them failed
  bool writeFailed = false;  // the next record is not written whole: its write failed
  bool unconfirmed = false;  // closing failed after the writes
};

// The first line of the text that starts with "Record" or "No record" and
// ends with a full stop; "" when there is none. Rows of a screen may be
// given padded to their width and joined: the line is then read across them.
std::string FindStopLine(std::string_view text);

// Where the records lie in a table file: record 1's offset, the length and
// the count.
struct RecordLayout {
  std::size_t first = 0;
  std::size_t length = 0;
  uint32_t records = 0;
};

// "" when the table file after a run is exactly what the claim says, held
// against the file before the run and the file a whole run makes: records 1
// to k as in the exchanged file; the next one, when the claim says its write
// failed, as before or the exchanged bytes up to some byte and the old ones
// after it (a write cut short), and when partly done,
// `partly`; every other byte as before. Else what differs.
std::string CheckClaimedRecords(const StopClaim& claim, const std::string& after,
                                const std::string& before, const std::string& exchanged,
                                RecordLayout layout, const std::string& partly = {});

// Nothing when the line does not read as the report of a stopped run, or
// when its parts do not add up to every record of the table.
std::optional<StopClaim> ParseStopLine(const std::string& line);

}  // namespace vk
