#include "platform/ThreadHandles.h"

#include <unistd.h>

#include <climits>

namespace tolvane::dos {

bool UseOwnHandleTable() {
  // CLOSE_RANGE_UNSHARE copies the table for this thread alone, then closes the copies (only
  // the copies: every other thread keeps its handles, and the files their locks).
  return close_range(3, UINT_MAX, CLOSE_RANGE_UNSHARE) == 0;
}

}  // namespace tolvane::dos
