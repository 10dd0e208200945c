#include "error/proc_chain.h"

namespace vk {

const ProcLevel* ProcChain::level(int n) const {
  if (n < 0 || n >= depth()) return nullptr;
  // Levels are stored outermost first. With three levels, n = 0 is index 2, the innermost.
  return &levels_[levels_.size() - 1 - static_cast<size_t>(n)];
}

void ProcChain::pushMakingRoom(std::string_view name, std::string_view module) {
  // The capacity more than doubles: from full at 0 it becomes 4, and from 4 it becomes 12.
  levels_.reserve(2 * levels_.size() + 4);
  push(name, module);
}

namespace {
// Initialised before anything runs, so asking for it needs no first-use check.
constinit ProcChain chain;
}  // namespace

ProcChain& Procs() { return chain; }

}  // namespace vk

namespace vk::ops {

std::string PROCNAME(int level) {
  const ProcLevel* l = Procs().level(level);
  return l ? std::string(l->name) : std::string();
}

uint16_t PROCLINE(int level) {
  const ProcLevel* l = Procs().level(level);
  return l ? l->line : 0;
}

std::string PROCFILE(int level) {
  const ProcLevel* l = Procs().level(level);
  return l ? std::string(l->module) : std::string();
}

}  // namespace vk::ops
