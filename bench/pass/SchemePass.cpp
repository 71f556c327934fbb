// Prints the widest scheme pass this processor runs, as the scan chooses it (TOLVANE_SCHEME_PASS
// narrows it): bench/run.sh names the pass its figures were taken with.
#include <cstdio>

#include "engine/SchemeIndex.h"

int main() {
  std::puts(tolvane::SchemePassName(tolvane::TSchemeIndex::WidestPass()));
  return 0;
}
