#pragma once
// The words of the command line for the shell's completion: every command and every option with
// the kind of value it takes, read from the parser itself so that the completion never lags
// behind the program. Printed by the hidden first argument "--list-words", one word a line:
//
//   <command or "-" for the program>  TAB  <word>  TAB  <kind>
//
// kinds: "command" (a command name), "flag" (takes no value), "path" (a file or folder),
// "drive" (X=DIR), "choices a|b|c" (one of the names), "value" (anything else).
#include <cstdio>

namespace CLI {
class App;
}

namespace tolvane::cli {

inline constexpr const char* kListWordsArgument = "--list-words";

void PrintCompletionWords(const CLI::App& app, std::FILE* out);

}  // namespace tolvane::cli
