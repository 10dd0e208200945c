/*
 * Builds deterministic tables in the dbf format: zo.dbf with fixed-width records and, for memo
 * tables, zo.dbt made of 512-byte blocks whose numbers the records hold. BlockWriter gathers
 * output into 1 MiB chunks and fsyncs when it is destroyed. The memo file's header is patched with
 * the next free block only after its writer has closed. ReadFirstKomu reads record 1's first field
 * back from disk, following the block number into zo.dbt for memo tables, so a run's result can be
 * checked.
 */
#include "bench/bench_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

#include "table/dbf_format.h"

namespace vk::bench {
namespace {

// Memo block size. Every text starts on a block boundary, and block 0 is the header.
constexpr std::size_t kBlock = 512;
constexpr std::size_t kChunk = 1 << 20;

struct Field {
  const char* name;
  char type;
  uint8_t length;
  uint8_t decimals;
};

// 150 bytes with the flag byte.
constexpr Field kCharacterFields[] = {
    {"KOMU", 'C', 40, 0},  {"AUTO", 'C', 20, 0}, {"TRASA", 'C', 40, 0}, {"CENA", 'N', 10, 2},
    {"DATUM", 'D', 8, 0},  {"POZN", 'C', 30, 0}, {"HOTOVO", 'L', 1, 0},
};
// Memo fields hold a 10-character block number in the record instead of the text.
constexpr Field kMemoFields[] = {
    {"KOMU", 'M', 10, 0},  {"AUTO", 'M', 10, 0}, {"TRASA", 'M', 10, 0}, {"CENA", 'N', 10, 2},
    {"DATUM", 'D', 8, 0},  {"POZN", 'C', 30, 0}, {"HOTOVO", 'L', 1, 0},
};

// A small deterministic generator, so that every run builds the same table.
class Lcg {
 public:
  // The top bits are used because an LCG's low bits repeat with short periods. bound must be
  // nonzero.
  uint32_t next(uint32_t bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state_ >> 33) % bound;
  }

 private:
  uint64_t state_ = 0x5eed;
};

// written_ counts every byte passed to put, including bytes still buffered. The file is complete
// and durable only after the destructor has flushed and fsynced it.
class BlockWriter {
 public:
  explicit BlockWriter(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
    if (fd_ < 0) throw std::runtime_error("cannot create " + path.string());
    buffer_.reserve(kChunk);
  }
  ~BlockWriter() {
    flush();
    ::fsync(fd_);
    ::close(fd_);
  }
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  void put(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    written_ += size;
    // The buffer can exceed kChunk by one put's size; the whole buffer is then written in a single
    // call.
    if (buffer_.size() >= kChunk) flush();
  }
  void put(const std::string& text) { put(text.data(), text.size()); }
  uint64_t written() const { return written_; }

 private:
  void flush() {
    // A short write counts as a failure.
    if (!buffer_.empty() && ::write(fd_, buffer_.data(), buffer_.size()) !=
                                static_cast<ssize_t>(buffer_.size())) {
      throw std::runtime_error("write failed while generating the table");
    }
    buffer_.clear();
  }

  int fd_;
  std::vector<char> buffer_;
  uint64_t written_ = 0;
};

// right=true pads on the left: Padded("42", 5, true) gives "   42".
std::string Padded(std::string text, std::size_t width, bool right = false) {
  if (text.size() >= width) return text.substr(0, width);
  const std::string pad(width - text.size(), ' ');
  return right ? pad + text : text + pad;
}

std::string Header(std::span<const Field> fields, uint32_t records, bool memo) {
  // The fixed header, one descriptor per field, and one terminator byte.
  const uint16_t headerLength =
      static_cast<uint16_t>(dbf::kHeaderSize + fields.size() * dbf::kDescriptorSize + 1);
  // The 1 is the deletion flag. Character record: 1+40+20+40+10+8+30+1 = 150 bytes. Memo record:
  // 1+10+10+10+10+8+30+1 = 80 bytes.
  uint16_t recordLength = 1;
  for (const Field& f : fields) recordLength = static_cast<uint16_t>(recordLength + f.length);
  dbf::HeaderImage image;
  image.version = memo ? dbf::kVersionWithMemo : dbf::kVersionPlain;
  image.year = 2024;
  image.month = 1;
  image.day = 15;
  image.recordCount = records;
  image.headerLength = headerLength;
  image.recordLength = recordLength;
  const auto bytes = dbf::EncodeHeader(image);
  std::string header(bytes.begin(), bytes.end());
  for (const Field& f : fields) {
    char slot[dbf::kDescriptorSize] = {};
    // The name is copied without a terminator into the zeroed slot, so it must fit the slot.
    std::memcpy(slot, f.name, std::strlen(f.name));
    slot[dbf::kTypeOffset] = f.type;
    slot[dbf::kLengthOffset] = static_cast<char>(f.length);
    slot[dbf::kDecimalsOffset] = static_cast<char>(f.decimals);
    header.append(slot, sizeof slot);
  }
  header.push_back(static_cast<char>(dbf::kHeaderTerminator));
  return header;
}

std::string Name(uint32_t n) {
  static const char* const kSurnames[] = {"Novak", "Svoboda", "Dvorak", "Cerny", "Prochazka"};
  return std::string(kSurnames[n % 5]) + " Jan, odberatel c. " + std::to_string(n);
}

std::string Route(uint32_t n, std::size_t length) {
  std::string text = "Praha - Brno - Olomouc, trasa " + std::to_string(n) + ": ";
  while (text.size() < length) text += "dalnice D1, objizdka pres Jihlavu; ";
  text.resize(length);
  return text;
}

// The fields after the three exchanged ones: the same in both variants.
std::string TailFields(uint32_t n) {
  char price[16];
  // Fills CENA (10), DATUM (7 fixed characters plus one digit), POZN (30) and HOTOVO (1). For n=10
  // the price is "      2.50".
  std::snprintf(price, sizeof price, "%10.2f", (n % 100000) / 4.0);
  return std::string(price) + "2024011" + std::to_string(n % 10) +
         Padded("poznamka " + std::to_string(n % 977), 30) + (n % 2 ? "T" : "F");
}

// Records 7, 57, 107, … get the deletion flag.
char Flag(uint32_t n) { return n % 50 == 7 ? '*' : ' '; }  // some deleted records too

// Block 3 becomes "         3".
std::string BlockField(uint64_t block) { return Padded(std::to_string(block), 10, true); }

GeneratedTable WriteCharacterTable(const std::filesystem::path& dir, uint32_t records) {
  GeneratedTable table;
  table.dbf = dir / "zo.dbf";
  BlockWriter out(table.dbf);
  out.put(Header(kCharacterFields, records, false));
  for (uint32_t n = 1; n <= records; ++n) {
    std::string record(1, Flag(n));
    record += Padded(Name(n), 40) + Padded("1AB " + std::to_string(n % 10000), 20) +
              Padded(Route(n, 40), 40) + TailFields(n);
    out.put(record);
    // Name(n) is kept unpadded, while the record holds it padded to 40 bytes.
    if (n == 1) {
      table.firstKomu = Name(n);
      table.firstTrasa = Route(n, 40);
    }
  }
  // A 0x1A end marker follows the last record and is counted in bytes.
  out.put("\x1a", 1);
  table.bytes = out.written();
  return table;
}

// Bytes 0-3 of the memo header: the next free block, known once every text is written.
void PatchNextFreeBlock(const std::filesystem::path& dbt, uint32_t block) {
  uint8_t bytes[4];
  dbf::WriteLE32(bytes, block);
  const int fd = ::open(dbt.c_str(), O_WRONLY);
  if (fd < 0 || ::pwrite(fd, bytes, sizeof bytes, 0) != sizeof bytes || ::fsync(fd) != 0) {
    throw std::runtime_error("cannot write the memo header of " + dbt.string());
  }
  ::close(fd);
}

GeneratedTable WriteMemoTable(const std::filesystem::path& dir, const TableShape& shape) {
  GeneratedTable table;
  table.dbf = dir / "zo.dbf";
  table.dbt = dir / "zo.dbt";
  Lcg random;
  BlockWriter records(table.dbf);
  records.put(Header(kMemoFields, shape.records, true));
  // The next free memo block. Texts start at 1 because block 0 is the header.
  uint64_t block = 1;
  {
    BlockWriter memo(table.dbt);
    memo.put(std::string(kBlock, '\0'));
    const auto putText = [&](const std::string& text) {
      const uint64_t start = block;
      memo.put(text);
      // A 100-byte text gets 412 fill bytes and uses one block. A 512-byte text gets a full
      // 512-byte fill block and uses two, matching the block count below.
      memo.put(std::string(kBlock - text.size() % kBlock, '\x1a'));
      block += text.size() / kBlock + 1;
      return start;
    };
    // Keeping spread at least 1 avoids next(0), which would take a modulo by zero.
    const uint32_t spread = std::max<uint32_t>(1, shape.memoTextLength);
    for (uint32_t n = 1; n <= shape.records; ++n) {
      const std::string komu = Name(n);
      // For a mean of 200, the length falls in 101..300.
      const std::string trasa = Route(n, shape.memoTextLength / 2 + random.next(spread) + 1);
      std::string record(1, Flag(n));
      // AUTO has no text, as after any earlier run of the tool.
      record += BlockField(putText(komu)) + std::string(10, ' ') + BlockField(putText(trasa)) +
                TailFields(n);
      records.put(record);
      // Read: KOMU, TRASA and AUTO (the copy of KOMU); written: the same three.
      table.memoBytesMoved += 2 * (2 * komu.size() + trasa.size());
      if (n == 1) {
        table.firstKomu = komu;
        table.firstTrasa = trasa;
      }
    }
    // The header block and fill bytes are counted too.
    table.bytes += memo.written();
  }
  // The records writer is still open here. It flushes and fsyncs zo.dbf when the function returns.
  PatchNextFreeBlock(table.dbt, static_cast<uint32_t>(block));
  records.put("\x1a", 1);
  table.bytes += records.written();
  return table;
}

std::string ReadAt(const std::filesystem::path& path, uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  // A failed open or a read error gives an empty string. A short read keeps only the bytes
  // actually read.
  const ssize_t got = fd < 0 ? -1 : ::pread(fd, bytes.data(), size, static_cast<off_t>(offset));
  if (fd >= 0) ::close(fd);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

std::string TrimRight(std::string text) {
  // An all-blank string gives npos + 1 == 0, so the whole string is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

GeneratedTable WriteTable(const std::filesystem::path& dir, const TableShape& shape) {
  return shape.memo ? WriteMemoTable(dir, shape) : WriteCharacterTable(dir, shape.records);
}

std::string ReadFirstKomu(const GeneratedTable& table) {
  const std::string header = ReadAt(table.dbf, 0, dbf::kHeaderSize);
  if (header.size() < dbf::kHeaderSize) return {};
  // The 16-bit little-endian header length is at offset 8.
  const uint16_t headerLength = dbf::ReadLE16(reinterpret_cast<const uint8_t*>(&header[8]));
  // KOMU is the first field in both variants: it starts right after the flag byte.
  if (table.dbt.empty()) return TrimRight(ReadAt(table.dbf, headerLength + 1u, 40));
  uint64_t block = 0;
  // Blanks are skipped and digits accumulate: "        12" gives 12.
  for (char c : ReadAt(table.dbf, headerLength + 1u, 10)) {
    if (c >= '0' && c <= '9') block = block * 10 + static_cast<uint64_t>(c - '0');
  }
  // Block 0 is the memo header, so 0 means no text.
  if (block == 0) return {};
  // Reads at most 64 KiB; the text ends at the first 0x1A. If no 0x1A is found, find returns npos
  // and the whole read is kept.
  std::string text = ReadAt(table.dbt, block * kBlock, 64 * 1024);
  return text.substr(0, text.find('\x1a'));
}

}  // namespace vk::bench
