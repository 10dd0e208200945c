#include "error/proc_chain.h"

namespace vk {

void ProcChain::push(std::string_view name, std::string_view module) {
  levels_.push_back(ProcLevel{name, 0, module});
}

void ProcChain::pop() {
  if (!levels_.empty()) levels_.pop_back();
}

void ProcChain::setLine(uint16_t line) {
  if (!levels_.empty()) levels_.back().line = line;
}

const ProcLevel* ProcChain::level(int n) const {
  if (n < 0 || n >= depth()) return nullptr;
  return &levels_[levels_.size() - 1 - static_cast<size_t>(n)];
}

ProcChain& Procs() {
  static ProcChain chain;
  return chain;
}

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
