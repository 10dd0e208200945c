// One fuzz case: arbitrary bytes become zo.dbf and zo.dbt in the current
// directory, the tool's whole run goes over them in this process, and then
// the promises that hold for every table are checked: the table file keeps
// its size and changes only inside its records, the memo file only grows and
// keeps its header block apart from the next free block, and no other file
// appears. The error handler answers Default where an error allows it and
// Quit otherwise, so every run ends.
//
// Input layout: bytes 0-3 are the table file's length L, little-endian; the
// next min(L, rest) bytes are zo.dbf and whatever follows is zo.dbt. An empty
// memo part writes no zo.dbt at all; an input shorter than four bytes is all
// table file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vk::fuzz {

// "" when every promise held; otherwise what was broken.
std::string RunSwapCase(std::span<const uint8_t> input);

// The input that stands for this table file and memo file (seeds, tests).
std::string SwapCaseInput(std::string_view table, std::optional<std::string_view> memo);

}  // namespace vk::fuzz
