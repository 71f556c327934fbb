/*
 * Builds help text in two stages. HelpParts reads a command's description, arguments, options and
 * subcommands out of CLI11 into plain name and description pairs, and make_help lays those pairs
 * out as text. The helpers above them each shape one piece: a name, a description, a wrapped
 * paragraph or a section with aligned columns. No state is shared between the stages except the
 * footer that the formatter holds.
 */
#include "cli/HelpFormatter.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>
#include <vector>

namespace tolvane::cli {
namespace {

// The widest name column; a longer name puts its description on the next line.
constexpr std::size_t kNameColumn = 26;

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char above 0x7F can be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The value name as the help shows it: the parser's checks that follow a ":" are left out.
std::string ValueName(const CLI::Option* option) {
  std::string type = option->get_type_name();
  // Without a ":" find gives npos and substr keeps the whole type. With one, a type N followed by
  // a range check is cut back to "N".
  type = type.substr(0, type.find(':'));
  if (type.empty() || type == "TEXT") type = "VALUE";
  return type;
}

std::string OptionName(const CLI::Option* option) {
  std::string name;
  // "-j" is followed by ", " and so takes four characters, the same as the blank filler used when
  // there is no short name.
  for (const std::string& s : option->get_snames()) name += (name.empty() ? "-" : ", -") + s;
  if (name.empty())
    name = "    ";  // long names line up under the short ones
  else
    name += ", ";
  bool first = true;
  for (const std::string& l : option->get_lnames()) {
    name += (first ? "--" : ", --") + l;
    first = false;
  }
  // A flag expects no value, so its maximum is 0 and it gets no "<...>" part.
  if (option->get_expected_max() > 0) name += " <" + ValueName(option) + ">";
  return name;
}

std::string ArgumentName(const CLI::Option* option) {
  // An argument that takes any number of values (several targets) says so.
  const std::string name = Upper(option->get_name(true)) + (option->get_expected_max() > 1 ? "..." : "");
  // Angle brackets mark a required argument, square ones an optional one: "<FILE>" for show,
  // "[YEAR]" for set-range.
  return option->get_required() ? "<" + name + ">" : "[" + name + "]";
}

std::string Description(const CLI::Option* option) {
  std::string text = option->get_description();
  // The default string is set only for options that ask for it, as --length does with
  // capture_default_str; that one ends in " [default: 80]".
  if (!option->get_default_str().empty()) text += " [default: " + option->get_default_str() + "]";
  return text;
}

// Words wrapped to the width, each line after the first indented to the column; the text's own
// line breaks stay.
std::string Wrapped(const std::string& text, std::size_t column) {
  // Each piece between line breaks is wrapped by its own call, because the word loop below treats
  // a line break as ordinary white space.
  if (const auto cut = text.find('\n'); cut != std::string::npos)
    return Wrapped(text.substr(0, cut), column) + "\n" + std::string(column, ' ') +
           Wrapped(text.substr(cut + 1), column);
  std::istringstream words(text);
  std::string out, line, word;
  // Compared by addition, since the subtraction is unsigned and would wrap round for a large
  // column. Column 30 leaves 50 characters; the room never falls below 20.
  const std::size_t room = kHelpWidth > column + 20 ? kHelpWidth - column : 20;
  while (words >> word) {
    // The 1 is the blank between words: with room 50, a line of 45 takes a word of 4 but not one
    // of 5. A word longer than the room still goes out whole, on a line of its own.
    if (!line.empty() && line.size() + 1 + word.size() > room) {
      out += line + "\n" + std::string(column, ' ');
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

std::string Section(const char* title, const std::vector<THelpEntry>& entries) {
  if (entries.empty()) return {};
  std::size_t width = 0;
  for (const THelpEntry& entry : entries)
    if (entry.name.size() <= kNameColumn) width = std::max(width, entry.name.size());
  // Two blanks before the name and two after it. With names of 10 and 30 characters the width is
  // 10 and descriptions start at column 14.
  const std::size_t column = 2 + width + 2;
  std::string out = std::string(title) + ":\n";
  for (const THelpEntry& entry : entries) {
    out += "  " + entry.name;
    // Only names over kNameColumn can be wider than width, as all shorter ones were counted above.
    // That keeps the subtraction in the other branch from going below zero.
    if (entry.name.size() > width)
      out += "\n" + std::string(column, ' ');
    else
      out += std::string(column - 2 - entry.name.size(), ' ');
    out += Wrapped(entry.description, column) + "\n";
  }
  return out + "\n";
}

std::string CommandPath(const CLI::App* app) {
  std::string path = app->get_name();
  for (const CLI::App* parent = app->get_parent(); parent; parent = parent->get_parent())
    path = parent->get_name() + " " + path;
  return path;
}

}  // namespace

THelpParts HelpParts(const CLI::App* app) {
  THelpParts parts;
  parts.description = app->get_description();
  const auto add = [&](const CLI::App* from) {
    for (const CLI::Option* option : from->get_options()) {
      // An option that has both a positional name and a dashed one is listed under the options,
      // not the arguments.
      if (option->get_positional() && !option->nonpositional()) {
        parts.arguments.push_back({ArgumentName(option), Description(option)});
      } else if (option->nonpositional()) {
        parts.options.push_back({OptionName(option), option->get_description()});
        if (!option->get_default_str().empty()) parts.options.back().description = Description(option);
      }
    }
  };
  add(app);
  // A command also takes the program's options (before or after its name); help and version
  // once, the command's own.
  if (const CLI::App* parent = app->get_parent())
    for (const CLI::Option* option : parent->get_options())
      if (option->nonpositional() && option != parent->get_help_ptr() &&
          option->get_lnames() != std::vector<std::string>{"version"})
        parts.options.push_back({OptionName(option), option->get_description()});
  // The empty filter returns all registered subcommands; the call without an argument would return
  // only those parsed from the command line.
  for (const CLI::App* command : app->get_subcommands({}))
    parts.commands.push_back({command->get_name(), command->get_description()});

  // The usage line comes last because it depends on which lists were filled: show gives "tolvane
  // show [OPTIONS] <FILE> <OFFSET>".
  parts.usage = CommandPath(app);
  if (!parts.options.empty()) parts.usage += " [OPTIONS]";
  if (!parts.commands.empty()) parts.usage += " <COMMAND>";
  for (const THelpEntry& argument : parts.arguments) parts.usage += " " + argument.name;
  return parts;
}

std::string THelpFormatter::make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const {
  const THelpParts parts = HelpParts(app);
  std::string out;
  if (!parts.description.empty()) out += Wrapped(parts.description, 0) + "\n\n";
  out += "Usage: " + parts.usage + "\n\n";
  out += Section("Commands", parts.commands);
  out += Section("Arguments", parts.arguments);
  out += Section("Options", parts.options);
  if (!app->get_parent() && !footer_.empty()) out += Wrapped(footer_, 0) + "\n";
  while (out.size() > 1 && out.substr(out.size() - 2) == "\n\n") out.pop_back();
  // Sections end with a blank line, so the loop above cuts the closing line breaks down to one.
  return out;
}

}  // namespace tolvane::cli
