#include "host/Feedback.h"

#include "host/Host.h"

namespace tolvane {

std::atomic<bool> StopFlag{false};
std::int64_t GaugeTotal = 0;
std::int64_t GaugeDone = 0;

namespace {

int gaugePosition = 0;

// The bar takes a percentage only within 0..100 and only when it differs from what it shows.
void SetBar(std::int64_t percent) {
  if (percent < 0 || percent > 100 || percent == gaugePosition) return;
  gaugePosition = static_cast<int>(percent);
  Host().SetGauge(gaugePosition);
}

}  // namespace

void ShowStatus(std::string_view format, std::initializer_list<FormatArg> args) {
  if (!Host().ShowsStatus()) return;
  // A walk sets a status line for every file: each thread formats them in one string of its own
  // (a status set from within the host's SetStatus gets a string of its own).
  thread_local std::string text;
  thread_local bool inUse = false;
  if (inUse) {
    Host().SetStatus(Format(format, args));
    return;
  }
  FormatTo(text, format, args);
  struct TInUse {
    TInUse() { inUse = true; }
    ~TInUse() { inUse = false; }
  } use;
  Host().SetStatus(text);
}

void AddMessage(std::string_view format, std::initializer_list<FormatArg> args) {
  Host().AppendMessage(Format(format, args));
}

void ClearMessages() { Host().ClearMessages(); }

void GaugeStart(std::int64_t total) {
  GaugeTotal = total;
  GaugeDone = 0;
  gaugePosition = -1;  // force the bar to take 0 even when it already shows 0
  SetBar(0);
}

void GaugeShow(std::int64_t part) {
  if (GaugeTotal > 0) SetBar((GaugeDone + part) * 100 / GaugeTotal);
}

void GaugeAdvance(std::int64_t amount) {
  GaugeDone += amount;
  if (GaugeTotal > 0) SetBar(GaugeDone * 100 / GaugeTotal);
}

int GaugeValue() { return gaugePosition < 0 ? 0 : gaugePosition; }

void UserStop() {
  if (!StopFlag.load()) AddMessage("*** User stopped ***");
  StopFlag.store(true);
}

void ProcessMessages() { Host().ProcessMessages(); }

}  // namespace tolvane
