#pragma once
// The feedback routines every part of a run calls: the status line, the message pane, the
// progress bar in percent, and the stop request. They format with Format (cut at 255) and hand
// the result to the installed host.
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "text/Format.h"

namespace tolvane {

// Set by UserStop (the Stop command, Ctrl-C on the command line); cleared when a walk starts.
extern std::atomic<bool> StopFlag;

// The run's total in kilobytes (-1 while counting) and the kilobytes of files finished so far.
// 64-bit: a percentage computed in 32 bits would overflow on files past 21 MB.
extern std::int64_t GaugeTotal;
extern std::int64_t GaugeDone;

// Builds the status text only for a host that shows one (IHost::ShowsStatus).
void ShowStatus(std::string_view format, std::initializer_list<FormatArg> args = {});
void AddMessage(std::string_view format, std::initializer_list<FormatArg> args = {});
void ClearMessages();

void GaugeStart(std::int64_t total);
// Shows (GaugeDone + part) as a percentage of the total; GaugeDone does not change.
void GaugeShow(std::int64_t part);
// Adds to GaugeDone (always) and shows it.
void GaugeAdvance(std::int64_t amount);
// The bar's current percentage.
int GaugeValue();

// "*** User stopped ***" once, then StopFlag.
void UserStop();

// Lets pending events run through the host.
void ProcessMessages();

}  // namespace tolvane
