#pragma once
// An instance as bytes, for hosts that show what its code does (the command line's --explain,
// the fix question's Details, the result window's code view). Only a host that asks for them is
// handed these; a run without such a host builds none.
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

struct TInstanceView {
  std::string FileName;       // the path the run uses (on the indirect route, after it: the copy's)
  std::int64_t Position = 0;  // the window's file offset, as the pane line gives it
  int Hit = 0;                // the match's place in Before
  int MatchLen = 0;
  // The bytes from the window's start to a little past the match, as the file holds them, and
  // the same bytes with the replacement written.
  std::vector<std::uint8_t> Before;
  std::vector<std::uint8_t> After;
  std::string RecordName;
  int Number = 0;        // the run's instance count with this one (the pane line's number)
  bool Changed = false;  // the fix was written (known once the pane line is out)
};

}  // namespace tolvane
