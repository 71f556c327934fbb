#pragma once
// A match record whose replacement its own match string finds again: a file it fixed shows the
// same instance at the next Scan, and a second Fix "fixes" it again. The loader warns of such
// records by name.
#include "patterns/TMMatch.h"

namespace tolvane {

// True when the record changes bytes and the bytes it writes over an instance are found by its own
// match string at the same place (a replacement that writes back what it found only reports).
// Tried on two instances: one whose free positions (any byte, a variable, a choice of bytes) hold
// what the replacement writes there, and one with the first choice or 0 there. Records with gaps
// are not judged (false).
bool FindsItsOwnReplacement(const TMMatch& record);

}  // namespace tolvane
