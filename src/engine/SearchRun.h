#pragma once
// The run driver of Fix, Scan and Deep Scan: count, load the patterns, settle the log, open the
// output files, walk and scan, report the totals, close, tell about deferred copies, and show
// the result window.
#include <string>
#include <vector>

#include "engine/Walk.h"
#include "settings/MainState.h"

namespace tolvane {

class TPaneRecorder;
class TRVXSeek;

// One run on the engine in state.Seek over target. The result window gets the pane's lines.
void RunSearch(TMainState& state, const std::string& target, bool fix, const std::string& patternFile,
               const TPaneRecorder& pane);

// Zeroes the engine's counters, walks the target with ScanEntry and SelectExecutable, then adds
// the two summary lines, also when the walk ended with an error. counted, when given, holds the
// files of the counting pass for the scan on several jobs.
void SearchFiles(const std::string& target, TRVXSeek& seek, std::vector<TCountedFile>* counted = nullptr);

}  // namespace tolvane
