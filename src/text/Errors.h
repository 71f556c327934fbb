#pragma once
// The three ways an operation ends early:
//  - TUserException: an error the user must see, raised through RaiseUserError;
//  - a platform error (EConvertError, EInOutError) with the platform's own text;
//  - EAbort, the silent abort, which ends the command without a box.
// The error box shows Message() followed by a full stop.
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/Format.h"

namespace tolvane {

// The error box's text: the message followed by a full stop, unless it already ends with one
// (several messages carry their own, and ".." would read as a fault of the program).
std::string ErrorBoxText(std::string_view message);

// Every error that is shown in the error box.
class EError : public std::runtime_error {
 public:
  explicit EError(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
  std::string BoxText() const { return ErrorBoxText(Message()); }
};

class TUserException : public EError {
 public:
  using EError::EError;
};

// "'%s' is not a valid integer value"
class EConvertError : public EError {
 public:
  using EError::EError;
};

// A file error of the platform (open, read, write, create), with a short text of ours.
class EInOutError : public EError {
 public:
  using EError::EError;
};

// The silent abort: ends the current command with its clean-up, shows nothing.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void RaiseUserError(std::string_view format, std::initializer_list<FormatArg> args = {});
[[noreturn]] void Abort();

}  // namespace tolvane
