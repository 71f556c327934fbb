#include "try/Emulator.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "text/Errors.h"

namespace tolvane::trial {
namespace {

bool IsProgram(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

std::string FindFakeTime() {
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/aarch64-linux-gnu/faketime",
                             "/usr/lib/i386-linux-gnu/faketime", "/usr/lib/faketime", "/usr/local/lib/faketime"}) {
    const std::string path = std::string(folder) + "/libfaketime.so.1";
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  // Any other multiarch folder.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib", ec)) {
    const std::string path = entry.path().string() + "/faketime/libfaketime.so.1";
    std::error_code fileEc;
    if (std::filesystem::is_regular_file(path, fileEc)) return path;
  }
  return "";
}

}  // namespace

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
    if (IsProgram(candidate)) return candidate;
    if (colon == std::string_view::npos) return "";
    rest.remove_prefix(colon + 1);
  }
}

TEmulator FindEmulator() {
  TEmulator emulator{FindOnPath("dosbox"), FindFakeTime()};
  if (emulator.DosBox.empty())
    RaiseUserError(
        "DOSBox was not found: a try runs the program in the DOS emulator DOSBox, and no program "
        "\"dosbox\" is on PATH. Install it (Debian: apt-get install dosbox) and try again.");
  if (emulator.FakeTime.empty())
    RaiseUserError(
        "libfaketime was not found: a try sets each run's date with it. Install it (Debian: apt-get "
        "install faketime) and try again.");
  return emulator;
}

}  // namespace tolvane::trial
