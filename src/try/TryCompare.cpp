/*
 * Judges a try by setting the run before the fix beside the run after it, date by date.
 * CompareRuns collects the distinct dates, fetches the two runs of each through Find and walks
 * their outputs line by line, gathering differences and year faults before it settles a verdict.
 * Outputs lists both runs in the same order, which lets their outputs be paired by position.
 * EndText stands apart and words how a run ended.
 */
#include "try/TryCompare.h"

#include <algorithm>

namespace tolvane::trial {
namespace {

const TRunOutcome* Find(const std::vector<TRunOutcome>& outcomes, TTryState state, const TTryDate& date) {
  for (const TRunOutcome& run : outcomes)
    if (run.State == state && run.Date == date) return &run;
  return nullptr;
}

const std::vector<std::string> kNoLines;

}  // namespace

// The entries point into run, so run must outlive the list and keep its captures unchanged.
std::vector<TNamedOutput> Outputs(const TRunOutcome& run) {
  std::vector<TNamedOutput> outputs{{"screen", &run.Screen}};
  for (const TCaptured& capture : run.Captures) outputs.push_back({capture.DosPath, &capture.Lines});
  return outputs;
}

std::string EndText(const TRunOutcome& run, int limitSeconds) {
  switch (run.End) {
    case TRunEnd::Ended: return "";
    case TRunEnd::TimedOut:
      return "stopped after " + std::to_string(limitSeconds) +
             " s: the program did not end (waiting for input? "
             "give it with --input)";
    case TRunEnd::Stopped: return "stopped: the try was stopped";
    case TRunEnd::Failed: return "failed: " + run.Problem;
  }
  return "";
}

TComparison CompareRuns(const std::vector<TRunOutcome>& outcomes) {
  TComparison comparison;
  comparison.Right = true;
  std::vector<TTryDate> dates;
  for (const TRunOutcome& run : outcomes)
    if (std::find(dates.begin(), dates.end(), run.Date) == dates.end()) dates.push_back(run.Date);
  for (const TTryDate& date : dates) {
    TDateVerdict verdict;
    verdict.Date = date;
    const TRunOutcome* before = Find(outcomes, TTryState::Before, date);
    const TRunOutcome* after = Find(outcomes, TTryState::After, date);
    // A date lacking either run cannot be judged, so it counts as not right and so does the whole
    // comparison.
    if (!before || !after) {
      verdict.Why = "no run before and after the fix";
      comparison.Right = false;
      comparison.Dates.push_back(std::move(verdict));
      continue;
    }
    const std::vector<TNamedOutput> beforeOutputs = Outputs(*before), afterOutputs = Outputs(*after);
    int faultyLines = 0;
    std::string firstFault;
    for (std::size_t o = 0; o < afterOutputs.size() && o < beforeOutputs.size(); ++o) {
      const std::vector<std::string>& was = *beforeOutputs[o].Lines;
      const std::vector<std::string>& is = *afterOutputs[o].Lines;
      TOutputDifference difference{afterOutputs[o].Name, {}};
      for (std::size_t i = 0; i < std::max(was.size(), is.size()); ++i) {
        const std::string& a = i < was.size() ? was[i] : std::string();
        const std::string& b = i < is.size() ? is[i] : std::string();
        const std::vector<TYearFault> afterFaults = YearFaults(b, date);
        if (!afterFaults.empty()) {
          ++faultyLines;
          verdict.Faulty.push_back({afterOutputs[o].Name, i + 1, b, afterFaults, a != b || i >= was.size()});
          if (firstFault.empty())
            firstFault =
                "\"" + afterFaults.front().Shown + "\" in " + afterOutputs[o].Name + " line " + std::to_string(i + 1);
        }
        // Equal text is not enough: an empty line on one side and no line on the other both read
        // as empty here, yet count as a difference.
        if (a == b && i < was.size() && i < is.size()) {
          ++verdict.SameLines;
          continue;
        }
        difference.Lines.push_back({i + 1, a, b, YearFaults(a, date), afterFaults});
      }
      if (!difference.Lines.empty()) verdict.Differences.push_back(std::move(difference));
    }
    // How the run after the fix ended is settled first, since output cut short proves nothing even
    // when no difference or fault was found in it.
    if (after->End != TRunEnd::Ended) {
      verdict.Why = after->End == TRunEnd::Failed     ? "after the fix the run failed: " + after->Problem
                    : after->End == TRunEnd::TimedOut ? std::string("after the fix the program did not end")
                                                      : std::string("the try was stopped");
    } else if (date.Year < 2000) {
      // Before 2000 both runs must have ended, or equal output would not show that the fix changed
      // nothing.
      if (before->End != TRunEnd::Ended)
        verdict.Why = "before the fix the program did not end";
      else if (!verdict.Differences.empty())
        verdict.Why = "the fix changed what the program wrote";
      else
        verdict.Right = true, verdict.Why = "unchanged by the fix";
    } else if (faultyLines > 0) {
      verdict.Why = "after the fix " + firstFault + " looks like a year fault";
    } else {
      verdict.Right = true;
      verdict.Why =
          verdict.Differences.empty() ? "no year fault, and the same as before the fix" : "no year fault after the fix";
    }
    comparison.Right = comparison.Right && verdict.Right;
    comparison.Dates.push_back(std::move(verdict));
  }
  return comparison;
}

}  // namespace tolvane::trial
