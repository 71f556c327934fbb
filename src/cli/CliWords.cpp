/*
 * Walks the parser's options and subcommands and writes one line per word: the app's own options
 * first under the owner "-", then each visible command followed by its options. The kind rests
 * mostly on the type name given where an option is added, so changing such a name changes what
 * completion offers.
 */
#include "cli/CliWords.h"

#include <CLI/CLI.hpp>

#include <string>

namespace tolvane::cli {
namespace {

std::string KindOf(const CLI::Option& option) {
  if (option.get_expected_max() == 0) return "flag";  // the type size of a flag is 1 in CLI11
  const std::string type = option.get_type_name();
  if (type == "X=DIR") return "drive";
  // A positional that is not a path (a year) says so by its type name.
  if (type == "PATH" || (option.get_positional() && type == "TEXT")) return "path";
  // A bar with no space marks a list of names: "yes|no|cancel" becomes "choices yes|no|cancel",
  // while a type name with a space in it falls through to "value".
  if (type.find('|') != std::string::npos && type.find(' ') == std::string::npos) return "choices " + type;
  return "value";
}

void PrintOptions(const CLI::App& command, const std::string& owner, std::FILE* out) {
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_group().empty()) continue;  // hidden
    const std::string kind = KindOf(*option);
    if (option->get_positional()) {
      std::fprintf(out, "%s\t<%s>\t%s\n", owner.c_str(), option->get_name(true).c_str(), kind.c_str());
      continue;
    }
    for (const std::string& name : option->get_lnames())
      std::fprintf(out, "%s\t--%s\t%s\n", owner.c_str(), name.c_str(), kind.c_str());
    for (const std::string& name : option->get_snames())
      std::fprintf(out, "%s\t-%s\t%s\n", owner.c_str(), name.c_str(), kind.c_str());
  }
}

}  // namespace

void PrintCompletionWords(const CLI::App& app, std::FILE* out) {
  PrintOptions(app, "-", out);
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_group().empty()) continue;
    std::fprintf(out, "-\t%s\tcommand\n", command->get_name().c_str());
    PrintOptions(*command, command->get_name(), out);
  }
}

}  // namespace tolvane::cli
