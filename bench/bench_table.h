// Tables for the benchmark: a zo.dbf of ~150-byte records with character
// fields of realistic widths, or one whose KOMU, AUTO and TRASA are memo
// fields with their texts in zo.dbt. Written in large blocks, so that even
// millions of records are generated in a few seconds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vk::bench {

struct TableShape {
  uint32_t records = 0;
  bool memo = false;
  // Memo tables: the mean length of a TRASA text (KOMU texts are short names).
  uint32_t memoTextLength = 0;
};

struct GeneratedTable {
  std::filesystem::path dbf;
  std::filesystem::path dbt;  // empty for a table without memo fields
  uint64_t bytes = 0;         // both files together
  // Memo tables: the text bytes one run of the tool reads plus those it writes.
  uint64_t memoBytesMoved = 0;
  std::string firstKomu;        // record 1's KOMU as generated, to check a run
  std::string firstTrasa;
};

// Writes zo.dbf (and zo.dbt) into `dir`, replacing what is there, and flushes
// them to disk so that later timings do not pay for the generation.
GeneratedTable WriteTable(const std::filesystem::path& dir, const TableShape& shape);

// Record 1's KOMU as the table holds it now (trailing blanks removed).
std::string ReadFirstKomu(const GeneratedTable& table);

}  // namespace vk::bench
