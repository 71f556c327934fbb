/*
 * Makes runs take turns on the log: it polls for the lock, then reopens and waits again if the
 * path now names another file.
 */
#include "fixlog/LogLock.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "host/Feedback.h"
#include "text/Errors.h"

namespace tolvane {

namespace {
constexpr auto kLockPoll = std::chrono::milliseconds(20);
}

void WaitForLogLock(dos::THandle handle, std::string_view path, dos::TLockMode mode) {
  bool told = false;
  while (!dos::FileTryLock(handle, mode)) {
    const int error = dos::LastErrorCode();
    if (error != EWOULDBLOCK && error != EAGAIN) return;
    if (!told) ShowStatus("Log File %s is in use by another run, waiting", {path});
    told = true;
    // Events run before the flag is read, so a Stop chosen now ends the wait without another
    // sleep.
    ProcessMessages();
    if (StopFlag.load()) RaiseUserError("Log File %s is in use by another run", {path});
    std::this_thread::sleep_for(kLockPoll);
  }
}

void HoldLogForRun(TOutputSlot& slot) {
  while (slot.Handle != dos::kNoHandle) {
    WaitForLogLock(slot.Handle, slot.Path, dos::TLockMode::Exclusive);
    if (dos::IsFileAt(slot.Handle, slot.Path)) {
      // The run held off may have appended meanwhile: the end is where it stopped.
      slot.End = dos::FileSeek(slot.Handle, 0, dos::TSeekOrigin::End);
      return;
    }
    // OpenOutput assigns slot.Path, so it gets a copy; it also closes the old handle, and a failed
    // reopen ends the loop with kNoHandle.
    const std::string path = slot.Path;
    OpenOutput(slot, path);
  }
}

}  // namespace tolvane
