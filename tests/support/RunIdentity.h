#pragma once
// The JSON Lines of a run with what differs from run to run by design made the same: the run id
// and the elapsed time (two runs that did the same compare equal). With withoutHead, the run
// object is left out too (runs over targets written differently).
#include <string>

namespace tolvane::test {

std::string WithoutRunIdentity(const std::string& jsonLines, bool withoutHead = false);

}  // namespace tolvane::test
