// The chain of active procedure levels, innermost first: MAIN in module
// "VESKARO" with its current line, and on top of it, while one runs, the
// built-in operation MAIN called (line 0, no module). Diagnostics read it
// through PROCNAME, PROCLINE and PROCFILE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

struct ProcLevel {
  std::string_view name;    // names are string literals: pushing a level never allocates
  uint16_t line = 0;
  std::string_view module;
};

// Defined here so that the levels an operation pushes and pops record after
// record cost no call.
class ProcChain {
 public:
  void push(std::string_view name, std::string_view module = {}) {
    levels_.push_back(ProcLevel{name, 0, module});
  }
  void pop() {
    if (!levels_.empty()) levels_.pop_back();
  }
  // The innermost level's current line.
  void setLine(uint16_t line) {
    if (!levels_.empty()) levels_.back().line = line;
  }
  // Level n counting the innermost as 0; nullptr beyond the outermost.
  const ProcLevel* level(int n) const;
  int depth() const { return static_cast<int>(levels_.size()); }
  void clear() { levels_.clear(); }

 private:
  std::vector<ProcLevel> levels_;  // outermost first
};

ProcChain& Procs();

// Pushes a level for the lifetime of the guard; used by every operation that
// the procedure calls, so errors raised inside it name it with line 0.
class ProcFrame {
 public:
  explicit ProcFrame(std::string_view name, std::string_view module = {}) {
    Procs().push(name, module);
  }
  ~ProcFrame() { Procs().pop(); }
  ProcFrame(const ProcFrame&) = delete;
  ProcFrame& operator=(const ProcFrame&) = delete;
};

}  // namespace vk

namespace vk::ops {
std::string PROCNAME(int level = 0);
uint16_t PROCLINE(int level = 0);
std::string PROCFILE(int level = 0);
}  // namespace vk::ops
