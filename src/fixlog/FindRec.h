#pragma once
// One kept fix-log entry: what Undo writes back, and where; and the item Undo keeps it in.
#include <cstdint>
#include <string>

namespace tolvane {

struct TFindRec {
  bool HasRepl = false;       // the entry has a "Repl With " part (the instance was changed)
  std::int64_t FilePos = 0;   // offset of the first byte to compare and write back
  std::string OldBytes;       // the bytes to write back (up to 255)
  std::string NewBytes;       // the bytes the fix wrote, expected at FilePos (up to 255)
};

// One item of FixedRecList: the file path in capitals and its entry.
struct TFixedItem {
  std::string Text;
  TFindRec Record;
  std::string Spelling;  // the path as the log spells it (empty: as Text)
};

}  // namespace tolvane
