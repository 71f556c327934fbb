#include "fixlog/LogLock.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "host/Feedback.h"
#include "host/Host.h"
#include "text/Errors.h"

namespace tolvane {

namespace {
constexpr auto kLockPoll = std::chrono::milliseconds(20);
}

void WaitForLock(dos::THandle handle, dos::TLockMode mode, std::string_view waiting, std::string_view stopped) {
  bool told = false;
  const auto start = std::chrono::steady_clock::now();
  const std::optional<double> limit = Host().WaitLimitSeconds();
  while (!dos::FileTryLock(handle, mode)) {
    const int error = dos::LastErrorCode();
    if (error != EWOULDBLOCK && error != EAGAIN) return;
    if (!told) {
      ShowStatus("%s", {waiting});
      Host().WaitNotice(waiting);
      if (limit)
        Host().WaitNotice(Format("Waiting at most %d s (--wait SECONDS)", {static_cast<int>(std::lround(*limit))}));
    }
    told = true;
    ProcessMessages();
    if (StopFlag.load()) RaiseUserError("%s", {stopped});
    if (limit && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= *limit) {
      Host().WaitNotice(Format("%s; gave up after %d s", {stopped, static_cast<int>(std::lround(*limit))}));
      Abort();
    }
    std::this_thread::sleep_for(kLockPoll);
  }
}

void WaitForLogLock(dos::THandle handle, std::string_view path, dos::TLockMode mode) {
  WaitForLock(handle, mode, Format("Log File %s is in use by another run, waiting", {path}),
              Format("Log File %s is in use by another run", {path}));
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
