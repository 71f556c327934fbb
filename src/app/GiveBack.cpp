#include "app/GiveBack.h"

#include <cstdlib>  // on glibc this defines __GLIBC__
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tolvane::app {

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace tolvane::app
