#include "text/Errors.h"

namespace tolvane {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (text.empty() || text.back() != '.') text += '.';
  return text;
}

void RaiseUserError(std::string_view format, std::initializer_list<FormatArg> args) {
  throw TUserException(Format(format, args));
}

void Abort() { throw EAbort(); }

}  // namespace tolvane
