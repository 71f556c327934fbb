#include "platform/image/Tools.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace tolvane::dos::image {

namespace {

// The environment of the children: the caller's (TZ and the locale decide how DOS times and
// names map to the host, as for the rest of the program), without the mtools start-up check of
// a disk's geometry (an image made by another tool need not match it) and without the user's
// own mtools drive letters.
std::vector<std::string> ToolEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry = *e;
    if (entry.starts_with("MTOOLSRC=") || entry.starts_with("MTOOLS_SKIP_CHECK=")) continue;
    env.emplace_back(entry);
  }
  env.emplace_back("MTOOLS_SKIP_CHECK=1");
  env.emplace_back("MTOOLSRC=/dev/null");
  return env;
}

void Drain(int fd, std::string& into) {
  char buffer[16384];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    into.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::string TToolResult::Why() const {
  const std::string& text = Err.empty() ? Out : Err;
  std::string line = text.substr(0, text.find('\n'));
  if (line.empty()) line = Status < 0 ? "could not be run" : "failed (exit status " + std::to_string(Status) + ")";
  return line;
}

std::string MtoolsImage(const std::string& hostFile, std::int64_t offset) {
  return offset == 0 ? hostFile : hostFile + "@@" + std::to_string(offset);
}

TToolResult RunTool(const std::vector<std::string>& argv) {
  TToolResult result;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env = ToolEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(out[0]);
    close(err[0]);
    result.Err = argv[0] + ": " + std::strerror(spawned);
    return result;
  }
  // Both pipes at once, so that a child that fills one while the other is read never waits.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[16384];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        (i == 0 ? result.Out : result.Err).append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& p : fds)
    if (p.fd >= 0) {
      Drain(p.fd, p.fd == out[0] ? result.Out : result.Err);
      close(p.fd);
    }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace tolvane::dos::image
