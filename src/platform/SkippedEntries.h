#pragma once
// The entries a directory listing leaves out although their names match: symbolic links, special
// files (FIFO, socket, device), entries whose DOS path would be longer than 255 characters, and
// names a DOS path cannot carry. No walk ever visits them, so a run that wants to tell the user
// counts them while a TSkipCount is alive. An entry counts once however often it is listed (the
// counting pass and the search walk list the same tree, and targets may overlap).
#include <cstddef>
#include <string>
#include <vector>

namespace tolvane::dos {

enum class TSkipReason { Link, Special, LongPath, DosName };
inline constexpr std::size_t kSkipReasons = 4;

struct TSkippedEntry {
  TSkipReason Reason;
  std::string HostPath;
};

// Collects from construction to destruction; one at a time.
class TSkipCount {
 public:
  TSkipCount();
  ~TSkipCount();
  TSkipCount(const TSkipCount&) = delete;
  TSkipCount& operator=(const TSkipCount&) = delete;

  // In the order they were first left out (listings on several threads interleave).
  std::vector<TSkippedEntry> Entries() const;
  std::size_t Count(TSkipReason reason) const;
  std::size_t Total() const;
};

// What the TSkipCount alive has counted so far, by reason (all zero when none is alive): the
// run's summary reports it beside its own totals.
std::size_t SkippedSoFar(TSkipReason reason);

// True while a TSkipCount collects: the listing builds no path for nobody.
bool CountingSkipped();
// The listing's report of one left-out entry (any thread); nothing happens unless counting.
void NoteSkipped(TSkipReason reason, std::string hostPath);

}  // namespace tolvane::dos
