#pragma once
// The place of a pattern file's error, for a front end that names places (the command line).
#include <string>

namespace tolvane {

// Where the last LoadPatterns on this thread went wrong: the file and the number (from 1) of the
// line whose entry raised the error. Line 0 when that load succeeded, or failed before reading a
// line (a missing file) or after (a record in no scheme, whose error names it). The error itself
// stays the program's own text; a front end that names places (the command line) adds this.
struct TPatternErrorPlace {
  std::string Path;
  int Line = 0;
};
const TPatternErrorPlace& LastPatternErrorPlace();

}  // namespace tolvane
