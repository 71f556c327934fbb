#pragma once
// A drive with a loaded pattern set and an open log, for scanning files by hand; and files built
// from filler bytes with patterns placed at chosen offsets.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/EngineDrive.h"
#include "engine/RVXSeek.h"
#include "engine/Run.h"
#include "fixlog/OutputSlot.h"
#include "patterns/PatternFile.h"

namespace tolvane::test {

// One scheme S1 (3C 5A), one match record F_1 (12 3C 5A %1, four bytes) and one exclusion X1
// (12 3C 5A 00 77, five bytes): MaxMatchLen is 5.
inline constexpr std::string_view kPatterns =
    "; test patterns\r\n@ S1\r\n3C 5A\r\n# F_1 7\r\n12 3C 5A %1\r\n12 3C 5B %1\r\n^ X1\r\n12 3C 5A 00 77\r\n";
inline constexpr std::string_view kMatch{"\x12\x3C\x5A\x01", 4};
inline constexpr std::string_view kExclusion{"\x12\x3C\x5A\x00\x77", 5};

// size filler bytes (0x90) with each piece written at its offset.
inline std::string Bytes(std::size_t size, const std::vector<std::pair<std::size_t, std::string_view>>& pieces = {}) {
  std::string bytes(size, '\x90');
  for (const auto& [offset, piece] : pieces) bytes.replace(offset, piece.size(), piece);
  return bytes;
}

inline std::string HexDigitText(int value) { return std::string(1, "0123456789ABCDEF"[value & 15]); }

// The dump of bytes[from, from + count) as the log shows it, written out independently.
inline std::string Dump(const std::string& bytes, std::size_t from, std::size_t count) {
  std::string text;
  for (std::size_t k = 0; k < count && from + k < bytes.size(); ++k) {
    if (k > 0 && k % 16 == 0) text += "\r\n";
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X ", static_cast<unsigned char>(bytes[from + k]));
    text += pair;
  }
  return text;
}

class ScanDrive : public EngineDrive {
 protected:
  void TearDown() override {
    CloseOutput(LogSlot);
    EngineDrive::TearDown();
  }
  void Load(std::string_view patterns = kPatterns) {
    File("TOLVANE/TEST.RVX", patterns);
    LoadPatterns(seek, "C:\\TOLVANE\\TEST.RVX");
    OpenOutput(LogSlot, "C:\\TOLVANE\\RVXFIND.LOG");
    host.status.clear();
  }
  std::string Log() {
    CloseOutput(LogSlot);
    return Read("TOLVANE/RVXFIND.LOG");
  }
  // A log entry of an unchanged instance.
  static std::string Entry(std::string_view path, std::int64_t position, std::string_view name,
                           const std::string& dump) {
    return "Find In " + std::string(path) + " at " + std::to_string(position) + ", (" + std::string(name) + ")\r\n" +
           dump + "\r\n\r\n";
  }

  TRVXSeek seek;
  TRun run{seek};
};

}  // namespace tolvane::test
