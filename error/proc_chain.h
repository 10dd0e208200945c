// The chain of active procedure levels, innermost first: MAIN in module
// "VESKARO" with its current line, and on top of it, while one runs, the
// built-in operation MAIN called (line 0, no module). Diagnostics read it
// through PROCNAME, PROCLINE and PROCFILE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vk {

struct ProcLevel {
  std::string_view name;    // names are string literals: pushing a level never allocates
  uint16_t line = 0;
  std::string_view module;
  bool operator==(const ProcLevel& other) const {
    return line == other.line && SameText(name, other.name) && SameText(module, other.module);
  }

 private:
  // The same literal is the same text: chains compared record after record
  // (held writes) mostly differ, if at all, in a line, not in a name.
  static bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.data() == b.data() || a == b);
  }
};

// Defined here so that the levels an operation pushes and pops record after
// record cost no call.
class ProcChain {
 public:
  constexpr ProcChain() = default;
  ProcChain(const ProcChain&) = delete;
  ProcChain& operator=(const ProcChain&) = delete;

  void push(std::string_view name, std::string_view module = {}) {
    // A push that needs more room goes on out of line, so that the others
    // need no stack frame.
    if (levels_.size() == levels_.capacity()) [[unlikely]] return pushMakingRoom(name, module);
    // There is room. Saying so keeps the vector's growth, and the registers
    // it needs, out of every push.
    if (levels_.size() == levels_.capacity()) __builtin_unreachable();
    levels_.push_back(ProcLevel{name, 0, module});
    innermostLine_ = &levels_.back().line;
  }
  void pop() {
    if (!levels_.empty()) levels_.pop_back();
    findInnermost();
  }
  // The innermost level's current line; nothing while the chain is empty.
  // Every statement sets it, so it is one store.
  void setLine(uint16_t line) { *innermostLine_ = line; }
  // Level n counting the innermost as 0; nullptr beyond the outermost.
  const ProcLevel* level(int n) const;
  int depth() const { return static_cast<int>(levels_.size()); }
  const std::vector<ProcLevel>& levels() const { return levels_; }
  // Whether the chain is `levels`, compared from the innermost level, where
  // chains of one procedure differ first.
  bool is(const std::vector<ProcLevel>& levels) const {
    if (levels.size() != levels_.size()) return false;
    for (std::size_t n = levels_.size(); n-- > 0;) {
      if (!(levels_[n] == levels[n])) return false;
    }
    return true;
  }
  void swap(std::vector<ProcLevel>& levels) {
    levels_.swap(levels);
    findInnermost();
  }
  void clear() {
    levels_.clear();
    findInnermost();
  }

 private:
  // More capacity, then the push, out of line: a chain soon has all the
  // room it needs.
  [[gnu::noinline]] void pushMakingRoom(std::string_view name, std::string_view module);
  void findInnermost() { innermostLine_ = levels_.empty() ? &noLine_ : &levels_.back().line; }

  std::vector<ProcLevel> levels_;  // outermost first
  uint16_t noLine_ = 0;  // what setLine sets while the chain is empty
  uint16_t* innermostLine_ = &noLine_;  // the line of levels_.back(), else noLine_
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

// Puts another chain in place for the lifetime of the guard: an error found
// late (a write held back) is raised as where its cause happened.
class ReplacedProcChain {
 public:
  explicit ReplacedProcChain(std::vector<ProcLevel> levels) : saved_(std::move(levels)) {
    Procs().swap(saved_);
  }
  ~ReplacedProcChain() { Procs().swap(saved_); }
  ReplacedProcChain(const ReplacedProcChain&) = delete;
  ReplacedProcChain& operator=(const ReplacedProcChain&) = delete;

 private:
  std::vector<ProcLevel> saved_;
};

}  // namespace vk

namespace vk::ops {
std::string PROCNAME(int level = 0);
uint16_t PROCLINE(int level = 0);
std::string PROCFILE(int level = 0);
}  // namespace vk::ops
