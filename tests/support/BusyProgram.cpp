#include "support/BusyProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/ProgramRun.h"

namespace tolvane::test {

TBusyProgram::TBusyProgram(const std::filesystem::path& file) {
  // It sleeps until it is killed: a test that takes long under load still meets it running.
  pid_ = StartProgram(file.string(), {"infinity"}, "/dev/null", "/dev/null");
  if (pid_ <= 0) return;
  // The file refuses writing only from the moment it runs, however long the start takes; a
  // program that ended (it could not be run) never will.
  while (!busy_) {
    const int fd = open(file.c_str(), O_WRONLY);
    busy_ = fd < 0 && errno == ETXTBSY;
    if (fd >= 0) close(fd);
    if (busy_) break;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(2000);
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
