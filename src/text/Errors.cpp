#include "text/Errors.h"

namespace tolvane {

void RaiseUserError(std::string_view format, std::initializer_list<FormatArg> args) {
  throw TUserException(Format(format, args));
}

void Abort() { throw EAbort(); }

}  // namespace tolvane
