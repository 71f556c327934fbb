#include "fixlog/LogHit.h"

#include "fixlog/HeadLine.h"
#include "fixlog/OutputSlot.h"
#include "host/Feedback.h"
#include "host/Unbreakable.h"

namespace tolvane {

void ShowHit(std::string_view fileName, std::int64_t position, bool changed, std::int32_t foundInstances) {
  AddMessage(changed ? "%3d %s,%4d Modified" : "%3d %s,%d", {foundInstances, fileName, position});
}

void WriteHitEntry(std::string_view fileName, std::int64_t position, std::string_view before, std::string_view after,
                   std::string_view recordName) {
  // An entry is whole or not there: lines of an entry cut short by a failed write are taken back,
  // or the reader would take the next entry's lines (of a later run) as the rest of this one.
  const std::int64_t entryStart = OutputEnd(LogSlot);
  const TUnbreakable whole;
  try {
    WriteLineFmt(LogSlot, "%s", {HeadLine(fileName, position, recordName)});
    WriteLine(LogSlot, before);
    if (!after.empty()) {
      WriteLine(LogSlot, "Repl With ");
      WriteLine(LogSlot, after);
    }
    WriteLine(LogSlot, "");
  } catch (...) {
    TakeBackTo(LogSlot, entryStart);
    throw;
  }
}

void LogHit(std::string_view fileName, std::int64_t position, std::string_view before, std::string_view after,
            std::string_view recordName, std::int32_t foundInstances) {
  ShowHit(fileName, position, !after.empty(), foundInstances);
  WriteHitEntry(fileName, position, before, after, recordName);
}

}  // namespace tolvane
