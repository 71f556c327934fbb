#pragma once
// The program "as Fix would leave it": the drives copied once more, and a Fix with Yes all run
// on the copy of the program's folder, with the pattern file a Fix would use. Its fix log and
// COPYFILE.BAT stay with the copy and no backup is made (the run would see it); nothing of the
// user's is written. Runs on the program's thread: it drives the engine and the drive table.
#include <string>
#include <vector>

#include "try/TryPlan.h"

namespace tolvane::trial {

struct TFixedCopy {
  int Fixed = 0;                     // instances the Fix changed
  std::vector<std::string> Changes;  // each: "C:\DEMO\DATE32.COM at 290 (INT21GETDATE)"
  std::vector<std::string> Pane;     // the Fix's message lines, with the copy's paths as the user's
};

// Makes the copies in folder (one drive_X folder per drive; the folder that holds it is left out of them) and fixes the
// one of the program's folder. Errors of the Fix propagate; a stop request aborts it (EAbort).
TFixedCopy FixCopy(const TTryPlan& plan, const std::string& folder);

}  // namespace tolvane::trial
