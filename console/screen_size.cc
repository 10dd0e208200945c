#include "console/screen_size.h"

namespace vk {
namespace {

constexpr int kSmallestRows = 2;
constexpr int kSmallestCols = 2;

}  // namespace

bool TooSmallForTheBox(platform::TerminalSize size) {
  return size.rows < kSmallestRows || size.cols < kSmallestCols;
}

}  // namespace vk
