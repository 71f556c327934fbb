#pragma once
// The assembled executables of the explanation tests, read whole.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tolvane::test {

inline std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
  std::ifstream in(std::string(TOLVANE_EXPLAIN_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tolvane::test
