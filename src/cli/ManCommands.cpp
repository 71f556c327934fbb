/*
 * Prints the man page text for the commands by taking each visible subcommand through HelpParts,
 * the same source the help uses, and writing the result as roff. Text from the parser passes
 * through Roff before it is printed; the macros around it are written directly.
 */
#include "cli/ManCommands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>

#include "cli/HelpFormatter.h"

namespace tolvane::cli {
namespace {

// Text as roff shows it: backslashes and dashes escaped, no line taken for a request.
std::string Roff(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  std::string lines;
  // The <= lets a final empty line through, so a closing line break is kept; at then moves past
  // the size and the loop ends.
  for (std::size_t at = 0; at <= out.size();) {
    const std::size_t end = std::min(out.find('\n', at), out.size());
    if (at > 0) lines += '\n';
    // "\&" prints nothing but keeps a leading dot or quote from starting a roff request.
    if (at < end && (out[at] == '.' || out[at] == '\'')) lines += "\\&";
    lines += out.substr(at, end - at);
    at = end + 1;
  }
  return lines;
}

std::string Trimmed(const std::string& text) {
  // Drops the four blanks OptionName puts before an option without a short name.
  const auto start = text.find_first_not_of(' ');
  return start == std::string::npos ? "" : text.substr(start);
}

void PrintEntries(const std::vector<THelpEntry>& entries, std::FILE* out) {
  for (const THelpEntry& entry : entries)
    std::fprintf(out, ".TP\n\\fB%s\\fR\n%s\n", Roff(Trimmed(entry.name)).c_str(), Roff(entry.description).c_str());
}

}  // namespace

void PrintManCommands(const CLI::App& app, std::FILE* out) {
  std::fprintf(out,
               "[commands]\nEach command with its arguments and options, as \\fBtolvane\\fR \\fICOMMAND\\fR "
               "\\fB\\-\\-help\\fR prints them.\n");
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_group().empty()) continue;  // hidden
    const THelpParts parts = HelpParts(command);
    std::fprintf(out, ".SS \"%s\"\n%s\n.PP\n\\fB%s\\fR\n", Roff(command->get_name()).c_str(),
                 Roff(parts.description).c_str(), Roff(parts.usage).c_str());
    PrintEntries(parts.arguments, out);
    PrintEntries(parts.options, out);
  }
}

}  // namespace tolvane::cli
