/*
 * Defines program-wide state: two switches that start false and a raw engine pointer that starts
 * null.
 */
#include "engine/RVXSeek.h"

namespace tolvane {

bool DryRunIf = false;
bool AllFilesIf = false;
TRVXSeek* CurrentSeek = nullptr;

}  // namespace tolvane
