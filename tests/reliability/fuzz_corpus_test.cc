// The fuzzer's corpus replayed as a regression test: every kept input (seed
// tables of every field kind, hostile tables, inputs that once broke a
// promise) runs through the same case as under the fuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/swap_case.h"
#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"

namespace vk {
namespace {

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VK_FUZZ_CORPUS)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

// The promises hold trivially for a run that never opens the table: the
// case must run the whole exchange.
TEST(FuzzCorpus, TheCaseRunsTheWholeExchange) {
  const std::string fields = "KOMU C 4, AUTO C 4, TRASA C 4";
  const std::string table = DbfBuilder(fields).record({"kk", "aa", "tt"}).bytes();
  const std::string input = fuzz::SwapCaseInput(table, std::nullopt);
  TempDir dir(TempDir::Enter::Yes);
  EXPECT_EQ(fuzz::RunSwapCase({reinterpret_cast<const uint8_t*>(input.data()), input.size()}), "");
  EXPECT_EQ(dir.readFile("zo.dbf"), DbfBuilder(fields).record({"tt", "", "kk"}).bytes());
}

TEST(FuzzCorpus, EveryKeptInputRunsAndKeepsThePromises) {
  const std::vector<std::filesystem::path> files = CorpusFiles();
  ASSERT_FALSE(files.empty()) << "no corpus in " << VK_FUZZ_CORPUS;
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> input((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    TempDir dir(TempDir::Enter::Yes);
    EXPECT_EQ(fuzz::RunSwapCase(input), "");
  }
}

}  // namespace
}  // namespace vk
