// One libFuzzer program per target: TOLVANE_FUZZ_ENTRY names the target's function.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tolvane::fuzz::TOLVANE_FUZZ_ENTRY(data, size);
}
