// Every seed of every fuzzer, run once through its target. A target aborts on a broken rule
// (after naming it); the file being run is named first so that the failure can be found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"

namespace tolvane::fuzz {
namespace {

namespace fs = std::filesystem;

class ReplayCorpus : public ::testing::TestWithParam<TFuzzTarget> {};

std::vector<fs::path> CorpusOf(std::string_view target) {
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(fs::path(TOLVANE_FUZZ_CORPUS) / std::string(target)))
    if (item.is_regular_file()) files.push_back(item.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST_P(ReplayCorpus, EverySeedKeepsTheRules) {
  const TFuzzTarget& target = GetParam();
  const std::vector<fs::path> files = CorpusOf(target.name);
  ASSERT_FALSE(files.empty()) << "no seeds for " << target.name;
  for (const fs::path& file : files) {
    std::fprintf(stderr, "replaying %s\n", file.c_str());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, ReplayCorpus, ::testing::ValuesIn(kFuzzTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::fuzz
