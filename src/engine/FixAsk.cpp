// The question at each instance of a Fix run, and its answers for the rest of the run.
#include "engine/Fix.h"
#include "engine/RVXSeek.h"
#include "host/Host.h"
#include "text/Format.h"

namespace tolvane {

bool AskFix(std::string_view fileName, std::int64_t position, std::string_view found, TRVXSeek& seek) {
  (void)found;  // the question does not show the bytes
  if (!seek.AskIf) return seek.FixIf;
  // Uncut: the question names the whole path and ends with what it asks, however long the path.
  const TFixAnswer answer = Host().AskFix(
      FormatUncut("Problem found in file %s at position %d,Do you want to fix it now?", {fileName, position}));
  switch (answer) {
    case TFixAnswer::Yes: return true;
    case TFixAnswer::YesAll:
      seek.FixIf = true;
      seek.AskIf = false;
      return true;
    case TFixAnswer::NoAll:
      seek.FixIf = false;
      seek.AskIf = false;
      return false;
    case TFixAnswer::No:
    case TFixAnswer::Closed: break;
  }
  return false;
}

}  // namespace tolvane
