#pragma once
// The fuzz targets: each takes one input and runs it through the program's own entry points,
// then checks what must hold whatever the input. A broken rule aborts (libFuzzer records the
// input; the corpus replay fails).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvane::fuzz {

// Line 1 a match string, line 2 a replacement string, the rest a buffer: ParseMatch, ParseRepl,
// FindMatch, FindBytes, MatchAt and ApplyRepl.
int FuzzMatch(const std::uint8_t* data, std::size_t size);
// A whole pattern file through LoadPatterns.
int FuzzPatternFile(const std::uint8_t* data, std::size_t size);
// A whole fix log through ReadLog and an undo walk, its lines through HexToBytes.
int FuzzFixLog(const std::uint8_t* data, std::size_t size);
// Byte 0 the start year, byte 1 a write to fail (0: none), the rest C:\Config.sys: FindDriverLine
// and InstallDriver.
int FuzzConfigSys(const std::uint8_t* data, std::size_t size);
// Line 1 a DOS path, line 2 a wildcard mask, line 3 a name, the rest drives.ini lines: the drive
// table, path resolution, masks and directory search.
int FuzzDosPath(const std::uint8_t* data, std::size_t size);
// Byte 0 picks the file's name (.EXE, .COM, .SYS, .VXD), the rest is the file: the executable
// header reader, places and the explanation of windows at its parts.
int FuzzExeLayout(const std::uint8_t* data, std::size_t size);

struct TFuzzTarget {
  std::string_view name;  // also the folder of its seed corpus: fuzz/corpus/<name>
  int (*run)(const std::uint8_t* data, std::size_t size);
};

inline constexpr TFuzzTarget kFuzzTargets[] = {
    {"match", FuzzMatch},         {"patternfile", FuzzPatternFile}, {"fixlog", FuzzFixLog},
    {"configsys", FuzzConfigSys}, {"dospath", FuzzDosPath},         {"exelayout", FuzzExeLayout},
};

}  // namespace tolvane::fuzz
