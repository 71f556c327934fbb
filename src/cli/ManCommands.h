#pragma once
// The man page's COMMANDS section, made from the parser itself so that the page lists every
// command's arguments and options exactly as "tolvane COMMAND --help" does. Printed by the hidden
// first argument "--man-commands" as a help2man include file (the build passes it to help2man
// beside packaging/man/tolvane.h2m).
#include <cstdio>

namespace CLI {
class App;
}

namespace tolvane::cli {

inline constexpr const char* kManCommandsArgument = "--man-commands";

void PrintManCommands(const CLI::App& app, std::FILE* out);

}  // namespace tolvane::cli
