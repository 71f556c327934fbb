/*
 * Turns the text of a DOSBox configuration into a list of drive mounts, and finds the
 * configuration to use when none is named. The parser takes one line at a time, follows which
 * section it is in, and splits a mount line into words, then into options and operands. It never
 * looks at the disk, so a returned path need not exist.
 */
#include "platform/image/DosboxConf.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "text/Text.h"

namespace tolvane::dos::image {

namespace fs = std::filesystem;

namespace {

// Words of a DOSBox command line: blanks separate them, a double-quoted part keeps its blanks.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  // any tells an empty quoted word ("") from no word at all, so repeated blanks add nothing. An
  // unclosed quote runs to the end of the line.
  bool quoted = false, any = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) words.push_back(std::move(word));
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(std::move(word));
  return words;
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

std::string HostPath(const std::string& word, const std::string& folder) {
  std::string path = word;
  // "~/dos" becomes the home folder plus "/dos"; "~name" is left alone and counts as a relative
  // path.
  if (path == "~" || path.starts_with("~/")) path = Home() + path.substr(1);
  fs::path host(path);
  if (!host.is_absolute()) host = fs::path(folder) / host;
  // Dots are resolved by text alone. A trailing slash survives that, so it is cut off next, except
  // from "/" itself.
  std::string text = host.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<TDosboxMount> ParseDosboxMounts(std::string_view text, const std::string& folder) {
  std::vector<TDosboxMount> mounts;
  bool autoexec = false;
  int number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before any line is skipped, so Line is the 1-based line of the whole text.
    ++number;
    if (line.starts_with("[")) {
      // Every other section header switches the state off again.
      autoexec = UpperCase(line) == "[AUTOEXEC]";
      continue;
    }
    if (!autoexec || line.empty()) continue;
    if (line.front() == '@') line.remove_prefix(1);
    std::vector<std::string> words = SplitWords(line);
    if (words.size() < 3) continue;
    const std::string command = UpperCase(words[0]);
    if (command != "MOUNT" && command != "IMGMOUNT") continue;
    // Options ("-t hdd", "-size 512,63,16,142", "-ro") may stand anywhere after the command.
    std::vector<std::string> operands;
    std::string type;
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (words[i].size() > 1 && words[i].front() == '-') {
        const std::string option = UpperCase(words[i]);
        // The value of an option must be stepped over, or it would pass for an operand: "imgmount
        // c -t hdd a.img" leaves c and a.img.
        const bool takesValue = option != "-RO" && option != "-U" && option != "-NOCACHEPARTITION";
        if (option == "-T" && i + 1 < words.size()) type = UpperCase(words[i + 1]);
        if (takesValue) ++i;
        continue;
      }
      operands.push_back(words[i]);
    }
    // "mount -u c" ends here, with a single operand.
    if (operands.size() < 2 || operands[0].size() != 1) continue;
    const char letter = UpperChar(operands[0][0]);
    // Drive numbers, as in "imgmount 2 a.img", are no letters and are dropped.
    if (letter < 'A' || letter > 'Z') continue;
    const bool image = command == "IMGMOUNT";
    if (image && (type == "ISO" || type == "CDROM")) continue;  // a CD holds no FAT volume
    mounts.push_back({letter, HostPath(operands[1], folder), image, number, std::string(line)});
  }
  return mounts;
}

std::optional<std::string> DefaultDosboxConf() {
  const std::string home = Home();
  if (home.empty()) return std::nullopt;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules demand.
  const std::string config = xdg != nullptr && *xdg == '/' ? xdg : home + "/.config";
  std::error_code ec;
  for (const std::string& candidate : {config + "/dosbox/dosbox-staging.conf", config + "/dosbox/dosbox.conf"})
    if (fs::is_regular_file(candidate, ec)) return candidate;
  std::vector<std::string> versions;
  // A missing folder sets ec, so the loop is not entered and no exception is thrown.
  for (auto it = fs::directory_iterator(home + "/.dosbox", ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("dosbox") && name.ends_with(".conf") && it->is_regular_file(ec)) versions.push_back(name);
  }
  if (versions.empty()) return std::nullopt;
  // Names compare as text and the last one is taken: "dosbox-0.74-3.conf" wins over
  // "dosbox-0.74-2.conf".
  std::sort(versions.begin(), versions.end());
  return home + "/.dosbox/" + versions.back();
}

}  // namespace tolvane::dos::image
