#pragma once
// A temporary host folder as drive C:, with the program in C:\TOLVANE.
#include <string>
#include <string_view>

#include "support/DosDrive.h"

namespace tolvane::test {

class DosFixture : public DosDrive {
 protected:
  std::string Host(std::string_view relative) const { return HostPath(relative).string(); }
};

}  // namespace tolvane::test
