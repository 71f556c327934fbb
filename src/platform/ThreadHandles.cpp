#include "platform/ThreadHandles.h"

#include <unistd.h>

#include <climits>

namespace tolvane::dos {

bool UseOwnHandleTable() {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer keeps one table of handles for the whole process: two handles of the same
  // number in two tables would look to it like one handle used by two threads without order.
  return false;
#else
  // CLOSE_RANGE_UNSHARE copies the table for this thread alone, then closes the copies (only
  // the copies: every other thread keeps its handles, and the files their locks).
  return close_range(3, UINT_MAX, CLOSE_RANGE_UNSHARE) == 0;
#endif
}

}  // namespace tolvane::dos
