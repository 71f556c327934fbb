#include "engine/RVXSeek.h"

namespace tolvane {

bool AllFilesIf = false;
TRVXSeek* CurrentSeek = nullptr;

}  // namespace tolvane
