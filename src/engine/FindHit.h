#pragma once
// Which hit of a buffer a scan reports: scheme by scheme, in the pattern file's order.
#include <cstdint>

#include "patterns/PatternSet.h"

namespace tolvane {

class TRecordGate;
struct TRecordAnswer;

// The position of the next hit in buffer[0, length), or -1. For each scheme record that occurs,
// the match records it selects are searched from MaxMatchLen + its length before its lowest
// occurrence; the lowest hit that no exclusion record near it cancels decides (at one place the
// record first in the list, the longest), and record is set to it, bindings to what its match
// bound. So the hit is the lowest accepted one of the first scheme that leads to one, not the
// lowest one of the buffer. The pattern set is only read: searches may share it. With the record
// gate of the pattern set, the records that match nowhere in the buffer are not searched: told,
// when given, is what the gate already told of this buffer; otherwise the gate is asked.
int FindHit(const std::uint8_t* buffer, int length, const TMMatch*& record, TMatchState& bindings,
            const TPatternSet& patterns, const TRecordGate* gate = nullptr, const TRecordAnswer* told = nullptr);

}  // namespace tolvane
