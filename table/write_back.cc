// A changed record written back when the area leaves it, commits or closes.
//
// In exclusive use a record the read-ahead window holds is held back there
// and reaches the file with the records around it (held_records.cc); any
// other record is written at once. Shared use writes every record on its
// own, as other processes must see it.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "error/proc_chain.h"
#include "fs/file_access.h"
#include "table/area_error.h"
#include "table/record_cursor.h"

namespace vk {

namespace {

// The same literal at the same place: equal as texts, without looking at them.
bool SameView(std::string_view a, std::string_view b) {
  return ((a.size() ^ b.size()) | (reinterpret_cast<std::uintptr_t>(a.data()) ^
                                   reinterpret_cast<std::uintptr_t>(b.data()))) == 0;
}

}  // namespace

// Record after record in a window: the record, changed in the window's own
// bytes, is the next of the held run and joins it under the same calls. A
// window holds records in exclusive use only, and this is no appended one,
// so there is no header to write.
bool RecordCursor::writeBackChanged() {
  if (!appending_ && window_.isNextHeld(recordNumber_, recordBytes_) && underHeldChain()) {
    window_.holdNext();
    recordChanged_ = false;
    table_.writes().note();
    return true;
  }
  return writeBackElsewhere();
}

// Whether the calls now are those the held run was written back under.
// Levels of the same literals at the same lines are the same, which their
// views tell at once; any other difference is judged as texts.
[[gnu::always_inline]] inline bool RecordCursor::underHeldChain() const {
  const std::vector<ProcLevel>& now = Procs().levels();
  if (now.end() - now.begin() != heldChain_.end() - heldChain_.begin()) return false;
  // From the innermost level, where chains of one procedure differ first.
  const ProcLevel* held = heldChain_.data() + heldChain_.size();
  for (const ProcLevel* level = now.data() + now.size(); level != now.data();) {
    --level;
    --held;
    if (level->line != held->line || !SameView(level->name, held->name) ||
        !SameView(level->module, held->module)) {
      return underHeldChainAsTexts();
    }
  }
  return true;
}

// Out of line, as levels of the same literals are the rule.
[[gnu::noinline]] bool RecordCursor::underHeldChainAsTexts() const {
  return Procs().is(heldChain_);
}

// Out of line, as it is taken once per window, and for records written at once.
[[gnu::noinline]] bool RecordCursor::writeBackElsewhere() {
  if (!writeChangedRecord()) return false;
  recordChanged_ = false;
  table_.writes().note();
  if (appending_) {
    table_.needHeaderUpdate();
    appending_ = false;
  }
  if (table_.shared() && table_.headerUpdateNeeded()) (void)table_.WriteHeader(locks_);
  return true;
}

// A record the window holds is held back there; any other is written at once,
// after the held ones, so that the file receives records in the order the
// area left them.
bool RecordCursor::writeChangedRecord() {
  if (windowInUse_ && window_.holds(recordNumber_)) return holdBackRecord();
  return writeRecordAtOnce();
}

// Out of line, as a record in a window is held back instead.
[[gnu::noinline]] bool RecordCursor::writeRecordAtOnce() {
  return WriteHeldRecords() && WriteRecordBytes();
}

// The records of a held run were written back under one chain of calls, so
// that a failure found when they are written is raised as theirs. (The next
// record of the run, changed in place, joins it in writeBackChanged.)
bool RecordCursor::holdBackRecord() {
  if (window_.hasHeld() && !underHeldChain() && !WriteHeldRecords()) return false;
  if (!window_.holdBack(recordNumber_, recordBytes_)) {
    // Not next to the held run: that run goes first, then this record starts another.
    if (!WriteHeldRecords() || !window_.holdBack(recordNumber_, recordBytes_)) return false;
  }
  if (window_.firstHeld() == recordNumber_) heldChain_ = Procs().levels();
  return true;
}

bool RecordCursor::WriteRecordBytes() {
  // The records read ahead may include this one, as it was.
  window_.forgetReadAhead();
  ++recordWrites_;
  const uint32_t written = FileWriteAt(table_.handle(), recordBytes_, table_.recordLength(),
                                       table_.RecordOffset(recordNumber_));
  if (written == table_.recordLength()) return true;
  return raiseFileWriteError(driver_, table_.name(), LastFileError());
}

bool RecordCursor::writeRecordInHand() {
  if (inHandOnFile()) return true;
  if (!writeChangedRecord() || !WriteHeldRecords()) return false;
  table_.writes().note();
  if (!table_.shared()) {
    inHandWritten_.number = recordNumber_;
    inHandWritten_.writes = recordWrites_;
    inHandWritten_.bytes.assign(recordBytes_, recordBytes_ + table_.recordLength());
  }
  return true;
}

// In exclusive use, the file holds what writeRecordInHand wrote as long as no
// record has been written or held back since.
bool RecordCursor::inHandOnFile() const {
  return !table_.shared() && inHandWritten_.number == recordNumber_ &&
         inHandWritten_.writes == recordWrites_ && !window_.hasHeld() &&
         std::memcmp(inHandWritten_.bytes.data(), recordBytes_, table_.recordLength()) == 0;
}

// The current record, then the records held back in the read-ahead window.
bool RecordCursor::writeBackAll() { return WriteBack() && WriteHeldRecords(); }

}  // namespace vk
