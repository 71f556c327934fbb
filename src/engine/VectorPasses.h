#pragma once
// The byte-parallel passes of the scheme index and the record gate compile on x86-64 only: SSE2
// always, AVX2 and AVX-512 chosen at run time. Elsewhere (aarch64, ...) their table passes do the
// whole stretch, with the same results.
#if defined(__x86_64__)
#define TOLVANE_X86_PASSES 1
#include <immintrin.h>
#else
#define TOLVANE_X86_PASSES 0
#endif
