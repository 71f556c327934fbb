#pragma once
// One fix-log entry as Undo reads it back: what it writes back, and where.
#include <cstdint>
#include <string>

namespace tolvane {

struct TFindRec {
  bool HasRepl = false;      // the entry has a "Repl With " part (the instance was changed)
  std::int64_t FilePos = 0;  // offset of the first byte to compare and write back
  std::string OldBytes;      // the bytes to write back (up to 255)
  std::string NewBytes;      // the bytes the fix wrote, expected at FilePos (up to 255)
};

}  // namespace tolvane
