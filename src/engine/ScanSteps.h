#pragma once
// The treatment of a hit, shared by the scan of a run and the replay of a file's findings from
// a worker thread, so that both count, show, log and fix a hit in exactly the same way.
#include "engine/FileScan.h"
#include "engine/Fix.h"

namespace tolvane {

// Counts the hit at Buffer position hit, shows and logs it, and in a Fix run lets the fix step
// change it; returns the range the fix changed (nothing when none was written). scan.Record is
// the record that FindHit returned with the hit.
TChangedRange TreatHit(TFileScan& scan, int hit);

}  // namespace tolvane
