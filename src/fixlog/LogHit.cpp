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
  // An entry is whole or not there, written with one call: an entry cut short would have the
  // reader take the next entry's lines (of a later run) as the rest of this one.
  const TUnbreakable whole;
  const std::string head = HeadLine(fileName, position, recordName);
  if (after.empty())
    WriteLines(LogSlot, {head, before, ""}, kLogLineMax);
  else
    WriteLines(LogSlot, {head, before, "Repl With ", after, ""}, kLogLineMax);
}

void LogHit(std::string_view fileName, std::int64_t position, std::string_view before, std::string_view after,
            std::string_view recordName, std::int32_t foundInstances) {
  ShowHit(fileName, position, !after.empty(), foundInstances);
  WriteHitEntry(fileName, position, before, after, recordName);
}

}  // namespace tolvane
