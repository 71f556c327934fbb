/*
 * Starts a program and tries to open its file for writing every 2 ms, up to 500 times, until the
 * system reports it busy; the destructor kills the program and reaps it.
 */
#include "support/BusyProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/ProgramRun.h"

namespace tolvane::test {

TBusyProgram::TBusyProgram(const std::filesystem::path& file, int seconds) {
  pid_ = StartProgram(file.string(), {std::to_string(seconds)}, "/dev/null", "/dev/null");
  if (pid_ <= 0) return;
  // The file refuses writing only from the moment it runs.
  for (int i = 0; i < 500 && !busy_; ++i) {
    // Opened without O_TRUNC, so a try that succeeds leaves the contents alone.
    const int fd = open(file.c_str(), O_WRONLY);
    if (fd < 0 && errno == ETXTBSY)
      busy_ = true;
    else
      usleep(2000);
    if (fd >= 0) close(fd);
  }
}

TBusyProgram::~TBusyProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void CopySleepTo(const std::filesystem::path& file) {
  std::filesystem::copy_file("/bin/sleep", file, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace tolvane::test
