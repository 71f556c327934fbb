#pragma once
// What a test wrote to a temporary stream standing in for the terminal.
#include <cstdio>
#include <string>

namespace tolvane::test {

// Everything written to `file` so far (it is flushed and read from its start).
inline std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[512];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, got);
  return text;
}

}  // namespace tolvane::test
