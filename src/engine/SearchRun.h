#pragma once
// The run driver of Fix, Scan and Deep Scan: count, load the patterns, settle the log, open the
// output files, walk and scan, report the totals, close, tell about deferred copies, and show
// the result window.
#include <string>
#include <vector>

#include "engine/Run.h"
#include "engine/Walk.h"
#include "settings/MainState.h"

namespace tolvane {

class TPaneRecorder;
class TRVXSeek;

// One run on the engine in state.Seek over the targets, walked in turn: one counting pass over
// them all, one log question, the log opened once, one summary. The result window gets the
// pane's lines. The run's AllFilesIf is the opposite of state.OnlyExecIf, whatever options say.
void RunSearch(TMainState& state, const std::vector<std::string>& targets, bool fix, const std::string& patternFile,
               const TPaneRecorder& pane, const TRunOptions& options = {});
void RunSearch(TMainState& state, const std::string& target, bool fix, const std::string& patternFile,
               const TPaneRecorder& pane, const TRunOptions& options = {});

// Zeroes the counters of the run's engine, walks each target in turn with ScanEntry and
// SelectExecutable (Stop ends the walk of the targets after the one at hand), then adds the
// summary lines once, also when a walk ended with an error. counted, when given, holds the files
// of the counting pass for the scan on several jobs, one list per target.
void SearchFiles(const std::vector<std::string>& targets, TRun& run, std::vector<TCountedList>* counted = nullptr);
void SearchFiles(const std::string& target, TRun& run, TCountedList* counted = nullptr);

}  // namespace tolvane
