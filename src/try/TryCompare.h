#pragma once
// Before against after, date by date: the lines that differ in each output (the screen, each
// captured file), the signs of a year fault in them, and the verdict. A date after 1999 is right
// when the program ended after the fix and nothing it wrote then looks like a year fault; a date
// before 2000 is right when the fix changed nothing of what the program wrote.
#include <string>
#include <vector>

#include "try/TryRun.h"
#include "try/YearFaults.h"

namespace tolvane::trial {

struct TLinePair {
  std::size_t Number = 0;  // 1-based, in both outputs
  std::string Before, After;
  std::vector<TYearFault> BeforeFaults, AfterFaults;
};

struct TOutputDifference {
  std::string Output;            // "screen" or the captured file's DOS path
  std::vector<TLinePair> Lines;  // only the lines that differ (a missing line is empty)
};

// A line written after the fix that looks like a year fault.
struct TFaultyLine {
  std::string Output;
  std::size_t Number = 0;
  std::string Line;
  std::vector<TYearFault> Faults;
  bool Changed = false;  // it differs from the line before the fix
};

struct TDateVerdict {
  TTryDate Date;
  bool Right = false;
  std::string Why;                             // what is wrong, or what is right
  std::vector<TOutputDifference> Differences;  // outputs with differing lines only
  int SameLines = 0;                           // lines alike before and after, over every output
  std::vector<TFaultyLine> Faulty;             // after the fix, on a date after 1999
};

struct TComparison {
  std::vector<TDateVerdict> Dates;
  bool Right = false;  // every date right
};

// The outputs of a run: "screen" first, then each capture ("(none)" lines of a missing file
// compare as no lines).
struct TNamedOutput {
  std::string Name;
  const std::vector<std::string>* Lines;
};
std::vector<TNamedOutput> Outputs(const TRunOutcome& run);

// The before and after runs of each date (RunTry's outcomes with States {Before, After}).
TComparison CompareRuns(const std::vector<TRunOutcome>& outcomes);

// What a run's end says in a sentence ("stopped after 20 s: the program did not end"); empty for
// a run that ended.
std::string EndText(const TRunOutcome& run, int limitSeconds);

}  // namespace tolvane::trial
