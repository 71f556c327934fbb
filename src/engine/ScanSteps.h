#pragma once
// The steps of one file's scan that the block loop and the region loop share, so that both treat
// a hit and move on after it in exactly the same way.
#include "engine/FileScan.h"

namespace tolvane {

// Counts the hit at Buffer position hit, shows and logs it, and in a Fix run lets the fix step
// change it. scan.Record is the record that FindHit returned with the hit.
void TreatHit(TFileScan& scan, int hit);

// How many bytes to drop after a search of the buffer that returned hit (-1 for a miss), with
// the pattern set's MaxMatchLen.
int Advance(const TFileScan& scan, int hit, int maxMatchLen);

}  // namespace tolvane
