#pragma once
// The help of tolvane and its commands, laid out the way command-line users know it from ripgrep
// and other modern tools: a usage line, then "Arguments:", "Options:" and "Commands:" with each
// name and its description on one line (wrapped with a hanging indent), value names in capitals
// (--jobs <N>), nothing of the parser's own notation (type checks, "Excludes:").
#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tolvane::cli {

// A name column's entry: an option, an argument or a command, and what it does.
struct THelpEntry {
  std::string name;
  std::string description;
};

// What the help of the program or of one command says, before it is laid out; the man page's
// command sections are made from the same (ManCommands.h).
struct THelpParts {
  std::string description;
  std::string usage;  // "tolvane scan [OPTIONS] [TARGET...]"
  std::vector<THelpEntry> commands, arguments, options;
};
THelpParts HelpParts(const CLI::App* app);

class THelpFormatter final : public CLI::FormatterBase {
 public:
  // The text after the sections of the program's own help (not of a command's).
  explicit THelpFormatter(std::string footer) : footer_(std::move(footer)) {}
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;

 private:
  std::string footer_;
};

// The width the help is wrapped to.
inline constexpr std::size_t kHelpWidth = 80;

}  // namespace tolvane::cli
